// What the drum voice sounds like, measured on rendered audio: clicks where playback ends or gives up
// its place, zipper noise under automation, and how alike every sound is at every rate.

#include <gtest/gtest.h>

#include "EveryCircuit.h"
#include "SpectrumTesting.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "engine/core/PatternModel.h"
#include "sound/DecayRanges.h"
#include "sound/DrumVoice.h"
#include "engine/core/VoiceTypes.h"

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

zb::SamplePtr sampleOf (int length, double rate, const std::function<float (double)>& value)
{
    zb::SamplePtr s = new zb::SampleData();
    s->audio.setSize (1, length);
    for (int i = 0; i < length; ++i)
        s->audio.setSample (0, i, value (i / rate));
    s->sampleRate = rate;
    return s;
}

// A low tone that starts at a zero crossing: anything above 3 kHz in its output is a click.
zb::SamplePtr lowTone (double rate, double seconds)
{
    return sampleOf ((int) (seconds * rate), rate, [] (double t) { return (float) (0.5 * std::sin (twoPi * 200.0 * t)); });
}

zb::VoiceParams sampleParams()
{
    zb::VoiceParams p;
    p.pitchLfo = 0.0f;
    p.filterLfo = 0.0f;
    p.drive = 0.0f;
    p.useSample = true;
    p.sampleDecay = 1.0f; // as loading a sample sets it: to the end at full level
    return p;
}

struct Render
{
    std::vector<float> left, right;
};

// Renders the voice in blocks, with a chance to act before each block.
Render renderBlocks (zb::DrumVoice& v, int total, int block, const std::function<void (int start)>& beforeBlock)
{
    Render r;
    r.left.assign ((size_t) total, 0.0f);
    r.right.assign ((size_t) total, 0.0f);
    std::vector<float> echo ((size_t) block), space ((size_t) block);
    for (int start = 0; start < total; start += block)
    {
        beforeBlock (start);
        const int n = std::min (block, total - start);
        v.render (r.left.data() + start, r.right.data() + start, echo.data(), space.data(), n);
    }
    return r;
}

// The peak above 3 kHz within 5 ms of `at`, against the peak of the whole output, in dB.
double clickDecibels (const std::vector<float>& out, double rate, int at)
{
    std::vector<float> high (out);
    for (int pass = 0; pass < 2; ++pass)
    {
        juce::IIRFilter filter;
        filter.setCoefficients (juce::IIRCoefficients::makeHighPass (rate, 3000.0, 0.7071));
        filter.processSamples (high.data(), (int) high.size());
    }
    const int reach = (int) (0.005 * rate);
    float peak = 0.0f, click = 0.0f;
    for (size_t i = 0; i < out.size(); ++i)
    {
        peak = std::max (peak, std::abs (out[i]));
        if ((int) i >= at - reach && (int) i <= at + reach)
            click = std::max (click, std::abs (high[i]));
    }
    return 20.0 * std::log10 (std::max (click, 1.0e-12f) / peak);
}
} // namespace

//==============================================================================
// Reversed playback that stops inside a sample, and a hit that must give up its place to a third one
// within 4 ms, fade out like a retriggered hit instead of cutting: little above 3 kHz at that moment.
TEST (VoiceClicks, StartsEndsAndHandOversFade)
{
    const double rate = 48000.0;
    const auto tone = lowTone (rate, 1.0);
    const int ms = (int) (0.001 * rate);

    struct Case
    {
        const char* what;
        bool reverse;
        float sampleStart;
        std::vector<int> triggers; // sample positions
        double limit;              // dB
    };
    // The 4 ms fade of a retriggered hit measures about -40 dB here, a hit cut dead about -10 dB.
    const Case cases[] = {
        { "a retriggered hit", false, 0.0f, { 0, 10 * ms }, -38.0 },
        { "reversed end at the start offset", true, 0.5f, { 0 }, -45.0 },
        // The third hit's own start comes at the same moment as the hand-over.
        { "three hits within 4 ms", false, 0.0f, { 0, ms, 2 * ms }, -35.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        zb::DrumVoice v;
        v.prepare (zb::SD, rate, 77u);
        auto p = sampleParams();
        p.reverse = c.reverse;
        p.sampleStart = c.sampleStart;
        v.setParameters (p);

        // Triggered between one-sample blocks where they fall, as the processor does.
        const int total = (int) (1.2 * rate);
        std::size_t next = 0;
        double offset = 0.0;
        auto out = renderBlocks (v, total, 1, [&] (int start)
        {
            while (next < c.triggers.size() && c.triggers[next] == start)
            {
                v.trigger (1.0f, 0.0f, p, tone);
                offset = v.newestHit().startOffset;
                ++next;
            }
        });

        // The moment to listen at: the start, the reversed end, or the third trigger.
        int at = c.triggers.back();
        if (c.reverse)
            at = (int) std::lround (tone->length() - 2 - offset); // one frame per sample
        EXPECT_LT (clickDecibels (out.left, rate, at), c.limit);
        EXPECT_FALSE (v.isActive());
    }
}

//==============================================================================
// A host moves LEVEL, PAN or CUTOFF once per 512-sample block over 300 ms while a sustained low tone
// plays: the gain must not step at the block edges. Whatever the automation leaves above 2 kHz (the
// tone and its drive harmonics stay below) is compared with the tone's own peak.
TEST (VoiceAutomation, LevelPanAndCutoffMoveWithoutZipperNoise)
{
    const double rate = 44100.0;
    const int block = 512;
    const auto tone = lowTone (rate, 2.0);

    struct Case
    {
        const char* what;
        std::function<void (zb::VoiceParams&, double)> set; // at fraction 0..1 of the move
        bool right;                                         // listen to the right channel
    };
    const Case cases[] = {
        { "LEVEL 100 to 10", [] (zb::VoiceParams& p, double x) { p.level = (float) (1.0 - 0.9 * x); }, false },
        { "PAN -100 to 100", [] (zb::VoiceParams& p, double x) { p.pan = (float) (2.0 * x - 1.0); }, false },
        { "PAN -100 to 100, right", [] (zb::VoiceParams& p, double x) { p.pan = (float) (2.0 * x - 1.0); }, true },
        { "CUTOFF 20 kHz to 300 Hz", [] (zb::VoiceParams& p, double x) { p.cutoff = (float) (20000.0 * std::pow (300.0 / 20000.0, x)); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        zb::DrumVoice v;
        v.prepare (zb::SD, rate, 5u);
        auto p = sampleParams();
        p.level = 1.0f;
        c.set (p, 0.0);
        v.setParameters (p);
        v.trigger (1.0f, 0.0f, p, tone);

        const int moveFrom = (int) (0.2 * rate), moveLength = (int) (0.3 * rate);
        const auto out = renderBlocks (v, (int) (1.5 * rate), block, [&] (int start)
        {
            c.set (p, std::clamp ((double) (start - moveFrom) / moveLength, 0.0, 1.0));
            v.setParameters (p);
        });
        const auto& channel = c.right ? out.right : out.left;
        const auto power = spectrum::power (channel, 16);
        const double artefact = spectrum::bandPower (power, rate, 2000.0, 20000.0) / spectrum::largest (power);
        EXPECT_LT (spectrum::decibels (artefact), -50.0);
    }
}

//==============================================================================
namespace
{
// The level and centroid below 20 kHz of a sound at its default settings (without LFO), summed over hits from
// sixteen seeds so that the noise of single hits averages out.
spectrum::Band soundAt (CircuitCase c, double rate)
{
    static const ZumbrelProcessor defaults;
    spectrum::Band sum;
    double weighted = 0.0;
    for (unsigned seed = 1; seed <= 16; ++seed)
    {
        zb::DrumVoice v;
        v.prepare (c.sound, rate, seed * 7919u);
        auto p = defaults.readVoiceParams (c.sound); // as a new instance sets the sound
        p.type = c.type;
        p.pitchLfo = 0.0f; // the drifting LFO would make every hit differ
        p.filterLfo = 0.0f;
        v.setParameters (p);
        v.trigger (0.8f, 0.5f, p, nullptr);
        const double seconds = std::max (zb::decaySecondsFor (c.sound, c.type, p.decay), 0.5) * 1.2 + 0.05;
        const auto out = renderBlocks (v, (int) (seconds * rate), 512, [] (int) {});
        const auto b = spectrum::band (out.left, rate, 20.0, 20000.0);
        sum.energy += b.energy;
        weighted += b.energy * b.centroid;
    }
    sum.centroid = weighted / sum.energy;
    return sum;
}
} // namespace

// An export at 96 kHz must sound like one at 48 kHz: every circuit, at every rate from 44.1 to
// 192 kHz, keeps its level and its brightness below 20 kHz within 0.5 dB of the 48 kHz sound.
TEST (VoiceSampleRates, EverySoundSoundsAlikeAtEveryRate)
{
    for (const auto& c : everyCircuit())
    {
        const auto reference = soundAt (c, 48000.0);
        for (double rate : { 44100.0, 96000.0, 192000.0 })
        {
            SCOPED_TRACE (testing::Message() << zb::info (c.sound).code << " type " << c.type << " at " << rate);
            const auto b = soundAt (c, rate);
            EXPECT_NEAR (spectrum::decibels (b.energy / reference.energy), 0.0, 0.5);
            EXPECT_NEAR (20.0 * std::log10 (b.centroid / reference.centroid), 0.0, 0.5);
        }
    }
}
