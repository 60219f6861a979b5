"""Zone 3, the foundry: pressable floors, spiked plates, spring pistons."""

LEVELS = {}

LEVELS[31] = ("Conveyor Hall", "Long pressable belts in five layers fill the hall; climb belt by belt.", """
23 0 [=====~~~~~~~~~~~~~~~~~~~~~~~=]
20 2 [~~~~~~~~~~]
20 19 [~~~~~~~~]
17 8 [~~~~~~~~~~]
17 24 [~~~~~~]
14 0 ~~~~~~~~]
14 13 [~~~~~~~~~]
11 5 [~~~~~~]
11 22 [~~~~~~]
8 14 [~~~~~~~~]
""")

LEVELS[32] = ("Press Line", "Rows of spiked press plates with small safe pads between: jump pad to pad.", """
23 0 [===]xx[===][=======]xx[===]xx[]
20 2 [=]XX[=]XX[=]
20 18 [=]XXX[=]
17 6 [=]XX[==]XX[=]
17 24 [=]X[=]
14 2 [==]XX[=]
14 14 [=]XXX[==]
11 8 [=====]
11 20 [===]
8 3 [==]X[=]
8 16 [=]XX[==]
5 9 [====]
5 24 [===]
""")

LEVELS[33] = ("Pistons", "Spring pistons in three columns; each column throws you up in two strokes.", """
23 0 [=+===]xx[=========+=]xx[===+==]
22 2 ^
22 19 ^
22 28 ^
13 0 [==+=]
12 3 ^
3 1 [====]
12 16 [===]
14 26 [=+==]
13 28 ^
4 24 [=====]
17 10 [===]
9 10 [====]
6 12 [======]
9 21 [===]
""")

LEVELS[34] = ("Catwalks", "Catwalks on posts cross a floor of spikes; only the middle of the floor is safe.", """
23 0 xxxxxxx[===========]xxxxxxxx[==]
20 1 [=====]
21 2 v||
21 6 v||
20 21 [====]
21 23 v||
17 4 [====]
17 22 [=====]
14 9 [====]
13 17 [====]
10 2 [====]
10 24 [====]
7 11 [=======]
""")

LEVELS[35] = ("Furnace Floor", "The floor is a furnace of spikes with small islands; a spring on one island lifts you out.", """
23 0 []xxx[=]xxx[========]xxx[+]xx[=]
22 25 ^
19 2 [==]
19 8 [==]
18 21 [===]
19 28 [==]
15 3 [===]
16 10 u //
15 12 ====]
13 24 [===
13 28 n \\\\
11 8 [===]
10 18 [===]
7 26 [===]
6 3 [===]
""")

LEVELS[36] = ("Girders", "Iron girders stand and hang in the works; their beams are the way up.", """
23 0 [=====][==============]x[=====]x
16 2 [==#==]
17 5 v######
13 20 [==#==]
14 23 v#########
10 9 [#=#=#]
11 9 v##
11 13 v##
20 11 [===]
19 27 [===]
7 17 [====]
6 2 [===]
9 27 [===]
""")

LEVELS[37] = ("Smelter", "Chutes slide down into spike traps on the ledges; jump clear at the bottom.", """
23 0 [=====]xx[===========]xx[======]
14 0 =====
14 5 n \\\\\\\\
18 9 =xx==]
18 22 u /////
14 27 =====
19 16 [=xx==
11 6 [===]
10 14 [====]
11 22 [===]
7 9 [===]
7 20 [====]
""")

LEVELS[38] = ("Stamping Works", "Spiked stamps hang low over the ledges: hop short, or land on the stamps.", """
23 0 [====]xx[==========]x[===]xx[==]
20 2 [===]
17 2 [XX]
20 22 [===]
17 22 XXXX
14 6 [=====]
13 14 [==X==]
10 20 [===]
11 27 [===]
7 3 [====]
7 12 [XX==XX]
4 18 [====]
""")

LEVELS[39] = ("Foundry Core", "The core of the works: pressable floors, spiked plates and two springs, all at once.", """
23 0 [==+=]xx[=========]xxx[=+]xx[==]
22 3 ^
22 24 ^
18 1 [~~X~]
15 5 [=X=]
12 0 [~~~]
16 10 [XX=~~]
19 20 [=X=]
14 22 [~~X~~]
11 12 [==#==]
8 4 [_~~~]
7 20 [=X==]
4 10 [=====]
10 27 [==]
""")

LEVELS[40] = ("Foundry Pit", "Morbax over the foundry pit: spikes at both ends, catwalks above them.", """
23 0 xxxxx[====][========]xxx[==]xxxx
19 0 [====]
20 2 v|||
18 22 [=====]
16 5 [===]
13 1 [====]
14 24 [====]
11 10 [=====
11 16 n \\\\
8 2 [===]
8 25 [===]
11 27 [==]
""")
