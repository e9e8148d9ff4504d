/*
 * Checks the text forms of a pattern and a chain. Random patterns must survive a write and a read
 * bit for bit, and a known pattern must be written field by field in a fixed form. Damaged lane,
 * detail and feel lines must be read into the nearest valid pattern. Chain text must keep only the
 * numbers 1 to 16, up to the maximum chain length. A lane line holds a prefix, a length, a lock
 * flag and 64 hex digits of velocities, then optional x-prefixed step details separated by
 * slashes; a default pattern has no feel line.
 */
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/PatternText.h"

namespace
{
// Thirty-two zero velocity pairs.
const std::string silentHex (64, '0');

// A lane line with the given fields, joined by single spaces.
juce::String line (std::initializer_list<std::string> fields)
{
    std::string out;
    for (const auto& f : fields)
        out += (out.empty() ? "" : " ") + f;
    return juce::String (out);
}

zb::Pattern randomPattern (juce::Random& random)
{
    zb::Pattern p;
    for (auto& lane : p.lanes)
    {
        // Values are kept inside the ranges the reader clamps to: lengths 1 to 32, with each
        // velocity zero two times in three and otherwise 0 to 127.
        lane.length = random.nextInt ({ 1, 33 });
        lane.locked = random.nextBool();
        for (auto& v : lane.velocity)
            v = (std::uint8_t) (random.nextInt (3) == 0 ? random.nextInt (128) : 0);

        for (auto& step : lane.steps)
        {
            // About one step in four gets details; chance 0..100, condition 0..15, nudge ±50, tune
            // ±24 and decay ±100 match the limits the damaged-text cases clamp to.
            if (random.nextInt (4) != 0)
                continue;
            step.chance = (std::uint8_t) random.nextInt (101);
            step.condition = (std::uint8_t) random.nextInt (16);
            step.nudge = (std::int8_t) random.nextInt ({ -50, 51 });
            step.tune = (std::int8_t) random.nextInt ({ -24, 25 });
            step.decay = (std::int8_t) random.nextInt ({ -100, 101 });
        }
    }
    // Spans -1 to 8, since the upper bound of nextInt's range is excluded.
    p.feel = random.nextInt ({ -1, 9 });
    return p;
}
} // namespace

TEST (PatternText, RandomPatternsRoundTripBitForBit)
{
    // A fixed seed keeps the 300 patterns the same on every run.
    juce::Random random (20240611);
    for (int i = 0; i < 300; ++i)
    {
        const auto pattern = randomPattern (random);
        const auto text = zb::patternToText (pattern);
        const auto back = zb::patternFromText (text);
        ASSERT_TRUE (back == pattern) << text;
        // A byte comparison also catches any field that operator== might skip.
        ASSERT_EQ (std::memcmp (&back, &pattern, sizeof (zb::Pattern)), 0) << text;
        // Writing the read pattern back gives the same text, so every pattern has only one written
        // form.
        ASSERT_EQ (zb::patternToText (back), text);
    }
}

TEST (PatternText, WritesTheDocumentedForm)
{
    zb::Pattern p;
    auto& bd = p.lanes[zb::BD];
    for (int i : { 0, 4, 8, 12 })
        bd.velocity[(size_t) i] = 100;
    bd.steps[3].chance = 50;
    bd.steps[7] = { 100, 15, -20, 5, -30 };
    p.lanes[zb::RD].length = 12;
    p.lanes[zb::RD].locked = true;
    p.lanes[zb::RD].velocity[31] = 127;
    p.feel = 4;

    const auto lines = juce::StringArray::fromTokens (zb::patternToText (p), "\n", "");
    // Eleven lane lines plus the feel line, which is written because feel is set.
    ASSERT_EQ (lines.size(), 12);
    // Velocity 100 is hex 64 at steps 0, 4, 8 and 12; the details list step 3, then step 7 with
    // its five values in the order they were set.
    EXPECT_EQ (lines[0], "bd 16 0 64000000640000006400000064000000" + juce::String (std::string (32, '0'))
                             + " x3.50.0.0.0.0/7.100.15.-20.5.-30");
    EXPECT_EQ (lines[1], "sd 16 0 " + juce::String (silentHex));
    // Lane rd, length 12, locked; its last velocity pair is 7f, which is 127.
    EXPECT_EQ (lines[10], "rd 12 1 " + juce::String (std::string (62, '0')) + "7f");
    EXPECT_EQ (lines[11], "feel 4");

    // A default pattern writes no feel line, and its text has no trailing newline.
    EXPECT_FALSE (zb::patternToText (zb::Pattern {}).contains ("feel"));
    EXPECT_FALSE (zb::patternToText (zb::Pattern {}).endsWith ("\n"));
}

// Each case: a text and how the read pattern differs from a default one.
TEST (PatternText, RepairsDamagedText)
{
    struct Case
    {
        const char* what;
        juce::String text;
        std::function<void (zb::Pattern&)> expect;
    };

    // The first two velocities are 100, so a line that should be rejected but was read anyway
    // would show up.
    const std::string hex6464 = "6464" + std::string (60, '0');
    auto bd = [] (zb::Pattern& p) -> zb::Lane& { return p.lanes[zb::BD]; };

    // Traced from the cases: length is clamped to 1..32, text reads as 1, and trailing letters are
    // ignored. A bad hex pair reads 0 but keeps its place, anything past 32 pairs is dropped, and
    // only "1" locks. Details for steps 40 or -1, or without the x, are skipped; short ones are
    // dropped and extra numbers ignored. Prefixes are lower case only, a lane line needs four
    // fields, and a doubled space empties the length field. A later line replaces only the fields
    // and pairs it contains, and feel counts only beside a lane line.
    const Case cases[] {
        { "empty text", "", [] (zb::Pattern&) {} },
        { "only a feel line", "feel 3", [] (zb::Pattern&) {} },
        { "feel with a lane", line ({ "sd", "16", "0", silentHex }) + "\nfeel 3", [] (zb::Pattern& p) { p.feel = 3; } },
        { "length 40", line ({ "bd", "40", "0", silentHex }), [&] (zb::Pattern& p) { bd (p).length = 32; } },
        { "length 0", line ({ "bd", "0", "0", silentHex }), [&] (zb::Pattern& p) { bd (p).length = 1; } },
        { "length as text", line ({ "bd", "abc", "0", silentHex }), [&] (zb::Pattern& p) { bd (p).length = 1; } },
        { "length with trailing text", line ({ "bd", "12x", "0", silentHex }), [&] (zb::Pattern& p) { bd (p).length = 12; } },
        { "length huge", line ({ "bd", "99999999999999999999999", "0", silentHex }), [&] (zb::Pattern& p) { bd (p).length = 32; } },
        { "length hugely negative", line ({ "bd", "-99999999999999999999999", "0", silentHex }), [&] (zb::Pattern& p) { bd (p).length = 1; } },
        { "velocity ff", line ({ "bd", "16", "0", "ff" }), [&] (zb::Pattern& p) { bd (p).velocity[0] = 127; } },
        { "upper-case hex", line ({ "bd", "16", "0", "7F3A" }), [&] (zb::Pattern& p) { bd (p).velocity[0] = 127; bd (p).velocity[1] = 0x3a; } },
        { "malformed hex pair", line ({ "bd", "16", "0", "zz5z64" }), [&] (zb::Pattern& p) { bd (p).velocity[1] = 5; bd (p).velocity[2] = 100; } },
        { "short hex", line ({ "bd", "16", "0", "6464" }), [&] (zb::Pattern& p) { bd (p).velocity[0] = bd (p).velocity[1] = 100; } },
        { "incomplete pair", line ({ "bd", "16", "0", "646" }), [&] (zb::Pattern& p) { bd (p).velocity[0] = 100; } },
        { "more than 32 pairs", line ({ "bd", "16", "0", std::string (64, '0') + "7f" }), [] (zb::Pattern&) {} },
        { "locked", line ({ "bd", "16", "1", silentHex }), [&] (zb::Pattern& p) { bd (p).locked = true; } },
        { "lock other than 1", line ({ "bd", "16", "01", silentHex }), [] (zb::Pattern&) {} },
        { "detail step 40", line ({ "bd", "16", "0", silentHex, "x40.50.0.0.0.0" }), [] (zb::Pattern&) {} },
        { "detail step -1", line ({ "bd", "16", "0", silentHex, "x-1.50.0.0.0.0" }), [] (zb::Pattern&) {} },
        { "detail clamped", line ({ "bd", "16", "0", silentHex, "x5.150.20.-80.30.-200" }),
          [&] (zb::Pattern& p) { bd (p).steps[5] = { 100, 15, -50, 24, -100 }; } },
        { "detail too short", line ({ "bd", "16", "0", silentHex, "x5.50.0.0.0/6.50.0.0.0.0" }),
          [&] (zb::Pattern& p) { bd (p).steps[6].chance = 50; } },
        { "detail with extra numbers", line ({ "bd", "16", "0", silentHex, "x5.50.1.2.3.4.99" }),
          [&] (zb::Pattern& p) { bd (p).steps[5] = { 50, 1, 2, 3, 4 }; } },
        { "detail malformed numbers", line ({ "bd", "16", "0", silentHex, "x2.abc.3.4x.5.6" }),
          [&] (zb::Pattern& p) { bd (p).steps[2] = { 0, 3, 4, 5, 6 }; } },
        { "detail huge numbers", line ({ "bd", "16", "0", silentHex, "x1.99999999999999999999.99999999999999999999.-99999999999999999999.0.0" }),
          [&] (zb::Pattern& p) { bd (p).steps[1] = { 100, 15, -50, 0, 0 }; } },
        { "fifth field without x", line ({ "bd", "16", "0", silentHex, "5.50.0.0.0.0" }), [&] (zb::Pattern&) {} },
        { "unknown lane", line ({ "zz", "16", "1", hex6464 }), [] (zb::Pattern&) {} },
        { "upper-case prefix", line ({ "BD", "12", "1", hex6464 }), [] (zb::Pattern&) {} },
        { "three fields", line ({ "bd", "12", "1" }), [] (zb::Pattern&) {} },
        { "double space", "bd  12 1 " + juce::String (silentHex),
          [&] (zb::Pattern& p) { bd (p).length = 1; } },
        { "spaces and tabs around", "  \t" + line ({ "bd", "12", "0", hex6464 }) + " \t ",
          [&] (zb::Pattern& p) { bd (p).length = 12; bd (p).velocity[0] = bd (p).velocity[1] = 100; } },
        { "CR and CRLF line breaks", line ({ "bd", "12", "0", silentHex }) + "\r" + line ({ "sd", "3", "0", silentHex }) + "\r\nfeel 2",
          [&] (zb::Pattern& p) { bd (p).length = 12; p.lanes[zb::SD].length = 3; p.feel = 2; } },
        { "later line overwrites what it sets", line ({ "bd", "12", "1", hex6464, "x0.50.0.0.0.0" }) + "\n" + line ({ "bd", "8", "0", "00" }),
          [&] (zb::Pattern& p) { bd (p).length = 8; bd (p).velocity[1] = 100; bd (p).steps[0].chance = 50; } },
        { "feel huge", line ({ "sd", "16", "0", silentHex }) + "\nfeel 99999999999", [] (zb::Pattern& p) { p.feel = INT32_MAX; } },
        { "feel with three fields", line ({ "sd", "16", "0", silentHex }) + "\nfeel 3 4", [] (zb::Pattern&) {} },
    };

    // Each case starts from a default pattern and applies its expected differences; on failure
    // both texts are printed.
    for (const auto& c : cases)
    {
        zb::Pattern expected;
        c.expect (expected);
        const auto read = zb::patternFromText (c.text);
        EXPECT_TRUE (read == expected) << c.what << "\nread:\n" << zb::patternToText (read) << "\nexpected:\n" << zb::patternToText (expected);
    }
}

TEST (ChainText, ReadsOnlyPatternNumbersOneToSixteen)
{
    struct Case
    {
        const char* text;
        std::vector<int> slots;
    };

    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += std::to_string (i % 16 + 1) + " ";

    std::vector<int> firstThirtyTwo;
    for (int i = 0; i < 32; ++i)
        firstThirtyTwo.push_back (i % 16);

    const Case cases[] {
        { "3 0 17 2", { 2, 1 } },
        { "", {} },
        { "16 1", { 15, 0 } },
        { "3abc 5", { 2, 4 } },
        { "-3 4", { 3 } },
        { "x 4", { 3 } },
        { "99999999999 1", { 0 } },
        { "4294967299 1", { 0 } },  // would wrap to 3 in 32 bits
        { "1  2", { 0, 1 } },
        { forty.c_str(), firstThirtyTwo },
    };

    for (const auto& c : cases)
    {
        std::array<int, zb::maxChainLength> chain;
        // Filling with -7 proves that chainFromText writes 0 to every entry past the returned
        // length.
        chain.fill (-7);
        const int length = zb::chainFromText (c.text, chain);
        EXPECT_EQ (std::vector<int> (chain.begin(), chain.begin() + length), c.slots) << c.text;
        for (int i = length; i < zb::maxChainLength; ++i)
            EXPECT_EQ (chain[(size_t) i], 0) << c.text;
    }
}

TEST (ChainText, WritesOneBasedNumbersAndRoundTrips)
{
    const std::array<int, zb::maxChainLength> chain { 2, 1, 15, 0 };
    EXPECT_EQ (zb::chainToText (chain.data(), 4), "3 2 16 1");
    EXPECT_EQ (zb::chainToText (chain.data(), 0), "");
    // A length of 99 is clamped to 32: four set entries, then 28 zero entries written as " 1".
    EXPECT_EQ (zb::chainToText (chain.data(), 99), "3 2 16 1" + juce::String::repeatedString (" 1", 28));

    std::array<int, zb::maxChainLength> back {};
    ASSERT_EQ (zb::chainFromText (zb::chainToText (chain.data(), 4), back), 4);
    EXPECT_EQ (back, chain);
}
