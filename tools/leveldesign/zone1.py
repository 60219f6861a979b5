"""Zone 1, the canyon: the first holes in the ground, the first spikes."""

LEVELS = {}

LEVELS[11] = ("Mind the Gap", "The canyon floor breaks into short gaps: hop each one, the rings arc over them.", """
23 0 [======]..[=========]..[===].[=]
21 8 **
21 21 **
21 28 *
20 2 [===]
17 5 [====]
19 24 [====]
16 20 [===]
14 12 [=====]
11 3 [===]
12 26 [====]
""")

LEVELS[12] = ("Canyon Walls", "Climb the ledges of the two canyon walls, left and right, each at its own rhythm.", """
23 0 [===========~~~~~~======]..[===]
15 0 v########
20 1 [===]
17 4 [===]
14 1 [===]
11 4 [===]
8 0 [====]
21 26 [====]
18 23 [===]
15 26 [====]
12 23 [===]
9 26 [====]
6 22 [===]
13 12 [=====]
""")

LEVELS[13] = ("First Thorns", "Two small spike pits in the floor and one thorny ledge: jump over the spikes, land on the grass.", """
23 0 [======]xx[==========]xxx[=====]
20 8 **
20 22 ***
20 3 [===]
17 7 [====]
19 27 [===]
16 22 [====]
14 14 [===]
11 8 [=X=]
10 20 [===]
""")

LEVELS[14] = ("Rope Bridges", "Long bridges on posts span the drops at both ends of the canyon floor.", """
23 0 [==]....[==============]....[==]
20 2 [=========]
21 9 v||
18 19 [==========]
19 21 v||||
19 27 v||
15 6 [================]
16 10 v||||
13 0 [======]
10 22 [========]
7 11 [=======]
21 4 ****
21 24 ****
""")

LEVELS[15] = ("Landslide", "Two long slides run from high shelves down to the canyon floor.", """
23 0 [============~~~~==============]
16 0 ===
16 3 n \\\\\\\\\\\\\\
22 20 u /////////
14 29 ===
13 1 [===]
20 12 [===]
17 16 [===]
11 21 [=====]
10 8 [====]
""")

LEVELS[16] = ("Spring Shaft", "Springs stand on ledges above springs: ride the shaft up one spring at a time.", """
23 0 [====~~~~==+===][=====~~~~=+===]
22 11 ^
22 27 ^
13 9 [===+=]
12 13 ^
3 15 [=====]
14 24 [==+==]
13 27 ^
4 22 [======]
19 2 [====]
10 4 [====]
17 17 [===]
14 11 v********
4 13 v********
""")

LEVELS[17] = ("Thorn Ledges", "Every ledge has thorns in its middle: land on the safe ends and jump the rest.", """
23 0 [======][==========~~~==]xx[===]
20 2 [=XX=]
17 6 [=X==]
19 20 [==XX==]
16 25 [==XX]
14 12 [=XXX=]
11 5 [====]
11 21 [==X=]
8 12 [=====]
""")

LEVELS[18] = ("Mesa Hop", "Rock mesas stand between spike pits; hop from mesa to mesa, up to the high ones.", """
23 0 [==]xx[==]xx[========]xx[==]xx[]
20 6 [==]
21 7 v##
21 8 v##
19 24 [==]
F 20 22 24 27 #
15 1 [===]
16 27 [==]
13 8 [===]
12 19 [====]
9 12 [===]
21 4 **
21 10 **
21 22 **
21 28 **
""")

LEVELS[19] = ("Canyon Run", "The canyon's test: gaps, a spike pit, a thorny ledge and a spring, one after another.", """
23 0 [==]..[==]xx[========]..[=+=]x[]
22 26 ^
22 6 /==\\
19 1 [===]
18 10 [=X=]
15 4 [====]
16 16 [===]
12 9 [==]
11 22 [=====]
8 14 [===]
7 25 [===]
21 4 **
21 10 **
21 22 **
""")

LEVELS[20] = ("Canyon Arena", "Morbax over the canyon: a hill splits the floor and drops wait at both ends.", """
23 0 [=====]..[=================]..[]
22 20 u ///
20 23 ==
20 25 n \\\\\\
F 22 22 21 25 #
17 2 ===
17 5 n \\\\
15 9 [====]
16 22 [====]
12 26 [====]
12 14 [===]
""")
