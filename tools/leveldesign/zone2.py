"""Zone 2, the glacier: ice shelves and slopes; spike pits used in earnest."""

LEVELS = {}

LEVELS[21] = ("Ice Shelves", "Ice shelves jut from both walls at staggered heights; climb from shelf to shelf.", """
23 0 [==========][===========]xx[===]
20 0 =====]
17 0 ======
17 6 n \\\\
13 0 ====
13 4 n \\\\
9 0 =========
9 9 n \\\\\\
19 24 ========
21 21 u ///
15 27 =====
16 25 u //
11 22 ==========
12 20 u //
14 11 [===]
7 13 [====]
18 10 [===]
""")

LEVELS[22] = ("Crevasse", "A wide crevasse of spikes splits the glacier; cross it on ice floes or over the top.", """
23 0 [===+======~~~~~=====]xxxxxxx[=]
22 4 ^
20 23 [==]
18 27 [===]
21 22 **
13 1 [=====]
10 8 [===]
8 15 [=====]
11 24 [=====]
15 15 [===]
17 7 [===]
""")

LEVELS[23] = ("Glacier Ridge", "One long ridge of ice rises over the floor and falls away; ledges hang above it.", """
23 0 [========================]xx[==]
22 2 u /////////
14 11 =====
14 16 n \\\\\\\\\\\\\\\\\\
11 12 [====]
11 5 [===]
12 21 [===]
8 3 [====]
7 17 [===]
9 26 [====]
19 9 [====]
""")

LEVELS[24] = ("Icicle Ridge", "Icicles stud every ledge: pick the clear ice between them.", """
23 0 [====]xx[============]xx[====]xx
19 2 [=XX=X=]
16 8 [X==X]
19 20 [=X=X=]
16 25 [==XX]
13 14 [=XXX=]
10 4 [==X=]
10 24 [=X==]
7 12 [======]
22 10 @
22 22 u //
21 24 ==
21 26 n \\\\
""")

LEVELS[25] = ("Frozen Falls", "A frozen waterfall of shelves and slopes cascades from the top right; a spring takes you up.", """
23 0 [+========~~~~===========]xxx[=]
22 1 ^
7 24 [=======
9 21 u ///
10 15 [=====
12 12 u ///
13 6 [=====
15 3 u ///
16 0 ===
19 8 [===]
20 21 [====]
17 25 [===]
4 27 [===]
""")

LEVELS[26] = ("Thin Ice", "Walkways of thin ice lie over the spike pits; the ice bends but holds.", """
23 0 [===]xxxx[~~~~====~~~~]xxxxx[==]
21 4 [~~~~~]
18 8 [~~~]
16 13 [~~~~~]
13 6 [~~~~]
10 11 [~~~~~~]
21 22 [~~~~~~]
18 25 [~~~~]
15 21 [~~~]
12 24 [~~~~]
9 20 [~~~]
""")

LEVELS[27] = ("Avalanche Run", "Slopes race down into spike pits: keep your speed and jump at the bottom.", """
23 0 [======]xx[=========+==]xx[====]
22 20 ^
21 0 ====
21 4 n \\\\
15 0 ====
15 4 n \\\\\\
18 7 =xx===]
14 28 ====
16 25 u ///
17 19 [=xx==
10 9 [===]
9 20 ====
9 24 n \\\\\\
12 14 [==]
""")

LEVELS[28] = ("Ice Stairs", "Two staircases of ice climb towards each other; some steps are spiked.", """
23 0 [==]xx[======][====~~~]xx[=]xx[]
21 1 [=]
19 4 [=X]
17 8 [=]
15 11 [X=]
13 14 [==]
20 27 [==]
18 23 [=X=]
16 27 [==]
14 23 [X==]
12 27 [=]
10 20 [===]
9 9 [=====]
6 15 [====]
""")

LEVELS[29] = ("Summit", "Spring after spring to the two summits, with spikes waiting at every landing.", """
23 0 [==+==]xxx[=========]xx[=+===]xx
22 3 ^
22 25 ^
12 1 [=+==]
11 3 ^
2 2 [=====]
13 22 [=X=+=]
12 26 ^
3 20 [=X===]
18 10 u //
17 12 ===]
14 16 [==]
9 11 [X==X]
6 14 [===]
19 13 [=X=]
""")

LEVELS[30] = ("Ice Bowl", "Morbax over a bowl of ice: the slopes throw you to shelves high on either side.", """
23 12 [======]
19 0 ========
22 20 u ///
19 8 n \\\\\\\\
20 23 =========
15 3 [====]
14 25 [====]
11 12 [======]
8 5 [===]
8 23 [===]
""")
