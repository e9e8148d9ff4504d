#include "groove/GrooveGenerator.h"

#include "groove/Hash.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace zb
{
namespace
{
// juce::Random takes a 64-bit seed; the hash is used as its unsigned 32-bit value.
juce::Random diceFrom (std::uint32_t hashedSeed)
{
    return juce::Random ((juce::int64) hashedSeed);
}

// Rounds to the nearest integer with halves going to the even neighbour, independent of the
// floating-point environment's rounding mode.
int roundHalfToEven (double x)
{
    const double lower = std::floor (x);
    const double diff = x - lower;
    const auto low = (long long) lower;

    if (diff > 0.5)
        return (int) (low + 1);
    if (diff < 0.5)
        return (int) low;
    return (int) ((low % 2 == 0) ? low : low + 1);
}

int clampLength (int length) noexcept
{
    return std::clamp (length, 1, maxSteps);
}

float spreadFor (int voice, const GeneratorSettings& settings)
{
    return voice == BD ? 2.0f * settings.variation + 2.0f : 10.0f * settings.variation + 2.0f;
}

// The kick keeps its own level so every feel keeps the same weight on the floor.
float scaleFor (int voice, const Feel& feel)
{
    return voice == BD ? 1.0f : feel.level;
}

// Sparse variants at low density, dense ones at high density, with a random nudge of -1..+1.
int pickVariant (int numVariants, float density, juce::Random& random)
{
    if (numVariants < 2)
        return 0;

    const int k = roundHalfToEven ((float) (numVariants - 1) * density) + random.nextInt (3);
    return std::clamp (k - 1, 0, numVariants - 1);
}

// One draw per hit. Accents only ever get softer so they stay the loudest notes of the lane.
std::uint8_t hitVelocity (char c, float spread, float scale, juce::Random& random)
{
    const int base = baseVelocity (c);
    const int d = (int) std::round ((random.nextFloat() * 2.0f - 1.0f) * spread);
    const int v = c == 'X' ? base - std::abs (d) / 2 : base + d;
    const int scaled = (int) ((float) v * scale);

    if (scaled < 1)
        return 0;
    if (scaled > 126)
        return 127;
    return (std::uint8_t) scaled;
}

// Writes `count` steps from `first` from a variant string (step first + i takes character i mod 16).
// Rests clear the step; step settings are left alone.
void writeVariant (Lane& lane, const char* variant, int first, int count, float spread, float scale, juce::Random& random)
{
    for (int i = 0; i < count; ++i)
    {
        const char c = variant[i % 16];
        auto& velocity = lane.velocity[(size_t) (first + i)];
        velocity = baseVelocity (c) == 0 ? std::uint8_t (0) : hitVelocity (c, spread, scale, random);
    }
}

bool mayGetPolyLength (int voice, float density)
{
    switch (voice)
    {
        case LT: case MT: case HT: case RS: case RD: return true;
        case CH: return density > 0.5f;
        default: return false;
    }
}

float barTwoChangeChance (int voice, float variation)
{
    switch (voice)
    {
        case BD: return 0.5f * variation;
        case LT: case MT: case HT: case RS: case RD: return 0.45f * variation + 0.15f;
        case CH: return 0.5f * variation + 0.25f;
        default: return 0.0f;
    }
}

float ghostChance (int voice, const Feel& feel, float variation)
{
    switch (voice)
    {
        case SD: return feel.variants[SD].empty() ? 0.0f : 0.06f * variation;
        case LT: case MT: case HT: case RS: return 0.05f * variation;
        case CH: return 0.08f * variation;
        default: return 0.0f;
    }
}

// Positions MUTATE never empties nor fills on a pattern of one's own: the kick on the beat,
// the claps on 2 and 4 and the open-hat off-beats carry the groove.
bool isBackbone (int voice, int step)
{
    return (voice == BD && step % 4 == 0) || (voice == CP && step % 8 == 4) || (voice == OH && step % 4 == 2);
}

void addEnding (Pattern& pattern, const GeneratorSettings& settings, unsigned seed)
{
    auto random = diceFrom (fmix32 (seed ^ 0x36607281u));

    if (! (0.5f + 0.5f * settings.variation > random.nextFloat()))
        return;

    // Locked lanes and lanes on their own poly length keep their bar 2 as it is.
    auto set = [&pattern] (int voice, int step, int velocity)
    {
        auto& lane = pattern.lanes[(size_t) voice];
        if (! lane.locked && lane.length == 32)
            lane.velocity[(size_t) step] = (std::uint8_t) velocity;
    };

    switch ((std::uint32_t) random.nextInt() >> 30)
    {
        case 0: // snare roll
            set (SD, 28, 70); set (SD, 29, 86); set (SD, 30, 102); set (SD, 31, 118);
            break;
        case 1: // tom run
            set (HT, 28, 96);
            if (settings.variation > 0.4f)
                set (HT, 29, 104);
            set (MT, 30, 112);
            set (LT, 31, 120);
            break;
        case 2: // claps
            set (CP, 28, 112); set (CP, 30, 120); set (CP, 31, 90);
            break;
        default: // kick
            set (BD, 30, 84); set (BD, 31, 96);
            break;
    }

    if (random.nextFloat() < 0.5f)
        set (OH, 31, 104);
}

// MUTATE on a generated pattern: a few lanes are rolled again from the pattern's feel.
void rerollLanes (Pattern& pattern, const Feel& feel, const GeneratorSettings& settings, juce::Random& random)
{
    static constexpr int order[] { CH, OH, RS, LT, MT, HT, RD, SD, BD };

    std::vector<int> candidates;
    for (const int voice : order)
    {
        const auto& lane = pattern.lanes[(size_t) voice];
        if (! lane.hasNotes() || lane.locked || feel.variants[(size_t) voice].size() < 2)
            continue;

        // The kick is the floor of the groove: it changes only now and then.
        if (voice == BD && ! (random.nextFloat() < 0.3f))
            continue;

        candidates.push_back (voice);
    }

    const int count = (int) candidates.size();
    for (int i = count; i >= 2; --i)
        std::swap (candidates[(size_t) (i - 1)], candidates[(size_t) random.nextInt (i)]);

    const float r1 = random.nextFloat();
    const float r2 = random.nextFloat();
    int m = 1 + (settings.variation > r1 ? 1 : 0) + (0.5f * settings.variation > r2 ? 1 : 0);
    m = std::min (m, count);

    for (int i = 0; i < m; ++i)
    {
        const int voice = candidates[(size_t) i];
        auto& lane = pattern.lanes[(size_t) voice];
        const auto& variants = feel.variants[(size_t) voice];
        const char* variant = variants[(size_t) pickVariant ((int) variants.size(), settings.density, random)];
        const float spread = spreadFor (voice, settings);
        const float scale = scaleFor (voice, feel);
        const int length = clampLength (lane.length);

        writeVariant (lane, variant, 0, std::min (length, 16), spread, scale, random);
        if (length == 32)
            writeVariant (lane, variant, 16, 16, spread, scale, random);
        if (length == 16 || length == 32)
            sprinkle (lane, voice, feel, settings, random, 0);
    }
}

int changedVelocity (int velocity, juce::Random& random)
{
    if (velocity > 114)
        return 92 + random.nextInt (10);
    if (velocity >= 72)
        return random.nextBool() ? 50 + (int) ((std::uint32_t) random.nextInt() >> 28)
                                 : 118 + random.nextInt (9);
    return 90 + random.nextInt (14);
}

// MUTATE on a pattern of one's own: notes move and change velocity, but nothing is added.
void moveNotes (Pattern& pattern, const GeneratorSettings& settings, juce::Random& random)
{
    const float v = std::clamp (settings.variation, 0.0f, 1.0f);
    const int reach = v > 0.6f ? 3 : 2;

    for (int voice = 0; voice < numSounds; ++voice)
    {
        auto& lane = pattern.lanes[(size_t) voice];
        if (lane.locked)
            continue;

        if (! (random.nextFloat() <= 0.35f + 0.5f * v))
            continue;

        const int length = clampLength (lane.length);
        std::vector<int> movable;
        for (int s = 0; s < length; ++s)
            if (lane.velocity[(size_t) s] != 0 && ! isBackbone (voice, s))
                movable.push_back (s);

        if (movable.empty())
            continue;

        const int count = (int) movable.size();
        const int changes = std::clamp (roundHalfToEven ((float) count * (0.12f + 0.3f * v)), 1, count);

        for (int c = 0; c < changes; ++c)
        {
            const int pick = random.nextInt (count);
            const int from = movable[(size_t) pick];

            if (random.nextFloat() >= 0.6f)
            {
                lane.velocity[(size_t) from] = (std::uint8_t) changedVelocity (lane.velocity[(size_t) from], random);
                continue;
            }

            std::vector<int> targets;
            for (int d = 1; d <= reach; ++d)
            {
                for (const int to : { from - d, from + d })
                    if (to >= 0 && to < length && lane.velocity[(size_t) to] == 0 && ! isBackbone (voice, to))
                        targets.push_back (to);
            }

            if (targets.empty())
                continue;

            // Only the velocity moves; the step settings belong to the position.
            const int to = targets[(size_t) random.nextInt ((int) targets.size())];
            lane.velocity[(size_t) to] = lane.velocity[(size_t) from];
            lane.velocity[(size_t) from] = 0;
            movable[(size_t) pick] = to;
        }
    }
}
} // namespace

int feelFor (const GeneratorSettings& settings, unsigned seed)
{
    if (isValidFeel (settings.feel))
        return settings.feel;

    const auto& library = feels();
    float total = 0.0f;
    for (const auto& feel : library)
        total += feel.weight;

    const std::uint32_t h = fmix32 ((std::uint32_t) seed ^ 0x2F74128Bu);
    float t = (float) (h % 100000u) / 100000.0f * total;

    for (int i = 0; i < (int) library.size(); ++i)
    {
        t -= library[(size_t) i].weight;
        if (t < 0.0f)
            return i;
    }

    return 0;
}

void sprinkle (Lane& lane, int voice, const Feel& feel, const GeneratorSettings& settings,
               juce::Random& random, int offset)
{
    if (offset < 0 || offset + 16 > maxSteps)
        return;

    auto isOff = [&] (int i) { return lane.velocity[(size_t) (offset + i)] == 0; };

    bool anyOn = false;
    for (int i = 0; i < 16; ++i)
        anyOn = anyOn || ! isOff (i);

    if (! anyOn)
        return;

    if (voice == BD)
    {
        if (! feel.kickPickups)
            return;

        if (0.35f * settings.variation > random.nextFloat())
        {
            int chosen = -1;
            if (isOff (15) && random.nextBool())
                chosen = 15;
            else if (isOff (7) && random.nextBool())
                chosen = 7;
            else if (isOff (11) && random.nextBool())
                chosen = 11;

            if (chosen >= 0)
                lane.velocity[(size_t) (offset + chosen)] = (std::uint8_t) (52 + random.nextInt (14));
        }
        return;
    }

    // The draws are made even for lanes that never get ghosts, so every lane uses its dice alike.
    const float p = ghostChance (voice, feel, settings.variation);
    for (int i = 0; i < 16; ++i)
    {
        if (i % 4 == 0 || ! isOff (i))
            continue;

        if (p > random.nextFloat())
            lane.velocity[(size_t) (offset + i)] = (std::uint8_t) (46 + ((std::uint32_t) random.nextInt() >> 28));
    }
}

Lane generateLane (int laneIndex, GeneratorSettings settings, unsigned seed)
{
    Lane lane;
    if (laneIndex < 0 || laneIndex >= numSounds)
        return lane;

    const auto& feel = feels()[(size_t) feelFor (settings, seed)];
    auto random = diceFrom (fmix32 ((std::uint32_t) seed ^ ((std::uint32_t) (laneIndex + 1) * 0x9E3779B9u)));

    const auto& variants = feel.variants[(size_t) laneIndex];
    if (variants.empty())
        return lane;

    const float plays = feel.plays[(size_t) laneIndex];
    if (plays < 0.999f)
    {
        const float r = random.nextFloat();
        if (! (r < std::min (plays * (1.1f * settings.density + 0.45f), 0.95f)))
            return lane;
    }

    int variant = pickVariant ((int) variants.size(), settings.density, random);

    bool polyLength = false;
    if (settings.poly && mayGetPolyLength (laneIndex, settings.density))
    {
        if (random.nextFloat() < 0.75f)
        {
            lane.length = polyLengths[(size_t) random.nextInt ((int) polyLengths.size())];
            polyLength = true;
        }
    }

    if (! polyLength && settings.bars >= 2)
        lane.length = 32;

    const float spread = spreadFor (laneIndex, settings);
    const float scale = scaleFor (laneIndex, feel);

    writeVariant (lane, variants[(size_t) variant], 0, std::min (lane.length, 16), spread, scale, random);

    // A lane on its own odd length runs against the bar; ghosts and a second bar would blur that.
    if (polyLength)
        return lane;

    sprinkle (lane, laneIndex, feel, settings, random, 0);

    if (lane.length == 32)
    {
        if (variants.size() >= 2)
        {
            const float c = barTwoChangeChance (laneIndex, settings.variation);
            if (c > random.nextFloat())
                variant = std::clamp (variant + (random.nextBool() ? 1 : -1), 0, (int) variants.size() - 1);
        }

        writeVariant (lane, variants[(size_t) variant], 16, 16, spread, scale, random);

        // The crash marks only the start of the two bars.
        if (laneIndex == CY)
            std::fill (lane.velocity.begin() + 16, lane.velocity.end(), std::uint8_t (0));

        sprinkle (lane, laneIndex, feel, settings, random, 16);
    }

    return lane;
}

Pattern generate (GeneratorSettings settings, Pattern current, unsigned seed)
{
    Pattern result;
    result.feel = feelFor (settings, seed);
    settings.feel = result.feel;

    for (int i = 0; i < numSounds; ++i)
    {
        const auto& old = current.lanes[(size_t) i];
        result.lanes[(size_t) i] = old.locked ? old : generateLane (i, settings, seed);
    }

    if (settings.bars >= 2)
        addEnding (result, settings, seed);

    return result;
}

Pattern mutate (Pattern source, GeneratorSettings settings, unsigned seed)
{
    auto random = diceFrom (fmix32 ((std::uint32_t) seed ^ 0xB33EFB82u));
    Pattern result = source;

    if (isValidFeel (source.feel))
        rerollLanes (result, feels()[(size_t) source.feel], settings, random);
    else
        moveNotes (result, settings, random);

    return result;
}
} // namespace zb
