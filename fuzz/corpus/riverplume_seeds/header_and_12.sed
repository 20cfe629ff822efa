* Note: mass is in æg-ft^3/liter, when
*       divided by volume in cubic feet,
*       this becomes æg/l or ppb.
*  X      Y      Z    Mass Time
10 -30 1 40406 0
11 -29 2 40406 0
12 -28 3 40406 0
13 -27 4 40406 0
14 -26 5 40406 0
15 -25 6 40406 0
16 -24 7 40406 0
17 -23 8 40406 0
18 -22 9 40406 0
19 -21 10 40406 0
20 -20 11 40406 0
21 -19 12 40406 0
