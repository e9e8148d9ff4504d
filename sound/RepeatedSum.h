#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace zb
{
// x + step + step + ... (n times), rounded after every addition exactly as a loop of n additions
// rounds, but in a few operations: while the sum stays within one power of two, every addition of
// the same step adds the same rounded amount, so a run of them is one multiply-add that is exact.
// For phases that move on through a silent block without a loop of dependent additions.
// Needs x >= 0 and step >= 0, both finite.
inline double addRepeatedly (double x, double step, std::int64_t n) noexcept
{
    while (n > 0)
    {
        if (x <= 0.0 || step <= 0.0)
        {
            x += step;
            --n;
            continue;
        }

        int exponent = 0;
        std::frexp (x, &exponent);
        const double top = std::ldexp (1.0, exponent);  // x lies in [top / 2, top)
        const double spacing = std::ldexp (1.0, exponent - std::numeric_limits<double>::digits);
        const double added = (x + step) - x;            // the step rounded to the spacing: exact
        const double unrounded = step - added;
        if (added == 0.0 && std::abs (unrounded) < 0.5 * spacing)
            return x; // too small a step to move the sum at all, however often

        // A step exactly half way between two spacings rounds by the parity of the sum; those and
        // the last few additions before the next power of two go one at a time.
        const auto run = added > 0.0 && std::abs (unrounded) != 0.5 * spacing
                             ? std::min (n, (std::int64_t) ((top - x) / added) - 2)
                             : std::int64_t { 0 };
        if (run < 1)
        {
            x += step;
            --n;
            continue;
        }
        x += (double) run * added;
        n -= run;
    }
    return x;
}
} // namespace zb
