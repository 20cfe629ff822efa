* Note: mass is in æg-ft^3/liter, when
*       divided by volume in cubic feet,
*       this becomes æg/l or ppb.
*  X      Y      Z    Mass Time
42.2903 -24.9947 1.23966 40406 0
86.2536 -23.7676 1.52472 40406 0
