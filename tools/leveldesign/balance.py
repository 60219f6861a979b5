"""Bringing the drawn levels to the table's tile totals.

Every step is a small, local change that keeps a level's idea: springs
where a column of air leads up to a ledge, stretches of sinking floor and
stone in the ground, seams between floor pieces, pressed-looking sinking
tiles, and platforms widened by a cell. Levels are visited in a fixed
shuffled order so that no one level takes all the changes.
"""

import levelkit as K

START_COLS = {12, 13, 14, 15, 16, 17, 18, 19}


def counts(levels, fixed):
    total = dict(fixed)
    for lv in levels.values():
        for row in lv.grid:
            for ch in row:
                t = K.TILE_OF[ch]
                total[t] = total.get(t, 0) + 1
    return total


def order(levels, salt):
    return sorted(levels, key=lambda n: (n * 7919 + salt * 104729) % 997)


def free(lv, r, c):
    return 0 <= r < K.ROWS and 0 <= c < K.COLS and lv.grid[r][c] == '.' and (r, c) not in lv.spots


def add_spring(lv):
    """A spring on a plain platform cell with clear air above and a safe
    ledge within reach of its throw (or open sky)."""
    g = lv.grid
    best = None
    for r in range(8, K.ROWS):
        for c in range(1, K.COLS - 1):
            if g[r][c] != '=' or (r == K.ROWS - 1 and c in START_COLS):
                continue
            # Well inside its platform, so both ends stay reachable on foot.
            if c < 2 or c > K.COLS - 3 or any(g[r][x] not in '=[]~' for x in (c - 2, c - 1, c + 1, c + 2)):
                continue
            if any(not free(lv, rr, c) for rr in range(r - 5, r)):
                continue
            if any(g[rr][cc] in '^+' for rr in range(K.ROWS) for cc in (c - 2, c - 1, c + 1, c + 2)
                   if 0 <= cc < K.COLS):
                continue
            if not free(lv, r - 1, c - 1) or not free(lv, r - 1, c + 1):
                continue
            hazard, target = False, None
            for rr in range(r - 2, max(-1, r - 12), -1):
                ch = g[rr][c]
                if ch in 'xX':
                    hazard = True
                    break
                if ch != '.':
                    target = rr
                    break
            if hazard:
                continue
            score = (0 if target is not None and target <= r - 5 else 1, abs(c - 16) * -1, r)
            if best is None or score < best[0]:
                best = (score, r, c)
    if best is None:
        return False
    _, r, c = best
    g[r][c] = '+'
    g[r - 1][c] = '^'
    for rr in range(r - 6, r - 2):
        if free(lv, rr, c):
            lv.spots.append((rr, c))
    return True


def floor_runs(lv, ch='='):
    """Stretches of ch in the bottom row: (start, end) inclusive."""
    row, runs, c = lv.grid[K.ROWS - 1], [], 0
    while c < K.COLS:
        if row[c] == ch:
            e = c
            while e + 1 < K.COLS and row[e + 1] == ch:
                e += 1
            runs.append((c, e))
            c = e + 1
        else:
            c += 1
    return runs


def floor_patch(lv, ch, width, salt):
    """Turns `width` cells of a plain floor stretch into ch."""
    runs = [(a, b) for a, b in floor_runs(lv) if b - a + 1 >= width + 2]
    if not runs:
        return False
    a, b = runs[(lv.number + salt) % len(runs)]
    span = b - a + 1 - width - 1
    start = a + 1 + ((lv.number * 5 + salt * 3) % max(1, span))
    for c in range(start, start + width):
        lv.grid[K.ROWS - 1][c] = ch
    return True


def floor_seam(lv, salt):
    runs = [(a, b) for a, b in floor_runs(lv) if b - a + 1 >= 6]
    if not runs:
        return False
    a, b = runs[(lv.number + salt) % len(runs)]
    c = a + 2 + ((lv.number * 3 + salt) % (b - a - 3))
    lv.grid[K.ROWS - 1][c] = ']'
    lv.grid[K.ROWS - 1][c + 1] = '['
    return True


def press_one(lv, salt):
    cells = [(r, c) for r in range(K.ROWS) for c in range(K.COLS) if lv.grid[r][c] == '~']
    if not cells:
        return False
    r, c = cells[(lv.number * 13 + salt * 7) % len(cells)]
    lv.grid[r][c] = '_'
    return True


def widen(lv, salt):
    """Lengthens one platform (not the floor) by a cell, on a side with room."""
    g = lv.grid
    plats = []
    for r in range(K.ROWS - 1):
        for c in range(K.COLS):
            if g[r][c] == '[':
                e = c + 1
                while e < K.COLS and g[r][e] not in ']' and g[r][e] != '.':
                    e += 1
                if e < K.COLS and g[r][e] == ']' and not any(g[r][x] in '~_' for x in range(c, e)) \
                        and e - c + 1 < 8 + (r * 5 + lv.number * 3) % 9:
                    plats.append((r, c, e))
    k = len(plats)
    for i in range(k):
        r, a, b = plats[(lv.number * 11 + salt + i) % k]
        right = (lv.number + salt + i) % 2 == 0
        for side in ((right, not right)):
            if side:
                c = b + 1
                ok = all(free(lv, rr, cc) for rr, cc in ((r, c), (r, c + 1), (r - 1, c), (r + 1, c)))
                if ok and c + 1 < K.COLS:
                    g[r][b] = '='
                    g[r][c] = ']'
                    return True
            else:
                c = a - 1
                ok = all(free(lv, rr, cc) for rr, cc in ((r, c), (r, c - 1), (r - 1, c), (r + 1, c)))
                if ok and c - 1 >= 0:
                    g[r][a] = '='
                    g[r][c] = '['
                    return True
    return False


def narrow_pit(lv, salt, min_width=3):
    """Gives a wide spike pit in the floor one more cell of ground."""
    row = lv.grid[K.ROWS - 1]
    pits, c = [], 0
    while c < K.COLS:
        if row[c] == 'x':
            e = c
            while e + 1 < K.COLS and row[e + 1] == 'x':
                e += 1
            if e - c + 1 >= min_width and (c > 0 or e < K.COLS - 1):
                pits.append((c, e))
            c = e + 1
        else:
            c += 1
    if not pits:
        return False
    pits = [p for p in pits if p not in lv.narrowed]
    if not pits:
        return False
    a, b = pits[(lv.number + salt) % len(pits)]
    lv.narrowed.add((a, b - 1))
    lv.narrowed.add((a + 1, b))
    if b < K.COLS - 1 and row[b + 1] == '[' and (salt % 2 == 0 or a == 0 or row[a - 1] != ']'):
        row[b], row[b + 1] = '[', '='
    elif a > 0 and row[a - 1] == ']':
        row[a], row[a - 1] = ']', '='
    else:
        return False
    return True


def plain_ledges(lv, span):
    """Ledges above the floor written '[', only '=', ']', with their two ends
    at least span cells apart: (row, left end, right end)."""
    found = []
    for r in range(K.ROWS - 1):
        row = ''.join(lv.grid[r])
        for a in range(K.COLS):
            if row[a] == '[':
                b = row.find(']', a)
                if b - a >= span and set(row[a + 1:b]) == {'='}:
                    found.append((r, a, b))
    return found


def sink_platform(lv, salt):
    """Turns the middle of a plain ledge into sinking floor."""
    g = lv.grid
    cands = plain_ledges(lv, 4)
    if not cands:
        return False
    r, a, b = cands[(lv.number + salt) % len(cands)]
    for c in range(a + 1, b):
        g[r][c] = '~'
    return True


def wall_start(lv, salt):
    """A ledge that starts at the left wall runs into it (no left end)."""
    for r in range(K.ROWS - 2, 0, -1):
        if lv.grid[r][0] == '[' and lv.grid[r][1] in '=~':
            lv.grid[r][0] = '='
            return True
    return False


def add_ledge(lv, salt):
    """A new four-cell ledge in open air, two or three rows above ground
    that is already there, so it is reached the way its neighbours are."""
    g = lv.grid
    cands = []
    for r in range(3, K.ROWS - 3):
        for c in range(1, K.COLS - 4):
            if any(not free(lv, rr, cc) for rr in range(r - 2, r + 2) for cc in range(c - 1, c + 5)
                   if 0 <= cc < K.COLS):
                continue
            below = [g[rr][cc] for rr in (r + 2, r + 3) for cc in range(c - 1, c + 5)
                     if 0 <= cc < K.COLS and rr < K.ROWS]
            if any(ch in K.TILE_OF and K.TILE_OF[ch] in K.SURFACE for ch in below) and \
                    not any(ch in 'xX' for ch in below):
                cands.append((r, c))
    if not cands:
        return False
    r, c = cands[(lv.number * 31 + salt * 17) % len(cands)]
    g[r][c:c + 4] = list('[==]')
    return True


def spike_one(lv, salt):
    """One spiked cell inside a long plain platform, leaving safe ends."""
    g = lv.grid
    cands = [(r, a + 2 + (lv.number + salt) % (b - a - 3)) for r, a, b in plain_ledges(lv, 5)]
    if not cands:
        return False
    r, c = cands[(lv.number + salt) % len(cands)]
    g[r][c] = 'X'
    return True


def run(levels, fixed, target, keep_small=(), keep_pits=()):
    """Changes the levels in place until the totals match the target where
    the steps above can reach it; returns the totals."""
    def deficit(t):
        return target[t] - counts(levels, fixed).get(t, 0)

    def rounds(step, t, eligible=None, per=1):
        salt = 0
        while deficit(t) > 0 and salt < 400:
            moved = False
            for n in order(levels, salt):
                if deficit(t) <= 0:
                    break
                if eligible and not eligible(levels[n]):
                    continue
                if step(levels[n], salt):
                    moved = True
            salt += 1
            if not moved:
                break

    # Springs: two passes so most levels get at most one more.
    def surplus(t):
        return -deficit(t)

    # Pits: first every wide pit of the levels that are not about pits loses
    # a cell, then the widest pits of the lakes, then the narrow ones.
    for passno, (width, which) in enumerate(((3, 'other'), (5, 'lakes'), (2, 'other'), (4, 'lakes'))):
        for lv in levels.values():
            lv.narrowed = set()
        for salt in range(40):
            if surplus(8) <= 0:
                break
            for n in order(levels, salt + 50 * passno):
                if surplus(8) <= 0:
                    break
                if (n in keep_pits) == (which == 'lakes'):
                    narrow_pit(levels[n], salt, width)
    rounds(lambda lv, s: add_spring(lv), 3, lambda lv: lv.zone > 0 or lv.number in (5, 6, 7))
    rounds(lambda lv, s: spike_one(lv, s), 18, lambda lv: lv.zone >= 2)
    rounds(lambda lv, s: add_ledge(lv, s), 0, lambda lv: lv.number not in keep_small)
    rounds(lambda lv, s: press_one(lv, s), 12)
    rounds(lambda lv, s: floor_patch(lv, '~', max(1, min(3, deficit(11))), s), 11)
    rounds(lambda lv, s: sink_platform(lv, s), 11)
    while target[2] - target[0] > counts(levels, fixed).get(2, 0) - counts(levels, fixed).get(0, 0):
        if not any(wall_start(levels[n], 0) for n in order(levels, 5)):
            break
    rounds(lambda lv, s: add_ledge(lv, s), 0, lambda lv: lv.number not in keep_small)
    rounds(lambda lv, s: floor_patch(lv, '#', 1, s), 10)
    rounds(lambda lv, s: widen(lv, s), 1, lambda lv: lv.number not in keep_small)
    return counts(levels, fixed)
