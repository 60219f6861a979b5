#!/usr/bin/env python3
# Launch to the first splash frame shown in a window, against SDL alone
# opening the same window and showing one black frame, in turns. The moment a
# frame is shown comes from libvz_present_clock.so (LD_PRELOAD), so neither
# program pays for its exit. Run from scripts/bench and bench/startup_window.sh.
#   startup_window.py GAME BARE WORKDIR CLOCK_SO [RUNS]
# Prints game_s= and bare_s= (medians), or error=; with VZ_STARTUP_ALL=1 also
# every run's times.
import os, statistics, subprocess, sys, time

game, bare, work, clock = sys.argv[1:5]
runs = int(sys.argv[5]) if len(sys.argv) > 5 else 15
stamp = os.path.join(work, "shown.txt")


def run(args, frame):
    if os.path.exists(stamp):
        os.remove(stamp)
    env = dict(os.environ, LD_PRELOAD=clock, VZ_PRESENT_CLOCK=stamp, VZ_PRESENT_AT=str(frame))
    t0 = time.monotonic_ns()
    r = subprocess.run(args, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        shown = int(open(stamp).read())
    except (OSError, ValueError):
        return None
    return (shown - t0) / 1e9 if r.returncode == 0 else None


g, b = [], []
for _ in range(runs):
    # Two blank frames while the display opens, then the splash.
    g.append(run([game, "--answers", "no", "--seed", "1", "--frames", "3"], 3))
    b.append(run([bare, "--one-frame"], 1))
if None in g or None in b:
    print("error=%s did not run" % ("the game" if None in g else "vz_bare_window"))
else:
    print("game_s=%f" % statistics.median(g))
    print("bare_s=%f" % statistics.median(b))
    if os.environ.get("VZ_STARTUP_ALL") == "1":
        print("game_all=%s" % " ".join("%.4f" % x for x in g))
        print("bare_all=%s" % " ".join("%.4f" % x for x in b))
