/*
 * Holds five fixed one-bar fill phrases and chooses one per bar from the pattern's feel, with one
 * phrase for even bars and another for odd bars. fillVelocity turns a global sixteenth into a bar
 * and a position, then looks the hit up in that bar's phrase.
 */
#include "groove/FillPhrases.h"

#include "engine/core/PatternModel.h"

namespace zb
{
const std::vector<std::vector<FillHit>>& fillPhrases()
{
    // Every byFeel entry must stay below five, the number of phrases here.
    static const std::vector<std::vector<FillHit>> phrases {
        // 0: snare build-up
        { { SD, 0, 62 }, { SD, 4, 70 }, { SD, 8, 80 }, { SD, 10, 88 }, { SD, 12, 96 }, { SD, 13, 104 },
          { SD, 14, 114 }, { SD, 15, 124 } },
        // 1: tom run down
        { { SD, 4, 70 }, { HT, 8, 100 }, { HT, 9, 92 }, { HT, 10, 104 }, { MT, 11, 100 }, { MT, 12, 110 },
          { MT, 13, 104 }, { LT, 14, 118 }, { LT, 15, 124 } },
        // 2: claps with an open hat
        { { CP, 4, 96 }, { CP, 10, 90 }, { CP, 12, 112 }, { CP, 13, 92 }, { CP, 14, 118 }, { CP, 15, 100 },
          { OH, 14, 96 } },
        // 3: snare against kick
        { { SD, 6, 70 }, { BD, 10, 110 }, { SD, 12, 100 }, { BD, 13, 112 }, { SD, 14, 116 }, { BD, 15, 120 },
          { SD, 15, 124 } },
        // 4: rim and toms
        { { RS, 2, 90 }, { RS, 6, 96 }, { HT, 8, 100 }, { RS, 10, 104 }, { HT, 11, 96 }, { MT, 12, 108 },
          { HT, 13, 100 }, { LT, 14, 116 }, { RS, 15, 120 } },
    };
    return phrases;
}

int fillPhraseFor (int feel, std::int64_t bar) noexcept
{
    // Bar parity picks the column: Detroit Techno (feel 4) plays phrase 1 on bar 2 and phrase 3 on
    // bar 3.
    const auto odd = (size_t) floorMod (bar, 2);

    if (feel >= 0 && feel < (int) byFeel.size())
        return byFeel[(size_t) feel][odd];

    // Feels outside byFeel, including -1, alternate the snare build-up and the tom run.
    return odd == 0 ? 0 : 1;
}

int fillVelocity (int voice, std::int64_t step, int feel)
{
    const auto bar = floorDiv (step, 16);
    const auto inBar = (int) floorMod (step, 16);

    // For step 45 in Classic House, bar 2 is even, so phrase 2 is used, and CP at position 13
    // returns 92. The first hit matching both voice and position wins.
    for (const auto& hit : fillPhrases()[(size_t) fillPhraseFor (feel, bar)])
        if (hit.voice == voice && hit.step == inBar)
            return hit.velocity;

    return 0;
}
} // namespace zb
