#include "rounding.h"

#include <cmath>

// long double is the x87 80-bit format on x86-64 Linux; nearbyintl rounds in the current mode,
// which is round-half-to-even unless someone changed it.
double RoundDecimals(double value, int decimals)
{
    long double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const long double product = static_cast<long double>(value) * scale;
    return static_cast<double>(std::nearbyintl(product) / scale);
}
