#pragma once

#include <algorithm>
#include <cmath>

namespace zb
{
// The Kaiser window at u (-1..1 across the window) for shape beta: the taper of the windowed sincs
// that band-limit the square edges and the interpolator.
inline double kaiserWindow (double u, double beta) noexcept
{
    auto besselI0 = [] (double x)
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 40; ++k)
        {
            const double h = x / (2.0 * k);
            term *= h * h;
            sum += term;
        }
        return sum;
    };
    return besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - u * u))) / besselI0 (beta);
}
} // namespace zb
