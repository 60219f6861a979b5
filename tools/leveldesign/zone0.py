"""Zone 0, the meadow: the levels that teach. No hazards and no hole in the
lowest ground, so the layout alone never costs a life."""

LEVELS = {}

LEVELS[1] = ("First Steps", "Walk the meadow, hop onto two low ledges, and try the one spring up to the high ledge.", """
23 0 [=========~~~~~=====][===~~==+=]
22 29 ^
21 2 [======]
19 7 [=======]
12 23 [=======]
14 29 v*****
21 20 [====]
""")

LEVELS[2] = ("Stepping Stones", "A switchback of stones climbs right, then back left to the top ledge.", """
23 0 [=============][=====~~~~~=====]
21 2 [====]
21 20 [===]
19 24 [===]
17 26 [====]
15 22 [===]
13 16 [===]
11 10 [===]
9 4 [===]
7 0 [====]
19 7 [==]
""")

LEVELS[3] = ("Over the Hill", "Two grassy hills of different size: walk up the slopes, hop to the ledges above them.", """
23 0 [==========][========~~~~~=====]
22 1 u //
21 3 =====
21 8 n \\\\
F 22 22 2 8 #
18 3 [====]
22 19 u ////
19 23 ====
19 27 n \\\\\\\\
F 20 20 22 27 #
F 21 21 21 28 #
F 22 22 20 29 #
16 21 [=====]
13 24 [===]
22 11 @
""")

LEVELS[4] = ("Spring Meadow", "Three springs, three heights: each throws you to a higher ledge, the last to the top.", """
23 0 [===+====~~~===][====~~~==+==+=]
22 4 ^
22 26 ^
22 29 ^
20 8 [=====]
15 1 [======]
13 21 [======]
11 26 [====]
9 16 [======]
16 4 v*****
14 26 v***
""")

LEVELS[5] = ("Soft Ground", "Sinking floors everywhere: soft walkways climb in pairs to the top of the meadow.", """
23 0 ~~~~~~~[===========]~~~~~~~~~~~~
21 1 [~~~~~~]
19 7 [~~~~~~~]
21 22 [~~~~~~]
19 26 ~~~~~~
17 17 [~~~~~~]
15 9 [~~~~~]
13 19 [~~~~]
12 3 [~~~~]
22 28 ^
23 28 +
10 24 [====]
""")

LEVELS[6] = ("The Terraces", "Slopes climb from the floor to terraces on the left; on the right, ledges on posts.", """
23 0 [==========================~~~~]
20 9 n \\\\\\
20 5 ====
F 21 21 5 9 #
F 22 22 5 10 #
F 20 22 0 4 #
F 19 19 0 3 #
17 2 n \\\\\\
17 0 ==
F 18 18 0 2 #
14 0 [====]
19 20 [======]
20 22 |
20 25 |
16 24 [======]
17 26 |
13 19 [====]
22 28 ^
23 28 +
10 26 [====]
""")

LEVELS[7] = ("Tree Houses", "Platforms on tall posts like tree houses; hop from house to house across the meadow.", """
23 0 [====~~~~==================~~~~]
20 1 [====]
21 3 v||
17 6 [=====]
18 8 v|||||
14 1 [====]
20 21 [====]
21 23 v||
17 25 [=====]
18 27 v|||||
13 22 [====]
12 13 [=====]
22 10 ^
23 10 +
9 7 [====]
""")

LEVELS[8] = ("Rolling Hills", "A chain of hills and dips across the whole meadow, with ledges over the dips.", """
23 0 [============~~~~~~============]
22 0 u //
21 2 ==
21 4 n \\\\
22 6 u ///
20 9 =
20 10 n \\\\\\
22 20 u ///
20 23 ===
20 26 n \\\\\\
22 29 u //
21 31 =
18 2 [====]
17 8 [===]
17 21 [=====]
14 12 [=====]
14 26 [====]
""")

LEVELS[9] = ("Sky Meadow", "Springs throw you up to floating islands; from the islands, hop higher still.", """
23 0 [====+=======~~~~====][=+======]
22 5 ^
22 24 ^
14 2 [======]
11 8 [====]
8 13 [=====]
13 21 [======]
10 25 [=====]
6 20 [====]
4 8 [====]
15 5 v******
15 24 v*******
19 9 [===]
""")
