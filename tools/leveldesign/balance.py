"""Bringing a drawn level to its budget with a few local changes.

Only the kinds a player cannot tell apart by shape are balanced: plain and
pressable floor swap inside a platform, and a platform grows or shrinks by
one cell at an end. Everything else (springs, slopes, hazards, blocks,
posts, platform ends) must be drawn as the budget says, and at most
MAX_MOVES cells of a level may change; design.py reports what it could not
do.
"""

import levelkit as K

MAX_MOVES = 10
FLOORS = '=~_'


def _interior(g, r, c):
    """A floor cell with platform on both sides: swapping its kind keeps the
    platform's shape."""
    return (g[r][c] in FLOORS and 0 < c < K.COLS - 1 and g[r][c - 1] in '[=~_' and g[r][c + 1] in ']=~_')


def _free(lv, r, c):
    return (0 <= c < K.COLS and lv.grid[r][c] == '.' and (r, c) not in lv.spots
            and (r == 0 or lv.grid[r - 1][c] in '.') and (r == K.ROWS - 1 or lv.grid[r + 1][c] == '.'))


def _swap(lv, have, want):
    g = lv.grid
    for r in range(K.ROWS - 2, -1, -1):  # platforms first, then upwards; never the ground row
        for c in range(K.COLS):
            if g[r][c] == have and _interior(g, r, c):
                g[r][c] = want
                return True
    return False


def _grow(lv):
    """One more '=' and one fewer empty cell: a platform's right end moves one
    cell out."""
    g = lv.grid
    for r in range(K.ROWS - 2, 0, -1):
        for c in range(K.COLS - 1):
            if g[r][c] == ']' and g[r][c - 1] in FLOORS and _free(lv, r, c + 1):
                g[r][c], g[r][c + 1] = '=', ']'
                return True
    return False


def _shrink(lv):
    """One fewer '=': a platform of at least two floor cells loses one at its
    right end."""
    g = lv.grid
    for r in range(K.ROWS - 2, 0, -1):
        for c in range(2, K.COLS):
            if g[r][c] == ']' and g[r][c - 1] == '=' and g[r][c - 2] in FLOORS and g[r - 1][c] == '.':
                g[r][c - 1], g[r][c] = ']', '.'
                return True
    return False


def run(lv, budget):
    """Moves lv towards budget ({tile: cells}); returns the problems left."""
    moves = 0
    for _ in range(4 * MAX_MOVES):
        have = lv.counts()
        diff = {t: have.get(t, 0) - budget.get(t, 0) for t in set(have) | set(budget)}
        fl = {ch: diff.get(K.TILE_OF[ch], 0) for ch in FLOORS}
        if all(v == 0 for v in fl.values()) or moves >= MAX_MOVES:
            break
        over = [ch for ch in FLOORS if fl[ch] > 0]
        under = [ch for ch in FLOORS if fl[ch] < 0]
        done = False
        if over and under:
            done = _swap(lv, over[0], under[0])
        elif under == ['=']:
            done = _grow(lv)
        elif over == ['=']:
            done = _shrink(lv)
        elif under:
            done = _swap(lv, '=', under[0])
        elif over:
            done = _swap(lv, over[0], '=')
        if not done:
            break
        moves += 1
    have = lv.counts()
    problems = []
    for t in sorted(set(have) | set(budget)):
        if have.get(t, 0) != budget.get(t, 0):
            problems.append("'%s' %d drawn, budget %d" % (K.CHAR_OF[t], have.get(t, 0), budget.get(t, 0)))
    if lv.changed_cells() > MAX_MOVES:
        problems.append('balancing would change %d cells (at most %d)' % (lv.changed_cells(), MAX_MOVES))
    return problems
