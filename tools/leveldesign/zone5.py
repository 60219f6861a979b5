"""Zone 5, the volcano: lava, spiked rock and sinking crusts; the hardest."""

LEVELS = {}

LEVELS[51] = ("Lava Steps", "Basalt steps climb out of a lava floor, up one side and down the other.", """
23 0 xxxx[==]xxx[========]xxxx[=]xxxx
20 1 [=]
18 4 [==]
16 7 [=]
14 10 [==]
12 13 [=]
10 16 [==]
20 24 [=]
18 21 [==]
16 27 [==]
14 23 [=]
12 28 [==]
8 20 [===]
8 11 [===]
""")

LEVELS[52] = ("Lava Tubes", "Lava floors under the two outer tubes; springs lift you between the catwalks.", """
23 0 xxxxxxxx[============]xxxxxxxxxx
20 2 [=XX=+=XX==]
19 7 ^
20 20 [==XX===XX=]
19 25 ^
17 9 [=X=]
17 18 [=X=]
11 2 [=X===]
11 23 [===X=]
8 11 [====]
5 17 [===]
14 13 [==]
""")

LEVELS[53] = ("Ash Slopes", "Long ash slopes with spiked crests and lava at their feet.", """
23 0 [===]xxx[==========]xxxx[====]xx
22 4 **
20 0 ===
20 3 n \\\\\\
13 0 ==
13 2 n \\\\\\\\\\
18 7 [xX]
22 23 u /////
18 28 XX=]
10 25 [=====]
9 8 [==X=]
13 13 u //
12 15 ===
12 18 n \\\\
6 17 [===]
""")

LEVELS[54] = ("Fire Bridges", "Bridges of crust span long lakes of lava; they sink under you but hold.", """
23 0 [==]xxxxxxx[========]xxxxxxx[==]
20 1 [~~~~~~~~~~]
20 21 [~~~~~~~~~]
17 4 [~~~~~~~~~~~~~~~~~]
14 0 [~~~~~~~~]
14 22 [~~~~~~~~]
11 9 [~~~~~~~~~~~~~~]
8 2 [~~~~~~]
8 24 [~~~~~]
5 15 [~~~~~~~]
""")

LEVELS[55] = ("Eruption", "Spring vents between lava pools throw you to rock pillars high above.", """
23 0 [+]xxx[=+=]xx[======]xxx[=+]xx[+
22 1 ^
22 8 ^
22 26 ^
22 31 ^
22 7 /
22 9 \\
22 25 /
22 27 \\
13 0 [==]
10 6 [===]
12 25 [===]
9 28 [==]
5 14 [====]
17 11 [X=]
17 19 [=X]
6 21 [==]
2 5 [===]
""")

LEVELS[56] = ("Magma Islands", "Tiny islands of rock dot a lake of magma; every jump counts.", """
23 0 []xxx[]xxx[]x[======]xx[]xxx[]xx
20 2 [=]
20 7 [=]
20 24 [=]
20 28 [=]
17 4 []
17 10 []
17 20 []
17 26 []
14 1 []
14 7 []
14 14 [==]
14 22 []
14 29 []
11 4 []
11 11 []
11 18 []
11 25 []
8 8 [==]
8 21 [==]
5 14 [==]
""")

LEVELS[57] = ("Cinder Spikes", "Spiked cinder ledges everywhere; the safe rock is one or two cells wide.", """
23 0 [X=X]xx[=X=]x[======]xx[X=X=]xxx
20 2 [XX=XX]
20 22 [X=XX]
17 7 [=XXX]
17 15 [X=X]
17 24 [XX=X]
14 1 [X=X]
14 11 [=XX=]
14 20 [X=X=XX]
11 5 [XX=]
11 15 [=X]
11 25 [=XX]
8 9 [X==X]
8 20 [=XX=]
6 1 u //
5 3 ==]
5 14 [=XX=]
5 26 [==]
""")

LEVELS[58] = ("Caldera Rim", "Start in the crater: climb the rim's slopes out of it, then the crags above the crest.", """
23 0 xxxxxxxxx[==========xx=]xxxxxxxx
18 6 n \\\\\\\\\\
18 0 ======
22 23 u //////
17 29 ===
20 13 [===]
17 16 [X=]
15 1 [===]
12 5 [==X=]
14 26 [====]
11 22 [===]
9 10 /====]
6 17 [====]
8 26 [=
8 28 n \\\\
""")

LEVELS[59] = ("Crater Summit", "The last climb: springs over lava, spiked rock, sinking crusts and slopes to the summit.", """
23 0 [+]xxxx[]xx[========]xxx[+]xxx[]
22 1 ^
22 25 ^
19 5 [X~]
18 8 /
17 9 X=
13 0 [=X]
15 22 [~~X]
14 28 [=]
12 13 [==X]
10 5 [~X~]
10 20 [X=]
7 25 [==]
7 10 [=~]
4 16 [X==]
4 4 [==]
4 26 [===]
""")

LEVELS[60] = ("Lava Lake", "Morbax over the lava lake: only the middle island is solid, the rest are crusts and rock.", """
23 0 xxxxxxxx[============]xxxxxxxxxx
20 2 [~~~~]
20 25 [~~~~]
16 6 [==]
16 21 [===]
13 0 ===
13 3 n \\\\
13 26 [====]
10 9 [=~~=]
11 18 [~~]
7 13 [====]
""")
