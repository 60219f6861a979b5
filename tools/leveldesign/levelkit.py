"""Building blocks for the level drawings in zone0.py ... zone5.py.

A level is drawn as its whole map: 24 rows of 32 characters in the level
file's alphabet (levels/README.md), plus '*' for a ring placed by hand.
Owners are dealt to the hand-placed rings round the route, and the rest of
the level's 100 rings are laid one cell above safe surfaces. The result is
written as a levels/NN.txt file, which stays the source the build reads.
"""

COLS, ROWS = 32, 24
TILE_OF = {'.': -1, '[': 0, '=': 1, ']': 2, '^': 3, '|': 5, '/': 6, 'x': 8, '#': 10,
           '~': 11, '_': 12, '+': 13, '@': 15, '\\': 16, 'X': 18}
CHAR_OF = {t: ch for ch, t in TILE_OF.items()}
HAZARD = {8, 18}
# Tiles whose top is a surface a player can stand on.
SURFACE = {0, 1, 2, 3, 6, 10, 11, 12, 15, 16}
MIRROR = {0: 2, 2: 0, 6: 16, 16: 6}
STARTS = [400 + 60 * p + 22 for p in range(4)]
# The words a level's comment line starts with: what it does with its
# zone's mechanic.
ROLES = ('Teaches', 'Tests', 'Combines', 'Boss')


class Level:
    def __init__(self, number, title, idea, zone, drawing):
        self.number, self.title, self.idea, self.zone = number, title, idea, zone
        self.errors = []
        lines = drawing.strip('\n').split('\n')
        rows = [r for r in lines if not r.startswith('path ')]
        paths = [r for r in lines if r.startswith('path ')]
        if len(rows) != ROWS or any(len(r) != COLS for r in rows):
            self.errors.append('level %d: the drawing must be 24 rows of 32 characters (%d rows, lengths %s)'
                               % (number, len(rows), sorted(set(len(r) for r in rows))))
            rows = (rows + ['.' * COLS] * ROWS)[:ROWS]
            rows = [(r + '.' * COLS)[:COLS] for r in rows]
        self.grid = [list(r) for r in rows]
        self.spots = []  # hand-placed ring cells (r, c), in drawing order
        for r in range(ROWS):
            for c in range(COLS):
                ch = self.grid[r][c]
                if ch == '*':
                    self.spots.append((r, c))
                    self.grid[r][c] = '.'
                elif ch not in TILE_OF:
                    self.errors.append('level %d: unknown character %r at row %d, column %d' % (number, ch, r, c))
                    self.grid[r][c] = '.'
        # "path R,C R,C ...": a trail of rings through the given cells, one in
        # every cell on the straight lines between them (cells that hold a
        # tile are passed over).
        for line in paths:
            try:
                pts = [tuple(int(v) for v in p.split(',')) for p in line.split()[1:]]
            except ValueError:
                self.errors.append('level %d: bad path %r' % (number, line))
                continue
            for (r0, c0), (r1, c1) in zip(pts, pts[1:]):
                steps = max(abs(r1 - r0), abs(c1 - c0), 1)
                for i in range(steps + 1):
                    r = r0 + round((r1 - r0) * i / steps)
                    c = c0 + round((c1 - c0) * i / steps)
                    if not (0 <= r < ROWS and 0 <= c < COLS):
                        self.errors.append('level %d: path %r leaves the map' % (number, line))
                        break
                    if self.grid[r][c] == '.' and (r, c) not in self.spots:
                        self.spots.append((r, c))
        self.drawn = [row[:] for row in self.grid]
        self.rings = {}
        if not idea.split(' ')[0].rstrip(':') in ROLES:
            self.errors.append('level %d: the comment must start with one of %s' % (number, ', '.join(ROLES)))

    def tile(self, r, c):
        return TILE_OF[self.grid[r][c]]

    def counts(self, grid=None):
        out = {}
        for row in (grid or self.grid):
            for ch in row:
                t = TILE_OF[ch]
                out[t] = out.get(t, 0) + 1
        return out

    def changed_cells(self):
        return sum(1 for r in range(ROWS) for c in range(COLS) if self.grid[r][c] != self.drawn[r][c])

    def drawn_share(self):
        """Share of the shipped filled cells that stand as drawn."""
        filled = [(r, c) for r in range(ROWS) for c in range(COLS) if self.grid[r][c] != '.']
        same = sum(1 for r, c in filled if self.drawn[r][c] == self.grid[r][c])
        return same / max(1, len(filled))

    # The hand-placed rings come first; the rest of the 100 are laid one cell
    # above safe surfaces, spread over the level.
    def deal_rings(self, total=100):
        spots = [s for s in self.spots if self.grid[s[0]][s[1]] == '.']
        if len(spots) < total:
            taken = set(spots)
            layers = [[], []]  # one cell above a surface, then two
            for r in range(ROWS - 1):
                for c in range(COLS):
                    if self.grid[r][c] != '.' or (r, c) in taken:
                        continue
                    below = self.tile(r + 1, c)
                    if below in SURFACE and below != 3:
                        layers[0].append((r, c))
                    elif below == -1 and r + 2 < ROWS and self.tile(r + 2, c) in SURFACE and self.tile(r + 2, c) != 3:
                        layers[1].append((r, c))
            for layer in layers:
                need = total - len(spots)
                if need <= 0:
                    break
                if len(layer) <= need:
                    spots += layer
                else:
                    step = len(layer) / need
                    spots += [layer[int(i * step)] for i in range(need)]
        spots = spots[:total]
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
                ratio = spread(self.costs_of(rings))
                if best is None or ratio < best[0]:
                    best = (ratio, rings)
        rings = best[1]
        # Then swap neighbouring rings between the longest and the shortest
        # route while that brings them closer.
        costs = self.costs_of(rings)
        for _ in range(60):
            ratio = spread(costs)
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
                    tc = self.costs_of(trial)
                    tr = spread(tc)
                    if tr < ratio and (improved is None or tr < improved[0]):
                        improved = (tr, trial, tc)
            if improved is None:
                break
            _, rings, costs = improved
        self.rings = rings
        return len(spots)

    def costs_of(self, rings):
        return [route_cost((STARTS[o], 712), [(32 * c + 16, 32 * r + 20) for (r, c), w in rings.items() if w == ch])
                for o, ch in enumerate('abcd')]

    def hand_rings(self):
        return sum(1 for s in self.spots if s in self.rings)

    def text(self):
        out = ['; ' + self.idea, 'zone %d' % self.zone, 'title ' + self.title, 'map']
        for r in range(ROWS):
            out.append(''.join(self.rings.get((r, c), self.grid[r][c]) for c in range(COLS)))
        return '\n'.join(out) + '\n'


def spread(costs):
    return max(costs) / max(1, min(costs))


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


def route_cost(start, rings):
    """Length of the shortest network joining the start and every ring (a
    spanning tree; a route through them is at most twice as long), with
    height counted one and a half times as it is harder won than width.
    The level checker's ring effort is the same figure."""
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
        px, py = pts[i]
        for k in range(len(pts)):
            if not done[k]:
                d = 2 * abs(pts[k][0] - px) + 3 * abs(pts[k][1] - py)
                if d < dist[k]:
                    dist[k] = d
    return total / 2
