#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The data the sequencer plays and the editor edits. Every type here is a plain fixed-size value:
// whole sets of sixteen patterns are copied between threads, into the undo history and into the
// clipboard with a plain memory copy, so nothing here may own heap memory or have virtual functions.
namespace zb
{
constexpr int numSounds = 11;
constexpr int maxSteps = 32;
constexpr int numSlots = 16;
constexpr int maxChainLength = 32;

struct SoundInfo
{
    const char* prefix;
    const char* code;
    const char* name;
    const char* toneLabel;
    int midiNote;
};

inline constexpr std::array<SoundInfo, numSounds> infos { {
    { "bd", "BD", "BASS DRUM", "ATTACK", 36 },
    { "sd", "SD", "SNARE", "SNAPPY", 38 },
    { "lt", "LT", "LOW TOM", "BEND", 41 },
    { "mt", "MT", "MID TOM", "BEND", 45 },
    { "ht", "HT", "HI TOM", "BEND", 48 },
    { "rs", "RS", "RIM SHOT", "TONE", 37 },
    { "cp", "CP", "HAND CLAP", "SPREAD", 39 },
    { "ch", "CH", "CLOSED HAT", "METAL", 42 },
    { "oh", "OH", "OPEN HAT", "METAL", 46 },
    { "cy", "CY", "CRASH", "METAL", 49 },
    { "rd", "RD", "RIDE", "BELL", 51 },
} };

enum Sound : int { BD = 0, SD, LT, MT, HT, RS, CP, CH, OH, CY, RD };

constexpr int clampSound (int sound) noexcept { return sound < 0 ? 0 : (sound > numSounds - 1 ? numSounds - 1 : sound); }
constexpr const SoundInfo& info (int sound) noexcept { return infos[(size_t) clampSound (sound)]; }

// Velocities the editor writes with a click.
constexpr std::uint8_t velocityOff = 0, velocityGhost = 58, velocityNormal = 100, velocityAccent = 127;

struct Step
{
    std::uint8_t chance = 100;   // 0..100 %
    std::uint8_t condition = 0;  // 0..15, see Condition
    std::int8_t nudge = 0;       // -50..50 % of a sixteenth, negative is early
    std::int8_t tune = 0;        // -24..24 semitones
    std::int8_t decay = 0;       // -100..100 % added to the sound's decay

    bool isPlain() const noexcept { return chance == 100 && condition == 0 && nudge == 0 && tune == 0 && decay == 0; }
    bool operator== (const Step& o) const noexcept
    {
        return chance == o.chance && condition == o.condition && nudge == o.nudge && tune == o.tune && decay == o.decay;
    }
    bool operator!= (const Step& o) const noexcept { return ! (*this == o); }
};

struct Lane
{
    std::int32_t length = 16;
    std::array<std::uint8_t, maxSteps> velocity {};
    bool locked = false;
    std::array<Step, maxSteps> steps {};

    bool operator== (const Lane& o) const noexcept
    {
        return length == o.length && velocity == o.velocity && locked == o.locked && steps == o.steps;
    }
    bool operator!= (const Lane& o) const noexcept { return ! (*this == o); }

    // Whether any step among the first `length` is on.
    bool hasNotes() const noexcept
    {
        const int n = length < 0 ? 0 : (length > maxSteps ? maxSteps : length);
        for (int i = 0; i < n; ++i)
            if (velocity[(size_t) i] != 0)
                return true;
        return false;
    }
};

struct Pattern
{
    std::array<Lane, numSounds> lanes {};
    std::int32_t feel = -1;

    bool operator== (const Pattern& o) const noexcept { return lanes == o.lanes && feel == o.feel; }
    bool operator!= (const Pattern& o) const noexcept { return ! (*this == o); }

    // 32 when any lane is longer than 16 steps, else 16: pattern switches and chain advances happen
    // on multiples of this, whatever the lanes' own lengths.
    int cycleLength() const noexcept
    {
        for (const auto& lane : lanes)
            if (lane.length >= 17)
                return 32;
        return 16;
    }

    bool hasNotes() const noexcept
    {
        for (const auto& lane : lanes)
            if (lane.hasNotes())
                return true;
        return false;
    }
};

using PatternSet = std::array<Pattern, numSlots>;

static_assert (std::is_trivially_copyable_v<Step> && sizeof (Step) == 5);
static_assert (std::is_trivially_copyable_v<Lane>);
static_assert (std::is_trivially_copyable_v<Pattern>);
static_assert (std::is_trivially_copyable_v<PatternSet>);

enum Condition : int
{
    always = 0,
    oneOfTwo, twoOfTwo,
    oneOfThree, twoOfThree, threeOfThree,
    oneOfFour, twoOfFour, threeOfFour, fourOfFour,
    oneOfEight, eightOfEight,
    fillOnly, notFill,
    firstOnly, notFirst,
    numConditions
};

inline constexpr std::array<const char*, numConditions> conditionNames {
    "ALWAYS", "1:2", "2:2", "1:3", "2:3", "3:3", "1:4", "2:4", "3:4", "4:4", "1:8", "8:8", "FILL", "NOT FILL", "1ST", "NOT 1ST"
};

// Mathematical modulo and floor division: results stay correct for steps before the pattern start.
constexpr std::int64_t floorMod (std::int64_t a, std::int64_t m) noexcept
{
    const auto r = a % m;
    return r < 0 ? r + m : r;
}

constexpr std::int64_t floorDiv (std::int64_t a, std::int64_t m) noexcept
{
    const auto q = a / m;
    return (a % m != 0 && ((a < 0) != (m < 0))) ? q - 1 : q;
}

// Whether a step with this condition may play on pass `n` of its lane.
constexpr bool conditionAllows (int condition, std::int64_t n, bool fillActive) noexcept
{
    switch (condition)
    {
        case always:        return true;
        case oneOfTwo:      return floorMod (n, 2) == 0;
        case twoOfTwo:      return floorMod (n, 2) == 1;
        case oneOfThree:    return floorMod (n, 3) == 0;
        case twoOfThree:    return floorMod (n, 3) == 1;
        case threeOfThree:  return floorMod (n, 3) == 2;
        case oneOfFour:     return floorMod (n, 4) == 0;
        case twoOfFour:     return floorMod (n, 4) == 1;
        case threeOfFour:   return floorMod (n, 4) == 2;
        case fourOfFour:    return floorMod (n, 4) == 3;
        case oneOfEight:    return floorMod (n, 8) == 0;
        case eightOfEight:  return floorMod (n, 8) == 7;
        case fillOnly:      return fillActive;
        case notFill:       return ! fillActive;
        case firstOnly:     return n == 0;
        case notFirst:      return n != 0;
        default:            return false;
    }
}

struct LanePosition
{
    int step;           // 0..length-1
    std::int64_t pass;  // times round since the pattern started; negative before it
};

// Where a lane of `length` steps stands at global step `s` when its pattern started at global step `p`.
constexpr LanePosition lanePosition (std::int64_t s, std::int64_t p, int length) noexcept
{
    const std::int64_t len = length < 1 ? 1 : (length > maxSteps ? maxSteps : length);
    return { (int) floorMod (s - p, len), floorDiv (s - p, len) };
}
} // namespace zb
