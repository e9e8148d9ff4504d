/*
 * Turns a Pattern into a line-based text and back, and a chain into space-separated slot numbers
 * and back. patternToText writes one line per sound: its prefix, length, locked flag, all 32
 * velocities as hex pairs, and then, only for steps that are not plain, an " x" group of step
 * details; a "feel" line follows when feel is not negative. patternFromText splits the text into
 * lines and hands each trimmed line to readLine, which either sets the feel or fills one lane.
 * Numbers read from text are clamped into each field's range rather than rejected, and text
 * without a single lane line gives a default Pattern.
 */
#include "engine/core/PatternText.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace zb
{
namespace
{
// The range tab..carriage return covers \t, \n, \v, \f and \r.
bool isAsciiSpace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed (std::string_view s) noexcept
{
    while (! s.empty() && isAsciiSpace (s.front()))
        s.remove_prefix (1);
    while (! s.empty() && isAsciiSpace (s.back()))
        s.remove_suffix (1);
    return s;
}

std::string_view utf8View (const juce::String& text) noexcept
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// Reads like juce::String::getIntValue (leading whitespace, an optional minus sign, then the
// leading decimal digits; 0 when there are none) but saturates where getIntValue would wrap, so
// "99999999999" stays a huge number and is clamped as one.
std::int64_t readLeadingInteger (std::string_view s) noexcept
{
    // 2^40 lies far beyond every clamp bound, and value * 10 + 9 still fits in int64, so the loop
    // cannot overflow however many digits follow.
    constexpr std::int64_t saturation = std::int64_t { 1 } << 40;

    std::size_t i = 0;
    while (i < s.size() && isAsciiSpace (s[i]))
        ++i;

    const bool negative = i < s.size() && s[i] == '-';
    if (negative)
        ++i;

    std::int64_t value = 0;
    // "-7x" reads 7, stops at 'x' and returns -7; a longer run of nines stays at 2^40.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        value = std::min (value * 10 + (s[i] - '0'), saturation);

    return negative ? -value : value;
}

int readClamped (std::string_view s, int low, int high) noexcept
{
    return (int) std::clamp<std::int64_t> (readLeadingInteger (s), low, high);
}

// Splits at every occurrence of `separator` (two in a row give an empty piece), keeping the first
// N pieces and counting all of them.
template <std::size_t N>
struct Pieces
{
    std::array<std::string_view, N> first {};
    std::size_t count = 0;

    // With '.', "a..b" gives "a", "", "b" and count 3; count keeps growing past N, so callers can
    // tell "feel 3" from "feel 3 x".
    Pieces (std::string_view s, char separator) noexcept
    {
        for (;;)
        {
            const auto pos = s.find (separator);
            if (count < N)
                first[count] = s.substr (0, pos);
            ++count;
            if (pos == std::string_view::npos)
                break;
            s.remove_prefix (pos + 1);
        }
    }
};

int hexDigitValue (char32_t c) noexcept
{
    if (c >= '0' && c <= '9') return (int) (c - '0');
    if (c >= 'a' && c <= 'f') return (int) (c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return (int) (c - 'A' + 10);
    return -1;
}

// Two characters at a time from the start; a pair's value is read from its leading hex digits.
// Characters are counted as code points, bytes of a multi-byte character forming one character.
void readVelocities (std::string_view hex, Lane& lane) noexcept
{
    int pairIndex = 0;
    int digits[2] {};
    int charsInPair = 0;

    for (std::size_t i = 0; i < hex.size() && pairIndex < maxSteps; ++i)
    {
        const auto byte = (unsigned char) hex[i];
        if ((byte & 0xc0) == 0x80)
            continue;  // continuation byte of the character already counted

        // A non-ASCII character takes a place in the pair but counts as an invalid digit.
        digits[charsInPair++] = byte < 0x80 ? hexDigitValue (byte) : -1;
        if (charsInPair < 2)
            continue;

        // "7g" gives 7, "g7" gives 0 and "ff" gives 255, clamped to 127; an unpaired last
        // character is dropped, and steps past the last pair keep their velocity.
        int value = 0;
        if (digits[0] >= 0)
            value = digits[1] >= 0 ? digits[0] * 16 + digits[1] : digits[0];

        lane.velocity[(std::size_t) pairIndex++] = (std::uint8_t) std::min (value, 127);
        charsInPair = 0;
    }
}

void readStepDetails (std::string_view details, Lane& lane) noexcept
{
    for (;;)
    {
        const auto slash = details.find ('/');
        // Each slash-separated group holds index, chance, condition, nudge, tune and decay, so
        // "3.50.1.0.0.0" sets step 3 to 50 % on condition 1:2; groups with fewer than six numbers
        // or an index outside 0..31 are skipped.
        const Pieces<6> numbers (details.substr (0, slash), '.');

        if (numbers.count >= 6)
        {
            const auto index = readLeadingInteger (numbers.first[0]);
            if (index >= 0 && index < maxSteps)
            {
                auto& step = lane.steps[(std::size_t) index];
                step.chance = (std::uint8_t) readClamped (numbers.first[1], 0, 100);
                step.condition = (std::uint8_t) readClamped (numbers.first[2], 0, numConditions - 1);
                step.nudge = (std::int8_t) readClamped (numbers.first[3], -50, 50);
                step.tune = (std::int8_t) readClamped (numbers.first[4], -24, 24);
                step.decay = (std::int8_t) readClamped (numbers.first[5], -100, 100);
            }
        }

        if (slash == std::string_view::npos)
            break;
        details.remove_prefix (slash + 1);
    }
}

int soundForPrefix (std::string_view prefix) noexcept
{
    for (int sound = 0; sound < numSounds; ++sound)
        if (prefix == infos[(std::size_t) sound].prefix)
            return sound;
    return -1;
}

// Reads one trimmed line into the pattern; true when it was a lane line.
bool readLine (std::string_view line, Pattern& pattern) noexcept
{
    const Pieces<5> fields (line, ' ');

    // Only a line of exactly two fields counts as feel; it returns false, so a feel line alone
    // does not count as a lane.
    if (fields.count == 2 && fields.first[0] == "feel")
    {
        pattern.feel = readClamped (fields.first[1], std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
        return false;
    }

    // A lane line needs at least prefix, length, locked flag and velocities; an unknown prefix
    // leaves the pattern untouched.
    if (fields.count < 4)
        return false;

    const int sound = soundForPrefix (fields.first[0]);
    if (sound < 0)
        return false;

    auto& lane = pattern.lanes[(std::size_t) sound];
    lane.length = readClamped (fields.first[1], 1, maxSteps);
    // Only the exact text "1" locks the lane.
    lane.locked = fields.first[2] == "1";
    readVelocities (fields.first[3], lane);

    // A fifth field is read as step details only when it starts with 'x'; anything after it is
    // ignored.
    if (fields.count >= 5 && ! fields.first[4].empty() && fields.first[4].front() == 'x')
        readStepDetails (fields.first[4].substr (1), lane);

    return true;
}

void appendNumber (std::string& out, long long value)
{
    out += std::to_string (value);
}
} // namespace

juce::String patternToText (const Pattern& pattern)
{
    static constexpr char hexDigits[] = "0123456789abcdef";

    std::string out;
    out.reserve (1024);

    for (int sound = 0; sound < numSounds; ++sound)
    {
        const auto& lane = pattern.lanes[(std::size_t) sound];
        if (sound > 0)
            out += '\n';

        out += infos[(std::size_t) sound].prefix;
        out += ' ';
        appendNumber (out, lane.length);
        out += lane.locked ? " 1 " : " 0 ";

        // All 32 velocities are written whatever the lane length, high nibble first, so every lane
        // line carries 64 hex digits.
        for (const auto v : lane.velocity)
        {
            out += hexDigits[v >> 4];
            out += hexDigits[v & 0xf];
        }

        bool firstDetail = true;
        for (int i = 0; i < maxSteps; ++i)
        {
            const auto& step = lane.steps[(std::size_t) i];
            if (step.isPlain())
                continue;

            // The first detail opens with " x" and later ones with "/", which is the layout
            // readStepDetails expects.
            out += firstDetail ? " x" : "/";
            firstDetail = false;

            appendNumber (out, i);
            for (const int value : { (int) step.chance, (int) step.condition, (int) step.nudge, (int) step.tune, (int) step.decay })
            {
                out += '.';
                appendNumber (out, value);
            }
        }
    }

    // A negative feel is left out; reading then keeps the default of -1.
    if (pattern.feel >= 0)
    {
        out += "\nfeel ";
        appendNumber (out, pattern.feel);
    }

    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

Pattern patternFromText (const juce::String& text)
{
    Pattern pattern;
    bool laneSeen = false;

    auto rest = utf8View (text);
    for (;;)
    {
        // Every "\r" and "\n" ends a line; the empty line inside "\r\n" is ignored like any other.
        const auto end = rest.find_first_of ("\r\n");
        // The lines of "\r\n" text come out with an empty line between them, which readLine
        // rejects as having fewer than four fields.
        if (readLine (trimmed (rest.substr (0, end)), pattern))
            laneSeen = true;

        if (end == std::string_view::npos)
            break;
        rest.remove_prefix (end + 1);
    }

    // Text with no lane line, for example only a feel line, gives an all-default Pattern and drops
    // the feel.
    return laneSeen ? pattern : Pattern {};
}

juce::String chainToText (const int* chain, int length)
{
    if (chain == nullptr)
        return {};

    std::string out;
    const int n = std::clamp (length, 0, maxChainLength);
    for (int i = 0; i < n; ++i)
    {
        if (i > 0)
            out += ' ';
        // Slots are held 0-based and written 1-based, so {0, 3} becomes "1 4"; the long long cast
        // keeps the + 1 from overflowing int.
        appendNumber (out, (long long) chain[i] + 1);
    }

    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

int chainFromText (const juce::String& text, std::array<int, maxChainLength>& chain)
{
    int length = 0;
    auto rest = utf8View (text);

    // Pieces are split on single spaces; empty pieces read as 0 and, like numbers outside 1..16,
    // are skipped, so "1 x 17 4" gives {0, 3} and length 2. Reading stops after 32 accepted slots.
    while (length < maxChainLength)
    {
        const auto space = rest.find (' ');
        const auto number = readLeadingInteger (rest.substr (0, space));
        if (number >= 1 && number <= numSlots)
            chain[(std::size_t) length++] = (int) number - 1;

        if (space == std::string_view::npos)
            break;
        rest.remove_prefix (space + 1);
    }

    // Entries after the last accepted slot are zeroed, so stale values never remain past the
    // returned length.
    std::fill (chain.begin() + length, chain.end(), 0);
    return length;
}
} // namespace zb
