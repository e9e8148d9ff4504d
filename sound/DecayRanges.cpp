#include "sound/DecayRanges.h"

#include <algorithm>
#include <cmath>

namespace zb
{
const std::array<DecayRange, 11> ranges { {
    { 0.07, 1.6 },   // BD
    { 0.06, 0.7 },   // SD
    { 0.09, 1.3 },   // LT
    { 0.08, 1.1 },   // MT
    { 0.07, 0.95 },  // HT
    { 0.008, 0.12 }, // RS
    { 0.07, 1.0 },   // CP
    { 0.015, 0.2 },  // CH
    { 0.09, 1.5 },   // OH
    { 0.4, 4.0 },    // CY
    { 0.35, 3.2 },   // RD
} };

namespace
{
// TYPE 1 and TYPE 2 of LT, MT, HT, RS and CY (in that order).
const std::array<std::array<DecayRange, 2>, 5> otherTypeRanges { {
    { { { 0.1, 0.9 }, { 0.05, 0.5 } } },     // LT conga, bongo
    { { { 0.08, 0.75 }, { 0.05, 0.42 } } },  // MT conga, bongo
    { { { 0.07, 0.6 }, { 0.05, 0.42 } } },   // HT conga, bongo
    { { { 0.015, 0.16 }, { 0.08, 1.4 } } },  // RS clave, cowbell
    { { { 0.03, 0.36 }, { 0.08, 0.88 } } },  // CY shaker, tambourine
} };

int otherTypeRow (int voice) noexcept
{
    switch (voice)
    {
        case 2: return 0;
        case 3: return 1;
        case 4: return 2;
        case 5: return 3;
        case 9: return 4;
        default: return -1;
    }
}
} // namespace

DecayRange decayRangeFor (int voice, int type) noexcept
{
    voice = std::clamp (voice, 0, 10);
    type = std::clamp (type, 0, 2);
    const int row = otherTypeRow (voice);
    if (type == 0 || row < 0)
        return ranges[(size_t) voice];
    return otherTypeRanges[(size_t) row][(size_t) (type - 1)];
}

double decaySecondsFor (int voice, int type, float decay) noexcept
{
    const auto r = decayRangeFor (voice, type);
    const double d = std::clamp ((double) decay, 0.0, 1.0);
    return r.minSeconds * std::pow (r.maxSeconds / r.minSeconds, d);
}
} // namespace zb
