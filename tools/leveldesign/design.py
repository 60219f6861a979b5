#!/usr/bin/env python3
"""Writes levels/NN.txt for the designed levels (all but 10 and 61) from the
drawings in zone*.py, and prints what the compiler and checker will judge:
tile totals against the table's, mirror share, overlap with other levels and
the spread of each colour's route.

    python3 tools/leveldesign/design.py [--write] [--only N,N...]

The level files are the source the build reads; this script is how they
were laid out, kept so that a change to one idea can be redrawn and
re-balanced.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import levelkit as K  # noqa: E402
import zone0, zone1, zone2, zone3, zone4, zone5  # noqa: E402
import balance  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
TARGET = {-1: 38726, 0: 808, 1: 4510, 2: 813, 3: 125, 5: 45, 6: 100, 8: 211, 10: 254,
          11: 715, 12: 66, 13: 124, 15: 38, 16: 102, 18: 211}


# Levels whose idea is small platforms: they are not widened.
KEEP_SMALL = (2, 28, 32, 41, 45, 48, 51, 55, 56, 57, 59)
# Levels whose idea is a lake of spikes or lava: their pits stay as drawn.
KEEP_PITS = (34, 41, 54, 56, 59, 60)


def zone_of(n):
    return 5 if n == 61 else (n - 1) // 10


def build():
    levels, errors = {}, []
    for mod in (zone0, zone1, zone2, zone3, zone4, zone5):
        for n, (title, idea, drawing) in mod.LEVELS.items():
            lv = K.Level(n, title, idea, zone_of(n), drawing)
            errors += lv.errors
            g = lv.grid
            for r in range(K.ROWS):
                for c in range(K.COLS):
                    if g[r][c] == '^' and (r == K.ROWS - 1 or g[r + 1][c] not in '+='):
                        errors.append('level %d: spring at %d,%d has no base' % (n, r, c))
                    if g[r][c] == '+' and (r == 0 or g[r - 1][c] != '^'):
                        errors.append('level %d: base at %d,%d has no spring' % (n, r, c))
            if lv.zone == 0 and '.' in g[K.ROWS - 1]:
                errors.append('level %d: a hole in the meadow floor' % n)
            for x in K.STARTS:
                if g[K.ROWS - 1][x // 32] in '.xX^' or g[K.ROWS - 2][x // 32] != '.':
                    errors.append('level %d: unsafe start at column %d' % (n, x // 32))
            levels[n] = lv
    fixed = {}
    for n in (10, 61):
        tiles, _ = K.read_level(os.path.join(ROOT, 'levels', '%02d.txt' % n))
        for t in tiles:
            fixed[t] = fixed.get(t, 0) + 1
    balance.run(levels, fixed, TARGET, keep_small=KEEP_SMALL, keep_pits=KEEP_PITS)
    for n, lv in levels.items():
        got = lv.deal_rings()
        if got != 100:
            errors.append('level %d: only %d ring spots' % (n, got))
    return levels, errors


def main():
    write = '--write' in sys.argv
    levels, errors = build()
    for e in errors:
        print('ERROR', e)
    if write:
        for n, lv in levels.items():
            with open(os.path.join(ROOT, 'levels', '%02d.txt' % n), 'w') as f:
                f.write(lv.text())
    # Everything below is measured on the files as they would be written.
    maps = {}
    for n in range(1, 62):
        if n in levels:
            path = None
            text = levels[n].text()
        else:
            path = os.path.join(ROOT, 'levels', '%02d.txt' % n)
            text = open(path).read()
        tmp = '/tmp/_lv.txt'
        open(tmp, 'w').write(text)
        maps[n] = K.read_level(tmp)
    totals = {}
    for n, (tiles, _) in maps.items():
        for t in tiles:
            totals[t] = totals.get(t, 0) + 1
    print('tile   have  want  diff')
    for t in sorted(set(TARGET) | set(totals)):
        h, w = totals.get(t, 0), TARGET.get(t, 0)
        print('%4d %6d %5d %+5d' % (t, h, w, h - w))
    worst_overlap = []
    for n in sorted(levels):
        tiles, rings = maps[n]
        ms = K.mirror_share(tiles)
        ov = max((K.overlap_share(tiles, maps[m][0]), m) for m in maps if m != n)
        costs = []
        for o, ch in enumerate('abcd'):
            pts = [(32 * c + 16, 32 * r + 20) for r, c, w in rings if w == ch]
            costs.append(K.route_cost((K.STARTS[o], 712), pts))
        ratio = max(costs) / max(1, min(costs))
        filled = sum(1 for t in tiles if t >= 0)
        flag = ''
        if ms > 0.6:
            flag += ' MIRROR'
        if ov[0] > 0.5:
            flag += ' OVERLAP'
        if ratio > 1.25:
            flag += ' EFFORT'
        print('level %2d cells %3d mirror %4.0f%% overlap %3.0f%% (with %2d) effort %5.0f..%5.0f x%.2f %s%s'
              % (n, filled, 100 * ms, 100 * ov[0], ov[1], min(costs), max(costs), ratio,
                 levels[n].title, flag))
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
