#!/usr/bin/env python3
"""Writes levels/NN.txt for the drawn levels (all but 10 and 61) from the
drawings in zone*.py and their budgets in budget.py, and reports what the
drawing keeps: each level against its budget, the share of its tiles that
stand as drawn, the cells balancing moved, the rings placed by hand and the
spread of each colour's route.

    python3 tools/leveldesign/design.py              report
    python3 tools/leveldesign/design.py --write      write the level files
    python3 tools/leveldesign/design.py --check      fail unless the level files are what the
                                                     drawings make and every rule holds
    python3 tools/leveldesign/design.py --budget N   level N's budget against its drawing
    python3 tools/leveldesign/design.py --rebudget N,N...  give those levels the budget their
                                                     drawings hold (then move the difference
                                                     to or from other levels' budgets)

The level files are the source the build reads; this script is how they are
drawn, kept so that a level can be redrawn and its rings dealt again.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelkit as K  # noqa: E402
import zone0, zone1, zone2, zone3, zone4, zone5  # noqa: E402
import balance  # noqa: E402
from budget import BUDGET, KINDS  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
TARGET = {-1: 38726, 0: 808, 1: 4510, 2: 813, 3: 125, 5: 45, 6: 100, 8: 211, 10: 254,
          11: 715, 12: 66, 13: 124, 15: 38, 16: 102, 18: 211}
MIN_DRAWN = 0.80
MIN_HAND_RINGS = 50
MIN_LATE_HAZARDS = 8  # zones 3-5


def zone_of(n):
    return 5 if n == 61 else (n - 1) // 10


def budget_of(n):
    return {K.TILE_OF[ch]: v for ch, v in zip(KINDS, BUDGET[n]) if v}


def drawings():
    out = {}
    for mod in (zone0, zone1, zone2, zone3, zone4, zone5):
        for n, (title, idea, drawing) in mod.LEVELS.items():
            out[n] = K.Level(n, title, idea, zone_of(n), drawing)
    return out


def check_budgets(errors):
    fixed = {}
    for n in (10, 61):
        tiles, _ = K.read_level(os.path.join(ROOT, 'levels', '%02d.txt' % n))
        for t in tiles:
            fixed[t] = fixed.get(t, 0) + 1
    for n, row in BUDGET.items():
        if sum(row) != K.ROWS * K.COLS:
            errors.append('budget of level %d holds %d cells, not 768' % (n, sum(row)))
    for t, want in TARGET.items():
        got = fixed.get(t, 0) + sum(budget_of(n).get(t, 0) for n in BUDGET)
        if got != want:
            errors.append("budgets: '%s' adds up to %d, the table has %d (%+d)" % (K.CHAR_OF[t], got, want, got - want))


def check_level(lv, errors):
    n, g = lv.number, lv.grid
    for r in range(K.ROWS):
        for c in range(K.COLS):
            if g[r][c] == '^' and (r == K.ROWS - 1 or g[r + 1][c] not in '+='):
                errors.append('level %d: spring at row %d, column %d has no base' % (n, r, c))
            if g[r][c] == '+' and (r == 0 or g[r - 1][c] != '^'):
                errors.append('level %d: base at row %d, column %d has no spring' % (n, r, c))
    if lv.zone == 0:
        # The meadow never costs a life on its layout alone: no hazard, no
        # hole in the lowest ground.
        if '.' in g[K.ROWS - 1]:
            errors.append('level %d: a hole in the meadow floor' % n)
        if any(ch in 'xX' for row in g for ch in row):
            errors.append('level %d: a hazard in the meadow' % n)
    for x in K.STARTS:
        if g[K.ROWS - 1][x // 32] in '.xX^' or g[K.ROWS - 2][x // 32] != '.':
            errors.append('level %d: unsafe start at column %d' % (n, x // 32))
    hazards = sum(1 for row in g for ch in row if ch in 'xX')
    if lv.zone >= 3 and hazards < MIN_LATE_HAZARDS:
        errors.append('level %d: %d hazard cells, zones 3-5 need %d' % (n, hazards, MIN_LATE_HAZARDS))
    if lv.drawn_share() < MIN_DRAWN:
        errors.append('level %d: only %.0f%% of its tiles as drawn' % (n, 100 * lv.drawn_share()))
    if lv.hand_rings() < MIN_HAND_RINGS:
        errors.append('level %d: %d rings placed by hand (at least %d)' % (n, lv.hand_rings(), MIN_HAND_RINGS))


def build():
    levels, errors = drawings(), []
    check_budgets(errors)
    for n in sorted(levels):
        lv = levels[n]
        errors += lv.errors
        if n not in BUDGET:
            errors.append('level %d has no budget' % n)
            continue
        errors += ['level %d: %s' % (n, p) for p in balance.run(lv, budget_of(n))]
        got = lv.deal_rings()
        if got != 100:
            errors.append('level %d: only %d ring spots' % (n, got))
        check_level(lv, errors)
    return levels, errors


def show_budget(n):
    lv = drawings()[n]
    have, want = lv.counts(), budget_of(n)
    print('level %d %s: kind drawn budget' % (n, lv.title))
    for ch in KINDS:
        t = K.TILE_OF[ch]
        h, w = have.get(t, 0), want.get(t, 0)
        if h or w:
            print("   '%s' %4d %4d %s" % (ch, h, w, '' if h == w else '%+d' % (h - w)))
    print('   rings by hand: %d' % len(lv.spots))


def rebudget(numbers):
    levels = drawings()
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'budget.py')
    lines = open(path).read().split('\n')
    for i, line in enumerate(lines):
        head = line.strip().split(':')[0]
        if head.isdigit() and int(head) in numbers:
            have = levels[int(head)].counts()
            lines[i] = '    %2d: (%s),' % (int(head), ', '.join('%3d' % have.get(K.TILE_OF[ch], 0) for ch in KINDS))
    open(path, 'w').write('\n'.join(lines))


def main():
    if '--rebudget' in sys.argv:
        rebudget([int(v) for v in sys.argv[sys.argv.index('--rebudget') + 1].split(',')])
        return 0
    if '--budget' in sys.argv:
        show_budget(int(sys.argv[sys.argv.index('--budget') + 1]))
        return 0
    levels, errors = build()
    if '--write' in sys.argv:
        for n, lv in levels.items():
            with open(os.path.join(ROOT, 'levels', '%02d.txt' % n), 'w') as f:
                f.write(lv.text())
    stale = []
    if '--check' in sys.argv:
        for n, lv in levels.items():
            with open(os.path.join(ROOT, 'levels', '%02d.txt' % n)) as f:
                if f.read() != lv.text():
                    stale.append(n)
        if stale:
            errors.append('level files not as drawn (run design.py --write): %s' % ' '.join(map(str, stale)))
    for n in sorted(levels):
        lv = levels[n]
        hazards = sum(1 for row in lv.grid for ch in row if ch in 'xX')
        print('level %2d  drawn %3.0f%%  balanced %2d cells  hand rings %3d  hazards %2d  effort x%.2f  %s'
              % (n, 100 * lv.drawn_share(), lv.changed_cells(), lv.hand_rings(), hazards,
                 K.spread(lv.costs_of(lv.rings)) if lv.rings else 0, lv.title))
    for e in errors:
        print('ERROR', e)
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
