"""Building blocks for the level designs in design.py.

A level is drawn as placements "ROW COL TEXT" (TEXT written rightwards from
COL) or "ROW COL v TEXT" (written downwards). '*' marks a ring spot; owners
are dealt out later so that every colour gets the same share of each route.
The result is written as a levels/NN.txt file, which stays the source the
build reads.
"""

COLS, ROWS = 32, 24
TILE_OF = {'.': -1, '[': 0, '=': 1, ']': 2, '^': 3, '|': 5, '/': 6, 'x': 8, '#': 10,
           '~': 11, '_': 12, '+': 13, '@': 15, '\\': 16, 'X': 18}
HAZARD = {8, 18}
# Tiles whose top is a surface a player can stand on.
SURFACE = {0, 1, 2, 3, 6, 10, 11, 12, 15, 16}
MIRROR = {0: 2, 2: 0, 6: 16, 16: 6}
STARTS = [400 + 60 * p + 22 for p in range(4)]


class Level:
    def __init__(self, number, title, idea, zone, drawing):
        self.number, self.title, self.idea, self.zone = number, title, idea, zone
        self.grid = [['.'] * COLS for _ in range(ROWS)]
        self.spots = []  # designed ring cells (r, c)
        self.errors = []
        for line in drawing.strip('\n').split('\n'):
            line = line.strip()
            if not line or line.startswith('#!'):
                continue
            if line.startswith('F '):
                # "F ROW0 ROW1 COL0 COL1 CH": fill the empty cells of a block
                # (ground under hills and terraces).
                _, r0, r1, c0, c1, ch = line.split()
                for rr in range(int(r0), int(r1) + 1):
                    for cc in range(int(c0), int(c1) + 1):
                        if self.grid[rr][cc] == '.':
                            self.grid[rr][cc] = ch
                continue
            parts = line.split(' ', 2)
            r, c = int(parts[0]), int(parts[1])
            text = parts[2]
            # "v TEXT" runs downwards, "u TEXT" up and to the right, "n TEXT"
            # down and to the right (slopes).
            dr, dc = 0, 1
            if text[0] in 'vun':  # no tile is drawn with these letters
                dr, dc = {'v': (1, 0), 'u': (-1, 1), 'n': (1, 1)}[text[0]]
                text = text[1:].lstrip(' ')
            for i, ch in enumerate(text):
                rr, cc = r + dr * i, c + dc * i
                if not (0 <= rr < ROWS and 0 <= cc < COLS):
                    self.errors.append('level %d: %r runs outside the map' % (number, line))
                    break
                if ch == ' ':
                    continue
                if ch == '*':
                    self.spots.append((rr, cc))
                    continue
                if ch not in TILE_OF:
                    self.errors.append('level %d: unknown char %r' % (number, ch))
                self.grid[rr][cc] = ch
        self.spots = [s for s in dict.fromkeys(self.spots) if self.grid[s[0]][s[1]] == '.']
        self.rings = {}

    def tile(self, r, c):
        return TILE_OF[self.grid[r][c]]

    # Ring spots chosen by the designer come first; the rest of the 100 are
    # laid one and two cells above safe surfaces, spread over the level.
    def deal_rings(self, total=100):
        spots = list(self.spots)
        if len(spots) < total:
            taken = set(spots)
            layers = [[], []]
            for r in range(ROWS - 1):
                for c in range(COLS):
                    if self.grid[r][c] != '.' or (r, c) in taken:
                        continue
                    below = self.tile(r + 1, c)
                    if below in SURFACE and below not in HAZARD:
                        layers[0].append((r, c))
                    elif below == -1 and r + 2 < ROWS:
                        b2 = self.tile(r + 2, c)
                        if b2 in SURFACE and (r + 1, c) not in taken and b2 != 3:
                            layers[1].append((r, c))
            need = total - len(spots)
            for layer in layers:
                if need <= 0:
                    break
                if len(layer) <= need:
                    spots += layer
                    need -= len(layer)
                else:
                    step = len(layer) / need
                    spots += [layer[int(i * step)] for i in range(need)]
                    need = 0
        if len(spots) > total:
            step = len(spots) / total
            spots = [spots[int(i * step)] for i in range(total)]
        # Deal the owners round the route: bands of rows from the bottom,
        # alternating direction, so each colour gets every fourth ring of it.
        # Of a few band heights, the one whose four routes are closest in
        # length is kept.
        best = None
        for height in (2, 3, 4, 5):
            for shift in range(4):
                def key(s):
                    band = (ROWS - 1 - s[0]) // height
                    return (band, s[1] if band % 2 == 0 else -s[1], -s[0])
                order = sorted(spots, key=key)
                rings = {s: 'abcd'[(i + shift) % 4] for i, s in enumerate(order)}
                costs = [route_cost((STARTS[o], 712),
                                    [(32 * c + 16, 32 * r + 20) for (r, c), w in rings.items() if w == ch])
                         for o, ch in enumerate('abcd')]
                ratio = max(costs) / max(1, min(costs))
                if best is None or ratio < best[0]:
                    best = (ratio, rings)
        rings = best[1]
        # Then swap neighbouring rings between the longest and the shortest
        # route while that brings them closer.
        def costs_of(rs):
            return [route_cost((STARTS[o], 712),
                               [(32 * c + 16, 32 * r + 20) for (r, c), w in rs.items() if w == ch])
                    for o, ch in enumerate('abcd')]
        costs = costs_of(rings)
        for _ in range(60):
            ratio = max(costs) / max(1, min(costs))
            if ratio <= 1.08:
                break
            hi, lo = 'abcd'[costs.index(max(costs))], 'abcd'[costs.index(min(costs))]
            improved = None
            for s1, w1 in rings.items():
                if w1 != hi:
                    continue
                for s2, w2 in rings.items():
                    if w2 != lo or abs(s1[0] - s2[0]) + abs(s1[1] - s2[1]) > 5:
                        continue
                    trial = dict(rings)
                    trial[s1], trial[s2] = lo, hi
                    tc = costs_of(trial)
                    tr = max(tc) / max(1, min(tc))
                    if tr < ratio and (improved is None or tr < improved[0]):
                        improved = (tr, trial, tc)
            if improved is None:
                break
            _, rings, costs = improved
        self.rings = rings
        return len(spots)

    def text(self):
        out = ['; ' + self.idea, 'zone %d' % self.zone, 'title ' + self.title, 'map']
        for r in range(ROWS):
            row = ''.join(self.rings.get((r, c), self.grid[r][c]) for c in range(COLS))
            out.append(row)
        return '\n'.join(out) + '\n'


def read_level(path):
    """Tiles (list of 768 ints) and rings [(r, c, owner letter)] of a level file."""
    lines = open(path).read().split('\n')
    i = lines.index('map')
    rows = lines[i + 1:i + 1 + ROWS]
    tiles, rings = [], []
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            if ch in 'abcd':
                rings.append((r, c, ch))
                tiles.append(-1)
            else:
                tiles.append(TILE_OF[ch])
    return tiles, rings


def mirror_share(tiles):
    filled = [k for k in range(COLS * ROWS) if tiles[k] >= 0]
    same = 0
    for k in filled:
        r, c = divmod(k, COLS)
        t = tiles[k]
        if tiles[r * COLS + COLS - 1 - c] == MIRROR.get(t, t):
            same += 1
    return same / max(1, len(filled))


def overlap_share(a, b):
    shared = sum(1 for k in range(COLS * ROWS) if a[k] >= 0 and a[k] == b[k])
    na = sum(1 for t in a if t >= 0)
    nb = sum(1 for t in b if t >= 0)
    return shared / max(1, min(na, nb))


def route_cost(start, rings):
    """Length of the shortest network joining the start and every ring (a
    spanning tree; a route through them is at most twice as long), with
    height counted one and a half times as it is harder won than width."""
    pts = [start] + list(rings)
    inf = float('inf')
    dist = [inf] * len(pts)
    dist[0] = 0
    done = [False] * len(pts)
    total = 0
    for _ in range(len(pts)):
        i = min((d, k) for k, d in enumerate(dist) if not done[k])[1]
        done[i] = True
        total += dist[i]
        for k in range(len(pts)):
            if not done[k]:
                d = 2 * abs(pts[k][0] - pts[i][0]) + 3 * abs(pts[k][1] - pts[i][1])
                if d < dist[k]:
                    dist[k] = d
    return total / 2
