"""Zone 4, the crystal caves: crystal stepping stones, spring shafts,
spikes everywhere: harder than the foundry."""

LEVELS = {}

LEVELS[41] = ("Crystal Garden", "Single crystals rise out of the spike beds: step from crystal to crystal.", """
23 0 [==]xxxxxx[==========]xxxxxx[==]
21 5 @
20 7 @
21 24 @
20 26 @
18 2 [=]
17 11 [==]
15 6 @
14 13 [====]
16 21 [=]
13 26 @
11 20 [===]
10 9 @
8 14 [===]
11 2 [==]
""")

LEVELS[42] = ("Geode", "A hollow geode of ice-bright crystal hangs mid-cave; its rings lie inside.", """
23 0 [====+=====~~~~~~====]xxx[=+===]
22 5 ^
22 27 ^
20 9 [===]
20 17 [===]
17 11 [========]
14 8 n \\\\\\
16 21 u ///
10 9 [============]
16 15 @
12 2 [====]
11 25 [=====]
6 4 [===]
5 24 [====]
7 14 [====]
""")

LEVELS[43] = ("Crystal Shafts", "Two spring shafts climb past spiked ledges to the cave roof, where crystals hang.", """
23 0 [=+=====][===========][==+===]x
22 2 ^
22 25 ^
13 0 [=+=]
12 2 ^
3 0 [====]
14 23 [=+==]
13 25 ^
4 22 [======]
18 9 [=X=]
15 12 [XX==]
11 8 [==X]
8 14 [=X==]
10 17 [===]
6 9 [===]
0 13 v@
0 19 v@@
0 28 v@
""")

LEVELS[44] = ("Stalagmite Pits", "Crystal mounds stand between deep spike pits; stalactites hang from the roof.", """
23 0 [=]xxx[==]xx[=========]xxxx[==]x
22 6 /@@\\
22 27 /@@\\
22 0 @
19 3 [==]
19 23 [===]
16 8 [====]
16 26 [===]
13 14 [=X=]
12 3 [===]
11 22 [===]
8 9 [======]
8 24 [==]
0 3 v@
0 11 v@@
0 20 v@
0 29 v@@
""")

LEVELS[45] = ("Chimney", "A narrow chimney between spiked walls climbs to the top of the cave.", """
23 0 [=======~~~~~~======]xxx[======]
20 20 [==]
17 24 [==]
14 20 [==]
11 24 [==]
8 20 [==]
5 24 [==]
2 20 [====]
6 19 v X.X.X.X.X.X.X
6 28 v X.X.X.X.X.X.X
19 2 [===]
16 5 [===]
13 1 [===]
10 6 [===]
""")

LEVELS[46] = ("Glittering Ledges", "Thin ledges glitter with spikes; a spring at each end lifts you to the quiet top.", """
23 0 [+====]xx[===========]xx[===+]xx
22 1 ^
22 28 ^
20 7 [=X=]
18 2 [X=X]
19 24 [=XX=]
16 11 [=X=X=]
15 20 [X==X]
12 5 [=XX=]
12 24 [X=]
9 12 [==XX==]
7 0 [=====]
6 25 [=====]
""")

LEVELS[47] = ("Cave Slide", "Crystal slides run down from both sides into a spike trench; jump the trench.", """
23 0 [=====]xxxx[==========]xxx[====]
12 0 ===
12 3 n \\\\\\\\\\
17 8 [=xx=]
17 19 [=xx=]
16 24 u /////
12 29 ===
9 10 [===]
8 17 [===]
5 4 [===]
5 22 [===]
20 7 @@
""")

LEVELS[48] = ("Crystal Maze", "A lattice of small crystal ledges, half of them spiked: find your way up.", """
23 0 [=]xx[==]xxx[=========]xxx[==]x
20 2 [=]
20 8 [X]
20 21 [=]
20 26 [X=]
17 5 [=]
17 11 [X]
17 17 [=X]
17 24 [=]
14 1 [X=]
14 8 [=]
14 14 [X]
14 20 [=]
14 27 [=X]
11 4 [=]
11 11 [=X]
11 17 [=]
11 24 [X=]
8 7 [=]
8 14 [====]
8 22 [=]
5 10 [===]
5 19 [===]
""")

LEVELS[49] = ("Heart of the Caves", "The deepest cave: spring shafts, spiked ledges, sinking floors and crystal stones together.", """
23 0 [=+]xxx[=]xx[========]xxx[=+]x[]
22 2 ^
22 27 ^
18 5 [~X~]
15 0 [==]
14 9 @
12 4 [X~~]
16 12 [=XX=]
19 21 [X=]
14 24 [~~X~]
11 15 [=]
9 20 [=X=]
8 8 [~~]
5 13 [=====]
4 24 [===]
2 2 [==]
""")

LEVELS[50] = ("Crystal Towers", "Morbax between crystal towers: springs take you to the tower tops, spikes lie between.", """
23 0 [==+=]xxx[==========]xxx[=+==]
22 3 ^
22 26 ^
13 1 [====]
14 2 v@@
12 24 [=====]
13 27 v@@
16 2 v@@@
15 27 v@@@
18 9 [X=]
17 21 [=X]
9 12 [======]
""")
