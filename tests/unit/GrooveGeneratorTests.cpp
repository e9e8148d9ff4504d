/*
 * Tests the groove side of the machine: the hash finaliser, the feel table, fill velocities, and
 * the generator's generate, generateLane, mutate and sprinkle. Small helpers build settings,
 * reduce a pattern to one 64-bit fingerprint, count notes within a lane's length, and turn the
 * first bar of a lane or a variant string into a 16-bit onset mask, so a generated lane can be
 * matched against the variant it came from. Each test builds its own patterns and seeds, so none
 * depends on another's state; the golden fingerprints and the draw-count tests pin the exact order
 * in which random numbers are taken.
 */
#include "groove/FeelLibrary.h"
#include "groove/FillPhrases.h"
#include "groove/GrooveGenerator.h"
#include "groove/Hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

using namespace zb;

namespace
{
// Sets only these five fields and leaves every other GeneratorSettings field at its default; a
// feel of -1 is the case the tests use for a feel drawn by weight rather than forced.
GeneratorSettings makeSettings (int feel, float density, float variation, int bars = 1, bool poly = false)
{
    GeneratorSettings s;
    s.feel = feel;
    s.density = density;
    s.variation = variation;
    s.bars = bars;
    s.poly = poly;
    return s;
}

// FNV-1a over every field of a pattern, field by field so padding never counts.
std::uint64_t fingerprint (const Pattern& p)
{
    // The running hash begins at a fixed 64-bit offset basis, and every value below is folded into
    // it one at a time, so the order of the add calls is part of every recorded golden
    // fingerprint.
    std::uint64_t h = 1469598103934665603ull;
    auto add = [&h] (int value)
    {
        // The int goes through uint32 before widening, so a negative value such as a nudge of -12
        // enters as 0xfffffff4 and is not sign-extended to 64 bits.
        h ^= (std::uint64_t) (std::uint32_t) value;
        // Xor first and multiply second is the FNV-1a order; swapping the two lines would change
        // every golden value.
        h *= 1099511628211ull;
    };

    // The feel is hashed too, so two patterns that differ only in whether they carry a feel get
    // different fingerprints.
    add (p.feel);
    for (const auto& lane : p.lanes)
    {
        add (lane.length);
        add (lane.locked ? 1 : 0);
        // Runs over all maxSteps steps, not just the lane's length, so notes and step settings
        // past the length still change the fingerprint.
        for (int i = 0; i < maxSteps; ++i)
        {
            const auto& s = lane.steps[(size_t) i];
            add (lane.velocity[(size_t) i]);
            add (s.chance); add (s.condition); add (s.nudge); add (s.tune); add (s.decay);
        }
    }
    return h;
}

// Steps at or past the lane's length are not counted, because they do not sound; the mutate test
// uses this to check that notes move but are never added or removed.
int notesWithinLength (const Lane& lane)
{
    int n = 0;
    // For handMadeLane, length 7 with hits at 0, 2, 3, 6, 9, 20 and 31, this counts 4.
    for (int i = 0; i < lane.length; ++i)
        n += lane.velocity[(size_t) i] != 0 ? 1 : 0;
    return n;
}

// Bit i set when step i of the first bar is on.
unsigned onsetOfSteps (const Lane& lane)
{
    // Looks only at the first 16 steps whatever the length; hits on steps 0 and 4 give 0x11.
    unsigned bits = 0;
    for (int i = 0; i < 16; ++i)
        if (lane.velocity[(size_t) i] != 0)
            bits |= 1u << i;
    return bits;
}

// Any character other than '.' counts as an onset, so accented, plain, ghost and other marks all
// match an onset; the string needs at least 16 characters, which the feel table test asserts.
unsigned onsetOfVariant (const char* variant)
{
    unsigned bits = 0;
    for (int i = 0; i < 16; ++i)
        if (variant[i] != '.')
            bits |= 1u << i;
    return bits;
}

// A lane with a shape the generator would never make, and step settings on it.
Lane handMadeLane (bool locked)
{
    // Length 7 with notes at 9, 20 and 31 beyond it is a shape the tests treat as hand-made, so a
    // locked copy must come back unchanged, including what lies past its length.
    Lane lane;
    lane.length = 7;
    lane.locked = locked;
    for (int i : { 0, 2, 3, 6, 9, 20, 31 })
        lane.velocity[(size_t) i] = (std::uint8_t) (40 + i);
    // One step setting on a note inside the length and one on a note past it, so a lock has to
    // keep both kinds.
    lane.steps[2] = Step { 40, oneOfFour, -12, 5, -30 };
    lane.steps[31] = Step { 0, fillOnly, 50, -24, 100 };
    return lane;
}

// A busy pattern of one's own (no feel) with the backbone in place.
Pattern ownPattern()
{
    Pattern p;
    const char* rows[numSounds] = {
        "x..xx.x.x..xx..x", // BD
        "....x..x.x..x.xx", // SD
        "x.x...x...x...xx", // LT
        "..x.x..x........", // MT
        "xxx.............", // HT
        "...x..x..x..x..x", // RS
        "....x.x.x...x..x", // CP
        "xxxxxxxxxxxxxxxx", // CH
        "..x.x.x..xx...x.", // OH
        "x...............", // CY
        "x.x.x.x.x.x.x.x.", // RD
    };
    // Velocities cycle by (step + lane) % 8, so one step gets different velocities in different
    // lanes: BD step 0 gets 127, SD step 4 gets 114.
    const int velocities[] = { 127, 100, 90, 58, 72, 114, 115, 71 };
    for (int l = 0; l < numSounds; ++l)
        for (int i = 0; i < 16; ++i)
            if (rows[l][i] != '.')
                p.lanes[(size_t) l].velocity[(size_t) i] = (std::uint8_t) velocities[(i + l) % 8];

    // The rim shot row has hits at 3, 6, 9, 12 and 15, so length 12 leaves 12 and 15 past the end,
    // where mutate must not touch them.
    p.lanes[RS].length = 12;
    p.lanes[LT].steps[6] = Step { 60, twoOfTwo, 10, 3, 20 };
    // A 32-step ride with one extra hit in bar two at step 17, so a second bar is present as well.
    p.lanes[RD].length = 32;
    p.lanes[RD].velocity[17] = 100;
    return p;
}

// Steps mutate must leave in place: BD on every quarter (0, 4, 8, ...), CP on 4, 12, 20 and 28, OH
// on the off-beat eighths 2, 6, 10 and 14.
bool isBackbone (int voice, int step)
{
    return (voice == BD && step % 4 == 0) || (voice == CP && step % 8 == 4) || (voice == OH && step % 4 == 2);
}
} // namespace

TEST (Hash, Fmix32IsTheMurmur3Finaliser)
{
    EXPECT_EQ (fmix32 (0u), 0u);
    EXPECT_EQ (fmix32 (1u), 0x514e28b7u);
    EXPECT_EQ (fmix32 (0xffffffffu), 0x81f16f39u);
}

// Pins the feel table: nine feels in a fixed order, each variant a 16-character pattern, plus spot
// values of swing, weight, level and plays.
TEST (FeelLibrary, NineFeelsInIndexOrder)
{
    const char* names[] = { "Classic House", "Deep House", "Garage Shuffle", "Minimal", "Detroit Techno",
                            "Berlin Techno", "Acid Jack", "Afro House", "Electro Break" };
    ASSERT_EQ (feelCount(), 9);
    ASSERT_EQ ((int) byFeel.size(), feelCount());

    float totalWeight = 0.0f;
    for (int f = 0; f < feelCount(); ++f)
    {
        const auto& feel = feels()[(size_t) f];
        EXPECT_EQ (feel.name, names[f]);
        EXPECT_LE (feel.swingMin, feel.swingMax);
        totalWeight += feel.weight;

        for (int l = 0; l < numSounds; ++l)
            for (const char* v : feel.variants[(size_t) l])
            {
                ASSERT_EQ (std::strlen (v), 16u) << feel.name << " lane " << l;
                EXPECT_EQ (std::strspn (v, "Xxog."), 16u) << v;
            }
    }
    // The weights are not normalised; their sum is fixed at 8.85, so changing one weight shifts
    // every drawn feel.
    EXPECT_NEAR (totalWeight, 8.85f, 1e-5f);
    // Valid feels run 0 to 8; -1, which the settings use for a drawn feel, is not itself a valid
    // feel.
    EXPECT_FALSE (isValidFeel (-1));
    EXPECT_FALSE (isValidFeel (9));

    // Spot checks across the table.
    EXPECT_EQ (feels()[0].swingMin, 54.0f);
    EXPECT_EQ (feels()[2].swingMax, 65.5f);
    EXPECT_EQ (feels()[8].weight, 0.35f);
    EXPECT_EQ (feels()[1].level, 0.9f);
    EXPECT_FALSE (feels()[2].kickPickups);
    EXPECT_FALSE (feels()[8].kickPickups);
    EXPECT_TRUE (feels()[7].kickPickups);
    EXPECT_EQ (feels()[0].plays[HT], 0.15f);
    EXPECT_EQ (feels()[3].variants[RS].size(), 5u);
    EXPECT_STREQ (feels()[3].variants[RS][4], "x..x..x..x..x..x");
    EXPECT_STREQ (feels()[7].variants[HT][0], "...x...x...x..xx");
    EXPECT_TRUE (feels()[1].variants[SD].empty());
    EXPECT_TRUE (feels()[2].variants[RD].empty());

    // The lengths a poly lane may take: all differ from 16 and 32, which the two-bar test uses to
    // tell poly lanes apart.
    EXPECT_EQ (polyLengths, (std::array<int, 7> { 3, 5, 6, 7, 9, 10, 12 }));
}

TEST (FillPhrases, VelocityComesFromThePhraseOfFeelAndBar)
{
    struct Case { int voice; std::int64_t step; int feel; int expected; };
    // Steps count 16 to a bar from step 0, so step 16 + 15 lies in bar 1 and step -16 + 4 in bar
    // -1; the phrase is picked from the feel and the bar's parity, and a feel of -1 or 99 falls
    // back to the no-feel phrases.
    const Case cases[] = {
        { CP, 4, 0, 96 },        // Classic House, even bar: phrase 2
        { OH, 14, 0, 96 },
        { SD, 16 + 15, 0, 124 }, // odd bar: phrase 0
        { CP, 16 + 4, 0, 0 },
        { HT, 8, 4, 100 },       // Detroit Techno, even bar: phrase 1
        { BD, 16 + 13, 4, 112 }, // odd bar: phrase 3
        { RS, 32 + 2, 7, 90 },   // Afro House, bar 2 is even: phrase 4
        { SD, 0, -1, 62 },       // no feel: phrase 0, then 1
        { LT, 16 + 15, 99, 124 },
        { SD, -16 + 4, -1, 70 }, // bar -1 is odd: phrase 1
        { BD, 3, 5, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fillVelocity (c.voice, c.step, c.feel), c.expected) << c.voice << " " << c.step << " " << c.feel;

    // Five phrases, and fillPhraseFor maps feel 2 to phrase 0 on bar 0 and to phrase 2 on bar 1.
    ASSERT_EQ (fillPhrases().size(), 5u);
    EXPECT_EQ (fillPhrases()[1].size(), 9u);
    EXPECT_EQ (fillPhraseFor (2, 0), 0);
    EXPECT_EQ (fillPhraseFor (2, 1), 2);
}

TEST (GrooveGenerator, SameInputsGiveTheSamePattern)
{
    for (unsigned seed : { 0u, 1u, 0xdeadbeefu })
    {
        const auto s = makeSettings (-1, 0.7f, 0.6f, 2, true);
        const auto a = generate (s, Pattern {}, seed);
        EXPECT_EQ (a, generate (s, Pattern {}, seed));
        EXPECT_EQ (mutate (a, s, seed), mutate (a, s, seed));
        EXPECT_EQ (generateLane (CH, s, seed), generateLane (CH, s, seed));
        // The next seed must give a different pattern, so the seed really reaches the draws.
        EXPECT_NE (a, generate (s, Pattern {}, seed + 1));
    }
}

// Fingerprints recorded after checking the draw order against a separate re-implementation over
// thousands of seeds. A change here means the same seed now gives a different groove than before.
TEST (GrooveGenerator, GoldenFingerprints)
{
    // One fingerprint each for the generated pattern, for mutate on it, and for mutate on the same
    // pattern with its feel removed.
    struct Case { unsigned seed; int feel; float density, variation; int bars; bool poly;
                  std::uint64_t generated, mutatedGenerated, mutatedOwn; };
    const Case cases[] = {
        { 1u, -1, 0.55f, 0.4f, 1, false, 0x4b24d14c13dea576ull, 0xd0b48cd96118e85eull, 0xc4977fcdc771245bull },
        { 0x9e3779b9u, 0, 1.0f, 1.0f, 2, true, 0x1fa399cdca45c033ull, 0xcecde98ab5deebb8ull, 0x028b2ea7a28fdb5full },
        { 424242u, 7, 0.25f, 0.8f, 2, false, 0x26cc1dcc05f29d96ull, 0x3c55fadcc8eec25cull, 0x3c645cb973624199ull },
        { 0xcafef00du, -1, 0.0f, 0.0f, 1, true, 0x4d931f3dc0644a46ull, 0x40993c99a1802700ull, 0x6fcf7b338596bfeeull },
    };
    for (const auto& c : cases)
    {
        const auto s = makeSettings (c.feel, c.density, c.variation, c.bars, c.poly);
        const auto generated = generate (s, Pattern {}, c.seed);
        auto own = generated;
        // With the feel set to -1 mutate takes its own-pattern path, the one that only moves
        // existing notes, so both mutate paths are pinned.
        own.feel = -1;
        EXPECT_EQ (fingerprint (generated), c.generated) << c.seed;
        // The mutate seeds are derived in unsigned arithmetic, so they wrap for the large seeds
        // rather than overflow.
        EXPECT_EQ (fingerprint (mutate (generated, s, c.seed * 7u + 1u)), c.mutatedGenerated) << c.seed;
        EXPECT_EQ (fingerprint (mutate (own, s, c.seed * 13u + 5u)), c.mutatedOwn) << c.seed;
    }
}

TEST (GrooveGenerator, ForcedFeelIgnoresTheWeights)
{
    for (int f = 0; f < feelCount(); ++f)
        for (unsigned seed = 0; seed < 40; ++seed)
        {
            const auto s = makeSettings (f, 0.55f, 0.4f);
            // A forced feel must come back unchanged from feelFor and from generate for every
            // seed, whatever its weight.
            EXPECT_EQ (feelFor (s, seed), f);
            EXPECT_EQ (generate (s, Pattern {}, seed).feel, f);
        }
}

TEST (GrooveGenerator, DrawnFeelFollowsTheWeights)
{
    std::array<int, 9> counts {};
    for (unsigned seed = 0; seed < 20000; ++seed)
    {
        const auto s = makeSettings (-1, 0.55f, 0.4f);
        const int f = feelFor (s, seed);
        ASSERT_TRUE (isValidFeel (f));
        ++counts[(size_t) f];
        // Only the first 50 seeds run a full generate, enough to show generate uses the same draw
        // as feelFor while keeping the loop cheap.
        if (seed < 50)
        {
            EXPECT_EQ (generate (s, Pattern {}, seed).feel, f);
        }
    }
    for (int c : counts)
        EXPECT_GT (c, 0);
    // Classic House against Electro Break, whose weight is 0.35; the window around their weight
    // ratio leaves room for sampling spread over 20000 draws.
    const double ratio = (double) counts[0] / counts[8];
    EXPECT_GT (ratio, 3.4);
    EXPECT_LT (ratio, 4.8);
}

TEST (GrooveGenerator, LanesWithoutVariantsStayEmpty)
{
    for (int f = 0; f < feelCount(); ++f)
        for (int bars : { 1, 2 })
            for (unsigned seed = 0; seed < 20; ++seed)
            {
                // The busiest settings, density and variation at 1, two bars and poly, must still
                // leave a lane without variants at the default Lane.
                const auto p = generate (makeSettings (f, 1.0f, 1.0f, bars, true), Pattern {}, seed);
                for (int l = 0; l < numSounds; ++l)
                    if (feels()[(size_t) f].variants[(size_t) l].empty())
                    {
                        EXPECT_EQ (p.lanes[(size_t) l], Lane {}) << "feel " << f << " lane " << l;
                    }
            }
}

// Without variation there are no ghosts and no velocity spread big enough to silence a hit, so a
// lane's first bar shows exactly which variant was chosen.
TEST (GrooveGenerator, DensityExtremesChooseSparseOrDenseVariants)
{
    for (float density : { 0.0f, 1.0f })
        for (int f = 0; f < feelCount(); ++f)
            for (int l = 0; l < numSounds; ++l)
            {
                const auto& variants = feels()[(size_t) f].variants[(size_t) l];
                const int n = (int) variants.size();
                if (n < 2)
                    continue;

                // Density 0 may choose only variants 0 and 1, density 1 only the last two: with
                // five variants that is 3 and 4.
                const int lowest = density == 0.0f ? 0 : n - 2;
                std::set<int> seen;
                for (unsigned seed = 0; seed < 60; ++seed)
                {
                    const auto lane = generateLane (l, makeSettings (f, density, 0.0f), seed);
                    // A lane that did not play this time has no notes to match and is skipped.
                    if (! lane.hasNotes())
                        continue;

                    const auto onset = onsetOfSteps (lane);
                    bool matched = false;
                    for (int k = lowest; k <= lowest + 1; ++k)
                        if (onset == onsetOfVariant (variants[(size_t) k]))
                        {
                            matched = true;
                            seen.insert (k);
                        }
                    EXPECT_TRUE (matched) << "feel " << f << " lane " << l << " density " << density << " seed " << seed;
                }

                // Both of the two allowed variants turn up for the lanes that always play.
                if (l == BD || l == CH)
                {
                    EXPECT_EQ (seen.size(), 2u) << "feel " << f << " lane " << l;
                }
            }
}

TEST (GrooveGenerator, GenerateLaneIsWhatGenerateUsesAndComesUnlocked)
{
    auto s = makeSettings (-1, 0.6f, 0.5f, 1, true);
    for (unsigned seed = 0; seed < 30; ++seed)
    {
        const auto p = generate (s, Pattern {}, seed);
        auto withFeel = s;
        withFeel.feel = p.feel;
        for (int l = 0; l < numSounds; ++l)
        {
            const auto lane = generateLane (l, withFeel, seed);
            EXPECT_FALSE (lane.locked);
            // generateLane with the pattern's own feel must rebuild each lane exactly, so generate
            // takes no draws across lanes that generateLane would not.
            EXPECT_EQ (lane, p.lanes[(size_t) l]);
        }
    }
    // Sound numbers outside the table give an empty default Lane.
    EXPECT_EQ (generateLane (11, s, 5u), Lane {});
    EXPECT_EQ (generateLane (-1, s, 5u), Lane {});
}

TEST (GrooveGenerator, LockedLanesSurviveGenerateAndMutateBitForBit)
{
    auto current = generate (makeSettings (0, 0.5f, 0.5f, 2), Pattern {}, 77u);
    current.lanes[MT] = handMadeLane (true);
    current.lanes[BD].locked = true;
    // A locked generated kick with one added step setting, checked alongside the hand-made tom and
    // the 32-step snare.
    current.lanes[BD].steps[5] = Step { 10, notFirst, 3, 0, 0 };
    // A 32-step snare that the bar-2 ending would otherwise write over.
    current.lanes[SD] = Lane {};
    current.lanes[SD].length = 32;
    current.lanes[SD].locked = true;
    current.lanes[SD].velocity[4] = 100;
    current.lanes[SD].velocity[29] = 33;
    current.lanes[SD].steps[29] = Step { 100, always, -50, 0, 0 };

    for (unsigned seed = 0; seed < 60; ++seed)
        for (int bars : { 1, 2 })
        {
            // Mixes settings by seed: every third seed draws its feel, the rest force feel seed %
            // 9, and poly is on for even seeds.
            const auto s = makeSettings (seed % 3 == 0 ? -1 : (int) seed % 9, 1.0f, 1.0f, bars, seed % 2 == 0);
            const auto generated = generate (s, current, seed);
            auto own = current;
            own.feel = -1;
            for (int l : { BD, SD, MT })
                EXPECT_EQ (generated.lanes[(size_t) l], current.lanes[(size_t) l]) << seed;

            const auto mutatedGenerated = mutate (current, s, seed);
            const auto mutatedOwn = mutate (own, s, seed);
            for (int l : { BD, SD, MT })
            {
                EXPECT_EQ (mutatedGenerated.lanes[(size_t) l], current.lanes[(size_t) l]) << seed;
                EXPECT_EQ (mutatedOwn.lanes[(size_t) l], current.lanes[(size_t) l]) << seed;
            }
        }
}

TEST (GrooveGenerator, TwoBarsWithPolyGiveOddLengthsAndTheEndingTouchesOnly32StepLanes)
{
    const std::set<int> odd (polyLengths.begin(), polyLengths.end());
    int polyToms = 0, snareRolls = 0;

    for (unsigned seed = 0; seed < 400; ++seed)
    {
        const auto p = generate (makeSettings (seed % 2 == 0 ? 7 : 2, 1.0f, 1.0f, 2, true), Pattern {}, seed);
        for (int l = 0; l < numSounds; ++l)
        {
            const auto& lane = p.lanes[(size_t) l];
            // A lane still at 16 steps is one that did not play, and it must be the default Lane
            // with nothing written by the ending.
            if (lane.length == 16)
            {
                // A lane that does not play stays a plain 16-step lane, even where the ending
                // would have written into it.
                EXPECT_EQ (lane, Lane {}) << seed << " lane " << l;
            }
            else if (odd.count (lane.length) != 0)
            {
                // Only these six lanes may take a poly length, and nothing may stand past that
                // length.
                EXPECT_TRUE (l == LT || l == MT || l == HT || l == RS || l == RD || l == CH) << l;
                for (int i = lane.length; i < maxSteps; ++i)
                    EXPECT_EQ (lane.velocity[(size_t) i], 0) << seed << " lane " << l << " step " << i;
                if (l == LT || l == MT || l == HT)
                    ++polyToms;
            }
            else
            {
                EXPECT_EQ (lane.length, 32) << seed << " lane " << l;
            }
        }

        // The cymbal never gets notes in bar two.
        for (int i = 16; i < maxSteps; ++i)
            EXPECT_EQ (p.lanes[CY].velocity[(size_t) i], 0);

        const auto& sd = p.lanes[SD].velocity;
        // The rising run 70, 86, 102, 118 on the last four snare steps is the bar-two roll; it
        // must turn up in more than 10 of the 400 patterns.
        if (sd[28] == 70 && sd[29] == 86 && sd[30] == 102 && sd[31] == 118)
            ++snareRolls;
    }
    EXPECT_GT (polyToms, 50);
    EXPECT_GT (snareRolls, 10);
}

TEST (GrooveGenerator, MutateOnAnOwnPatternNeverAddsNotesAndKeepsTheBackbone)
{
    const auto source = ownPattern();
    int changedPatterns = 0;

    for (float variation : { 0.0f, 0.4f, 0.7f, 1.0f })
        for (unsigned seed = 0; seed < 150; ++seed)
        {
            const auto result = mutate (source, makeSettings (-1, 0.5f, variation), seed);
            changedPatterns += result != source ? 1 : 0;
            EXPECT_EQ (result.feel, -1);

            for (int l = 0; l < numSounds; ++l)
            {
                const auto& before = source.lanes[(size_t) l];
                const auto& after = result.lanes[(size_t) l];
                EXPECT_EQ (after.length, before.length);
                EXPECT_EQ (after.locked, before.locked);
                EXPECT_EQ (after.steps, before.steps);
                // Mutate may move notes within the length but never change how many there are.
                EXPECT_EQ (notesWithinLength (after), notesWithinLength (before)) << seed << " lane " << l;

                for (int i = 0; i < maxSteps; ++i)
                {
                    // Steps past the length and backbone steps keep their exact velocity.
                    if (i >= before.length || isBackbone (l, i))
                    {
                        EXPECT_EQ (after.velocity[(size_t) i], before.velocity[(size_t) i]) << seed << " lane " << l << " step " << i;
                    }
                }
            }
        }
    // Of the 600 runs, more than 400 must change something, so the checks above are not passed by
    // a mutate that does nothing.
    EXPECT_GT (changedPatterns, 400);
}

TEST (GrooveGenerator, MutateOnAGeneratedPatternRerollsFromItsFeel)
{
    int changedPatterns = 0;
    for (unsigned seed = 0; seed < 100; ++seed)
    {
        const auto s = makeSettings ((int) seed % 9, 0.5f, 0.8f, 1 + (int) seed % 2);
        const auto source = generate (s, Pattern {}, seed);
        // The mutate seed differs from the generate seed, so the reroll is not the same draw
        // again.
        const auto result = mutate (source, s, seed ^ 0x5555u);
        changedPatterns += result != source ? 1 : 0;

        EXPECT_EQ (result.feel, source.feel);
        // Clap and cymbal lanes come back untouched from mutate on a generated pattern.
        EXPECT_EQ (result.lanes[CP], source.lanes[CP]);
        EXPECT_EQ (result.lanes[CY], source.lanes[CY]);
        for (int l = 0; l < numSounds; ++l)
        {
            EXPECT_EQ (result.lanes[(size_t) l].length, source.lanes[(size_t) l].length);
            EXPECT_EQ (result.lanes[(size_t) l].steps, source.lanes[(size_t) l].steps);
            if (! source.lanes[(size_t) l].hasNotes())
            {
                EXPECT_EQ (result.lanes[(size_t) l], source.lanes[(size_t) l]);
            }
        }
    }
    EXPECT_GT (changedPatterns, 80);
}

TEST (GrooveGenerator, SprinkleNeverHitsDownbeatsNorAnEmptyBar)
{
    // Feel 0 is the one with kick pickups and snare variants, so both ghost rules get exercised.
    const auto& feel = feels()[0]; // with kick pickups and snare variants
    auto settings = makeSettings (0, 0.5f, 1.0f);

    for (int voice = 0; voice < numSounds; ++voice)
        for (int offset : { 0, 16 })
            for (unsigned seed = 0; seed < 300; ++seed)
            {
                Lane lane;
                // One hit on the bar's downbeat keeps the bar from counting as empty.
                lane.velocity[(size_t) offset] = 100;
                // Small consecutive seeds go through fmix32 first so the Random streams do not
                // start close together.
                juce::Random random ((juce::int64) fmix32 (seed));
                sprinkle (lane, voice, feel, settings, random, offset);

                for (int i = 0; i < maxSteps; ++i)
                {
                    const int v = lane.velocity[(size_t) i];
                    if (i == offset || v == 0)
                        continue;
                    // Ghosts may land only inside the 16 steps starting at the offset, never on a
                    // quarter; kick pickups sit on 7, 11 or 15 with velocity 52 to 65, other
                    // ghosts at 46 to 61.
                    ASSERT_TRUE (i >= offset && i < offset + 16) << i;
                    const int inBar = i - offset;
                    ASSERT_NE (inBar % 4, 0) << "voice " << voice << " step " << i;
                    if (voice == BD)
                    {
                        EXPECT_TRUE (inBar == 7 || inBar == 11 || inBar == 15) << inBar;
                        EXPECT_TRUE (v >= 52 && v <= 65) << v;
                    }
                    else
                    {
                        EXPECT_TRUE (voice == SD || voice == LT || voice == MT || voice == HT || voice == RS || voice == CH) << voice;
                        EXPECT_TRUE (v >= 46 && v <= 61) << v;
                    }
                }
            }

    // An empty bar gets nothing and takes no draws.
    Lane empty;
    // A hit in bar one only, so the bar sprinkled at offset 16 is empty.
    empty.velocity[3] = 90; // a hit in the other bar
    juce::Random random (42), untouched (42);
    sprinkle (empty, CH, feel, settings, random, 16);
    EXPECT_EQ (empty.velocity[3], 90);
    for (int i = 16; i < maxSteps; ++i)
        EXPECT_EQ (empty.velocity[(size_t) i], 0);
    // Equal next values from two generators seeded alike show that sprinkle took no draws.
    EXPECT_EQ (random.nextInt(), untouched.nextInt());
}

// Lanes that never get ghosts still take their draws, one per empty off-beat.
TEST (GrooveGenerator, SprinkleDrawsEvenWhenGhostsCannotHappen)
{
    // Clap hits on 4 and 6: of the 12 off-quarter steps in the bar, 6 is taken, leaving 11 empty
    // off-beats.
    Lane lane;
    lane.velocity[4] = 100;
    lane.velocity[6] = 100;
    juce::Random random (7), expected (7);
    sprinkle (lane, CP, feels()[0], makeSettings (0, 0.5f, 1.0f), random, 0);
    // One float drawn per empty off-beat, 11 in all, even though a clap never gets a ghost.
    for (int i = 0; i < 11; ++i)
        expected.nextFloat();
    EXPECT_EQ (random.nextInt(), expected.nextInt());
}
