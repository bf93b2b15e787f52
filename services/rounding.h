#pragma once

// Rounds a money or quantity value to a number of decimals: scaled by a power of ten in 80-bit
// extended arithmetic, rounded to the nearest integer with halves going to the even neighbour,
// and scaled back (2.5 -> 2, 3.5 -> 4, 2.675 at two decimals -> 2.67).
double RoundDecimals(double value, int decimals);
