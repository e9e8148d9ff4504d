/*
 * Tests a single drum voice: the decay ranges of each sound and type, how velocity becomes gain,
 * the hit slots and their fades, choking, clap spacing, sample playback, the pitch envelope's
 * threshold, type clamping, idle behaviour, LFO continuity across block sizes, and numeric safety
 * at extreme settings. A voice is prepared with a fixed seed, so two voices set up alike give
 * bit-identical output and can be compared with EXPECT_EQ. The render helper writes one call's
 * worth of samples into four fresh channels (left, right, echo and space). A test can also step
 * one sample at a time and read the newest hit's state in between.
 */
#include <gtest/gtest.h>

#include "EveryCircuit.h"
#include "engine/core/PatternModel.h"
#include "sound/DecayRanges.h"
#include "sound/DrumVoice.h"
#include "engine/core/VoiceTypes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Four equal-length channels for DrumVoice::render; a nonzero fill shows whether rendering leaves
// existing content alone.
struct Buffers
{
    explicit Buffers (int n, float fill = 0.0f) : left ((size_t) n, fill), right ((size_t) n, fill), echo ((size_t) n, fill), space ((size_t) n, fill) {}
    std::vector<float> left, right, echo, space;
    int size() const { return (int) left.size(); }
};

Buffers render (zb::DrumVoice& v, const zb::VoiceParams& p, int n, float fill = 0.0f)
{
    Buffers b (n, fill);
    v.render (b.left.data(), b.right.data(), b.echo.data(), b.space.data(), n, p);
    return b;
}

// Advances the voice by one sample and throws the output away, so a test can inspect the hit's
// envelope and position after every sample.
void renderOne (zb::DrumVoice& v, const zb::VoiceParams& p)
{
    float l = 0, r = 0, e = 0, s = 0;
    v.render (&l, &r, &e, &s, 1, p);
}

// No LFO and no drive: the hit's own shape reaches the output unchanged.
zb::VoiceParams plainParams()
{
    zb::VoiceParams p;
    p.pitchLfo = 0.0f;
    p.filterLfo = 0.0f;
    p.drive = 0.0f;
    return p;
}

// The default seed is fixed, so any two voices prepared with the same arguments produce the same
// output to the bit.
zb::DrumVoice preparedVoice (int sound, double sampleRate = 48000.0, unsigned seed = 1234567u)
{
    zb::DrumVoice v;
    v.prepare (sound, sampleRate, seed);
    return v;
}

double rms (const std::vector<float>& x)
{
    double sum = 0.0;
    for (auto s : x)
        sum += (double) s * s;
    // An empty vector gives 0 instead of dividing by zero.
    return x.empty() ? 0.0 : std::sqrt (sum / (double) x.size());
}

// A mono sample whose every frame holds the same value, at the given rate.
zb::SamplePtr makeSample (int length, double rate, float value)
{
    zb::SamplePtr s = new zb::SampleData();
    s->audio.setSize (1, length);
    for (int i = 0; i < length; ++i)
        s->audio.setSample (0, i, value);
    s->sampleRate = rate;
    return s;
}

} // namespace

//==============================================================================
TEST (DecayRanges, EndsOfEveryRangeAndClampedDecay)
{
    struct Row { int sound, type; double min, max; };
    // Expected decay seconds at the knob's ends for each sound and type: types 0 to 2 where a
    // sound has types, the sound's own range where it has none, and clamped ends for out-of-range
    // types (7 acts as 2 and -1 as 0).
    const Row rows[] = {
        { zb::BD, 0, 0.07, 1.6 },   { zb::SD, 0, 0.06, 0.7 },    { zb::LT, 0, 0.09, 1.3 },   { zb::MT, 0, 0.08, 1.1 },
        { zb::HT, 0, 0.07, 0.95 },  { zb::RS, 0, 0.008, 0.12 },  { zb::CP, 0, 0.07, 1.0 },   { zb::CH, 0, 0.015, 0.2 },
        { zb::OH, 0, 0.09, 1.5 },   { zb::CY, 0, 0.4, 4.0 },     { zb::RD, 0, 0.35, 3.2 },
        { zb::LT, 1, 0.1, 0.9 },    { zb::LT, 2, 0.05, 0.5 },    { zb::MT, 1, 0.08, 0.75 },  { zb::MT, 2, 0.05, 0.42 },
        { zb::HT, 1, 0.07, 0.6 },   { zb::HT, 2, 0.05, 0.42 },   { zb::RS, 1, 0.015, 0.16 }, { zb::RS, 2, 0.08, 1.4 },
        { zb::CY, 1, 0.03, 0.36 },  { zb::CY, 2, 0.08, 0.88 },
        { zb::BD, 2, 0.07, 1.6 },   { zb::OH, 1, 0.09, 1.5 },    // no TYPE: the sound's own range
        { zb::RS, 7, 0.08, 1.4 },   { zb::CY, -1, 0.4, 4.0 },    // TYPE clamped
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << "sound " << r.sound << " type " << r.type);
        EXPECT_DOUBLE_EQ (zb::decaySecondsFor (r.sound, r.type, 0.0f), r.min);
        EXPECT_DOUBLE_EQ (zb::decaySecondsFor (r.sound, r.type, 1.0f), r.max);
        // Knob values outside 0 to 1 land on the range's ends.
        EXPECT_DOUBLE_EQ (zb::decaySecondsFor (r.sound, r.type, -0.4f), r.min);
        EXPECT_DOUBLE_EQ (zb::decaySecondsFor (r.sound, r.type, 1.8f), r.max);
        // Halfway is the geometric mean, so the knob is exponential between the ends: for the
        // kick, sqrt(0.07 × 1.6) = sqrt(0.112) ≈ 0.335 s rather than the linear 0.835 s.
        EXPECT_NEAR (zb::decaySecondsFor (r.sound, r.type, 0.5f), std::sqrt (r.min * r.max), 1.0e-9);
    }
    EXPECT_DOUBLE_EQ (zb::ranges[zb::CY].maxSeconds, 4.0);
}

// The kick's body has a constant crest of 0.62 × env1, so the slope of its crests in dB is the decay.
TEST (DrumVoice, RenderedKickFallsSixtyDecibelsInTheDecayTime)
{
    const double sr = 44100.0;
    for (float decay : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "decay " << decay);
        const double nominal = zb::decaySecondsFor (zb::BD, 0, decay);
        auto v = preparedVoice (zb::BD, sr);
        auto p = plainParams();
        p.decay = decay;
        p.tone = 0.0f;
        v.trigger (0.1f, 1.0f, p, nullptr); // a quiet hit keeps the output stage linear
        // Renders 20 ms plus 1.2 times the nominal decay, so the fit window (from 15 ms to 0.9
        // times the nominal decay later) lies inside the output.
        const auto out = render (v, p, (int) ((0.02 + nominal * 1.2) * sr)).left;

        // One crest per half cycle, fitted by least squares over the first 60 dB after the click.
        double st = 0, sy = 0, stt = 0, sty = 0;
        int count = 0;
        const int from = (int) (0.015 * sr), to = from + (int) (0.9 * nominal * sr);
        int start = -1; // the half cycle cut by `from` is not a whole crest
        for (int i = from + 1; i < to; ++i)
        {
            // A sign change between neighbouring samples is a zero crossing; the samples between
            // two crossings form one half cycle.
            if ((out[(size_t) i - 1] < 0.0f) != (out[(size_t) i] < 0.0f))
            {
                if (start < 0)
                {
                    start = i;
                    continue;
                }
                // The largest absolute sample of the half cycle gives one point: its time in
                // seconds and its level in dB.
                int peak = start;
                for (int k = start; k < i; ++k)
                    if (std::abs (out[(size_t) k]) > std::abs (out[(size_t) peak]))
                        peak = k;
                const double t = peak / sr, y = 20.0 * std::log10 (std::abs (out[(size_t) peak]));
                st += t; sy += y; stt += t * t; sty += t * y;
                ++count;
                start = i;
            }
        }
        ASSERT_GT (count, 4);
        // Least-squares slope in dB per second; the decay time is the time to fall 60 dB. For a
        // kick at decay 1 (1.6 s) the slope should be about -37.5 dB/s, and the result must land
        // within 4% of nominal.
        const double slope = (count * sty - st * sy) / (count * stt - st * st);
        const double t60 = -60.0 / slope;
        EXPECT_GT (t60, nominal * 0.96);
        EXPECT_LT (t60, nominal * 1.04);
    }
}

TEST (DrumVoice, DynamicsDecidesHowVelocitySetsTheGain)
{
    auto v = preparedVoice (zb::SD);
    const auto p = plainParams();
    // With the second argument at 0, the gain stays near 1 whatever the velocity, including 0 and
    // 1.7.
    for (float velocity : { 0.0f, 0.3f, 1.0f, 1.7f })
    {
        v.trigger (velocity, 0.0f, p, nullptr);
        EXPECT_NEAR (v.newestHit().gain, 1.0f, 0.035f) << velocity;
    }
    v.trigger (0.5f, 1.0f, p, nullptr);
    // With it at 1 the gain follows velocity to the power 1.4: 0.5^1.4 ≈ 0.379, within 3.5% of
    // that.
    EXPECT_NEAR (v.newestHit().gain, std::pow (0.5f, 1.4f), 0.035f * std::pow (0.5f, 1.4f));

    auto silent = preparedVoice (zb::SD);
    // A negative velocity gives zero gain and zero velocity, and all four channels stay exactly
    // silent for 100 ms.
    silent.trigger (-0.2f, 1.0f, p, nullptr);
    EXPECT_EQ (silent.newestHit().gain, 0.0f);
    EXPECT_EQ (silent.newestHit().velocity, 0.0f);
    const auto out = render (silent, p, 4800);
    EXPECT_EQ (rms (out.left) + rms (out.right) + rms (out.echo) + rms (out.space), 0.0);
}

TEST (DrumVoice, SecondTriggerFadesTheFirstOverFourMillisecondsAndAThirdTakesItsSlot)
{
    const double sr = 48000.0;
    auto p = plainParams();
    p.decay = 1.0f;

    auto v = preparedVoice (zb::OH, sr);
    v.trigger (1.0f, 0.5f, p, nullptr);
    const int first = v.getNewest();
    render (v, p, 10);
    // The second hit takes another slot; the first starts fading by 1/(0.004 × 48000) = 1/192 of
    // its level per sample, and the new hit does not fade.
    v.trigger (1.0f, 0.5f, p, nullptr);
    const int second = v.getNewest();
    EXPECT_NE (first, second);
    EXPECT_FLOAT_EQ (v.getHit (first).releaseStep, (float) (1.0 / (0.004 * sr)));
    EXPECT_EQ (v.getHit (second).releaseStep, 0.0f);
    EXPECT_EQ (v.numActiveHits(), 2);

    // After 189 samples the first hit still has level left; 5 more (194 in all) pass the 192 the
    // fade needs, so it is gone while the second plays on.
    render (v, p, 189); // 4 ms is 192 samples
    EXPECT_TRUE (v.getHit (first).active);
    EXPECT_GT (v.getHit (first).releaseLevel, 0.0f);
    render (v, p, 5);
    EXPECT_FALSE (v.getHit (first).active);
    EXPECT_TRUE (v.getHit (second).active);

    // A third trigger takes the first hit's slot before its fade is over; the first hit goes on
    // fading outside the slots (how that sounds is measured with the other clicks).
    v.trigger (1.0f, 0.5f, p, nullptr); // now the first slot again, free
    render (v, p, 10);
    v.trigger (1.0f, 0.5f, p, nullptr);
    render (v, p, 10);
    // The trigger just before moved the hit in slot `first` into a fade, which is still running.
    ASSERT_TRUE (v.getHit (first).active);
    ASSERT_GT (v.getHit (first).releaseStep, 0.0f);
    // The slot is reused mid-fade: its state restarts as a fresh hit (age 0, no fade, release
    // level 1), the hit in the other slot is now the one fading, and two slots remain active.
    v.trigger (1.0f, 0.5f, p, nullptr);
    EXPECT_EQ (v.getNewest(), first);
    EXPECT_EQ (v.getHit (first).age, 0);
    EXPECT_EQ (v.getHit (first).releaseStep, 0.0f);
    EXPECT_EQ (v.getHit (first).releaseLevel, 1.0f);
    EXPECT_GT (v.getHit (second).releaseStep, 0.0f);
    EXPECT_EQ (v.numActiveHits(), 2);
    render (v, p, 48); // the hand-over lasts a millisecond
    EXPECT_EQ (v.numActiveHits(), 2);
}

TEST (DrumVoice, ChokedOpenHatIsGoneWithinSixMilliseconds)
{
    const double sr = 44100.0;
    auto v = preparedVoice (zb::OH, sr);
    auto p = plainParams();
    p.decay = 1.0f;
    v.trigger (1.0f, 0.0f, p, nullptr);
    const int older = v.getNewest();
    render (v, p, 1000);
    v.trigger (1.0f, 0.0f, p, nullptr);
    render (v, p, 10);

    // A 6 ms choke at 44.1 kHz is 1/264.6 ≈ 0.0038 of the level per sample.
    const float choke = (float) (1.0 / (0.006 * sr));
    // The newest hit takes the choke step; the older one, already fading at 1/176.4 ≈ 0.0057 per
    // sample, keeps its own step.
    v.forceRelease (choke);
    EXPECT_FLOAT_EQ (v.getHit (older).releaseStep, (float) (1.0 / (0.004 * sr))); // a faster fade is kept
    EXPECT_FLOAT_EQ (v.newestHit().releaseStep, choke);

    // ceil(264.6) + 1 = 266 samples: sound is still heard during the choke, and afterwards the
    // voice is idle and a further block is exactly zero.
    const auto during = render (v, p, (int) std::ceil (0.006 * sr) + 1);
    EXPECT_GT (rms (during.left), 0.0);
    EXPECT_FALSE (v.isActive());
    EXPECT_EQ (rms (render (v, p, 512).left), 0.0);
}

TEST (DrumVoice, ClapsAreSpreadByToneInWholeSamples)
{
    struct Row { double sr; float tone; int spacing; };
    // At 96 kHz the voice runs at 48 kHz: the spacing counts samples of that rate.
    const Row rows[] = { { 44100.0, 0.0f, 287 }, { 44100.0, 1.0f, 772 }, { 48000.0, 0.0f, 312 },
                         { 48000.0, 1.0f, 840 }, { 96000.0, 0.5f, 576 }, { 50.0, 0.0f, 1 } };
    for (const auto& r : rows)
    {
        auto v = preparedVoice (zb::CP, r.sr);
        auto p = plainParams();
        p.tone = r.tone;
        v.trigger (1.0f, 0.0f, p, nullptr);
        EXPECT_EQ (v.newestHit().clapSpacing, r.spacing) << r.sr << " " << r.tone;
    }

    // Each later clap bursts out of the previous one's tail.
    for (float tone : { 0.0f, 1.0f })
    {
        auto v = preparedVoice (zb::CP, 48000.0);
        auto p = plainParams();
        p.tone = tone;
        v.trigger (1.0f, 0.0f, p, nullptr);
        const int spacing = v.newestHit().clapSpacing;
        const auto out = render (v, p, 2 * spacing + 64).left;
        for (int clap : { spacing, 2 * spacing })
        {
            // The 32 samples from 16 to 48 after each clap's start must have more than three times
            // the RMS of the 32 samples from 48 to 16 before it.
            const std::vector<float> before (out.begin() + clap - 48, out.begin() + clap - 16);
            const std::vector<float> after (out.begin() + clap + 16, out.begin() + clap + 48);
            EXPECT_GT (rms (after), 3.0 * rms (before)) << tone << " " << clap;
        }
    }
}

TEST (DrumVoice, SampleStartAndReversedPlayback)
{
    const double sr = 48000.0;
    const auto sample = makeSample (1000, sr, 0.5f);
    auto p = plainParams();
    p.useSample = true;
    p.sampleStart = 1.0f;

    auto forward = preparedVoice (zb::SD, sr);
    // A sample start of 1 puts both the offset and the play position at 500 of the 1000 frames.
    forward.trigger (1.0f, 0.0f, p, sample);
    EXPECT_TRUE (forward.isPlayingSample());
    EXPECT_DOUBLE_EQ (forward.newestHit().startOffset, 500.0);
    EXPECT_DOUBLE_EQ (forward.newestHit().position, 500.0);

    for (float start : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "start " << start);
        auto v = preparedVoice (zb::SD, sr);
        p.reverse = true;
        p.sampleStart = start;
        v.trigger (1.0f, 0.0f, p, sample);
        const auto& hit = v.newestHit();
        const double offset = hit.startOffset;
        // Reversed playback starts two frames before the end (998) for either start setting, then
        // runs back toward the start offset.
        EXPECT_DOUBLE_EQ (hit.position, 998.0);

        int sounding = 0;
        // The loop allows 1200 samples, more than the 998 frames the longest case needs; the voice
        // must end on its own and the count of sounding samples must equal the frames played
        // backwards, within 2.
        for (int n = 0; n < 1200 && v.isActive(); ++n)
        {
            renderOne (v, p);
            if (hit.env1.level > 0.0f)
                ++sounding;
        }
        EXPECT_FALSE (v.isActive());
        EXPECT_LE (hit.position, offset);
        EXPECT_NEAR (sounding, 998.0 - offset, 2.0); // one frame per sample, within the cent of detune
    }
}

TEST (DrumVoice, SampleDecayHoldsThenFallsOrPlaysToTheEnd)
{
    const double sr = 48000.0;
    const int length = 48000;
    const auto sample = makeSample (length, sr, 0.5f);
    for (bool reverse : { false, true })
    {
        SCOPED_TRACE (testing::Message() << "reverse " << reverse);
        auto p = plainParams();
        p.useSample = true;
        p.reverse = reverse;

        p.sampleDecay = 0.995f;
        auto full = preparedVoice (zb::RS, sr);
        full.trigger (1.0f, 0.0f, p, sample);
        int atFullLevel = 0;
        // Counts samples while the envelope is still exactly at full level, capped at twice the
        // sample length so a hold that never ends cannot loop forever.
        while (full.newestHit().env1.level == 1.0f && atFullLevel < 2 * length)
        {
            renderOne (full, p);
            ++atFullLevel;
        }
        // To the last frame, or from two before the end back to the start, within the cent of detune.
        EXPECT_NEAR (atFullLevel, length, 0.0006 * length + 3);

        p.sampleDecay = 0.5f;
        auto shaped = preparedVoice (zb::RS, sr);
        shaped.trigger (1.0f, 0.0f, p, sample);
        const auto& hit = shaped.newestHit();
        // At sampleDecay 0.5 the shaped time is 0.5^1.5 × 1 s ≈ 0.354 s, and the hold is 30% of
        // it: about 5091 samples, with roughly 154 allowed.
        const double nominal = std::pow (0.5, 1.5) * length / sr;
        EXPECT_NEAR (hit.holdSamples, 0.3 * nominal * sr, 0.03 * 0.3 * nominal * sr + 1.0);
        const double seconds = hit.holdSamples / (0.3 * sr); // undoes the jitter
        for (int n = 0; n < hit.holdSamples; ++n)
            renderOne (shaped, p);
        EXPECT_EQ (hit.env1.level, 1.0f);
        // The fall after the hold takes the other 70% of the shaped time and ends at 0.001 of full
        // level (-60 dB), within 0.0001.
        for (int n = 0; n < (int) (0.7 * seconds * sr); ++n)
            renderOne (shaped, p);
        EXPECT_NEAR (hit.env1.level, 0.001f, 0.0001f);
    }
}

TEST (DrumVoice, ShortOrMissingSampleLetsTheCircuitPlay)
{
    auto p = plainParams();
    p.useSample = true;
    // Both a missing sample and one only four frames long fall back to the circuit: the hit holds
    // no sample and 50 ms of output has RMS above 0.01.
    for (const auto& sample : { zb::SamplePtr(), makeSample (4, 48000.0, 0.5f) })
    {
        auto v = preparedVoice (zb::BD);
        v.trigger (1.0f, 0.0f, p, sample);
        EXPECT_FALSE (v.isPlayingSample());
        EXPECT_EQ (v.newestHit().sample, nullptr);
        EXPECT_GT (rms (render (v, p, 2400).left), 0.01);
    }
}

TEST (DrumVoice, TinyPitchEnvelopeDoesNothing)
{
    auto output = [] (float pitchEnv, bool& running)
    {
        auto v = preparedVoice (zb::BD);
        auto p = plainParams();
        p.pitchEnv = pitchEnv;
        v.trigger (1.0f, 0.0f, p, nullptr);
        running = v.newestHit().pitchEnvLevel > 0.0f;
        return render (v, p, 4800).left;
    };
    bool running = false;
    const auto none = output (0.0f, running);
    EXPECT_FALSE (running);
    // Pitch envelope amounts of 0.009 and -0.01 give output bit-identical to 0 and no running
    // envelope; 0.02 changes the output and starts it.
    for (float tiny : { 0.009f, -0.01f })
    {
        EXPECT_EQ (output (tiny, running), none);
        EXPECT_FALSE (running);
    }
    EXPECT_NE (output (0.02f, running), none);
    EXPECT_TRUE (running);
}

TEST (DrumVoice, TypeIsClampedAndOnlyForSoundsWithTypes)
{
    struct Row { int sound, type, expected; zb::DrumVoice::Circuit circuit; };
    // Type is clamped to 0 to 2 and chooses the circuit for RS, LT and CY (5 acts as 2, -3 as 0);
    // BD and OH report type 0 whatever is asked.
    const Row rows[] = { { zb::RS, 5, 2, zb::DrumVoice::Circuit::cowbell }, { zb::LT, -3, 0, zb::DrumVoice::Circuit::tom },
                         { zb::CY, 1, 1, zb::DrumVoice::Circuit::shaker }, { zb::BD, 2, 0, zb::DrumVoice::Circuit::bassDrum },
                         { zb::OH, 1, 0, zb::DrumVoice::Circuit::hat } };
    for (const auto& r : rows)
    {
        auto v = preparedVoice (r.sound);
        auto p = plainParams();
        p.type = r.type;
        v.trigger (1.0f, 0.0f, p, nullptr);
        EXPECT_EQ (v.newestHit().type, r.expected) << r.sound;
        EXPECT_EQ (v.newestHit().circuit, r.circuit) << r.sound;
    }
}

TEST (DrumVoice, IdleVoiceAddsNothingAndClearsItsFilter)
{
    auto v = preparedVoice (zb::CH);
    auto p = plainParams();
    p.decay = 0.0f;
    // An idle voice leaves buffers pre-filled with 0.25 untouched on all four channels.
    const auto idle = render (v, p, 256, 0.25f);
    for (const auto* channel : { &idle.left, &idle.right, &idle.echo, &idle.space })
        EXPECT_EQ (*channel, std::vector<float> (256, 0.25f));

    v.trigger (1.0f, 0.0f, p, nullptr);
    // Half a second ends a closed hat at decay 0; its filter's two states must then be exactly
    // zero, so nothing of the last hit reaches later blocks.
    render (v, p, 24000);
    EXPECT_FALSE (v.isActive());
    EXPECT_EQ (v.getFilter().ic1, 0.0f);
    EXPECT_EQ (v.getFilter().ic2, 0.0f);
    EXPECT_EQ (render (v, p, 256, 0.25f).left, std::vector<float> (256, 0.25f));
}

// An idle voice's LFO keeps running, so a later hit finds it where it would be: however the host
// cuts the silence into blocks, the hit sounds the same to the bit.
TEST (DrumVoice, IdleLfoStandsTheSameWhateverTheBlocks)
{
    for (const int shape : { 0, 1, 3 })
    {
        auto p = plainParams();
        p.pitchLfo = 0.8f;
        p.filterLfo = 0.6f;
        p.lfoRate = 7.0f;
        p.lfoShape = shape;
        const int idleSamples = 20011;
        auto hitAfter = [&] (const std::vector<int>& cuts)
        {
            auto v = preparedVoice (zb::SD, 44100.0);
            int done = 0;
            for (int i = 0; done < idleSamples; ++i)
            {
                // Cycles through the cut sizes and trims the last block, so exactly 20011 idle
                // samples pass whatever the cuts.
                const int n = std::min (cuts[(size_t) i % cuts.size()], idleSamples - done);
                render (v, p, n);
                done += n;
            }
            v.trigger (1.0f, 0.0f, p, nullptr);
            return render (v, p, 4000).left;
        };
        // One sample per call is the reference; each other cut pattern, including a single block
        // for the whole silence, must give the same 4000 samples after the hit.
        const auto bySample = hitAfter ({ 1 });
        EXPECT_GT (rms (bySample), 0.01) << "shape " << shape;
        for (const std::vector<int>& cuts : std::vector<std::vector<int>> { { 512 }, { 16 }, { 15, 17, 1, 100, 333 }, { 20011 } })
            EXPECT_EQ (hitAfter (cuts), bySample) << "shape " << shape << ", blocks of " << cuts.front();
    }
}

bool hasSubnormal (const std::vector<float>& x)
{
    // True when any value is subnormal (nonzero but below the smallest normal float).
    return std::any_of (x.begin(), x.end(), [] (float v) { return std::fpclassify (v) == FP_SUBNORMAL; });
}

float peak (const std::vector<float>& x)
{
    float p = 0.0f;
    for (auto v : x)
        p = std::max (p, std::abs (v));
    return p;
}

// Every circuit sounds, then ends by itself and goes quiet; its tail never sinks into subnormals
// (this runs without the processor's denormal flushing).
TEST (DrumVoice, EveryCircuitSoundsAndDecaysToSilence)
{
    const double sr = 44100.0;
    for (const auto& c : everyCircuit())
        for (float decay : { 0.0f, 0.5f })
        {
            SCOPED_TRACE (testing::Message() << "sound " << c.sound << " type " << c.type << " decay " << decay);
            // Each sound gets its own seed.
            auto v = preparedVoice ((int) c.sound, sr, 99u + (unsigned) c.sound);
            zb::VoiceParams p;
            p.type = c.type;
            p.decay = decay;
            p.echoSend = 0.5f;
            p.spaceSend = 0.5f;
            v.trigger (0.8f, 0.5f, p, nullptr);
            // The kick's pitch envelope (0.09 s) keeps its hit alive for about 0.83 s.
            const double longest = std::max (zb::decaySecondsFor (c.sound, c.type, p.decay), 0.5);
            const auto out = render (v, p, (int) ((2.0 * longest + 0.1) * sr));
            // With both sends at 0.5, each of the four channels must peak above 0.02 and carry
            // energy, with no subnormal values anywhere in the tail.
            for (const auto* channel : { &out.left, &out.right, &out.echo, &out.space })
            {
                EXPECT_GT (peak (*channel), 0.02f);
                EXPECT_GT (rms (*channel), 1.0e-4);
                EXPECT_FALSE (hasSubnormal (*channel));
            }
            // By the end the voice has stopped itself, and the next 1024 samples are exactly zero.
            EXPECT_FALSE (v.isActive());
            EXPECT_EQ (rms (render (v, p, 1024).left), 0.0);
        }
}

// Extreme settings at every rate: nothing may blow up, turn NaN or sink into subnormals.
TEST (DrumVoice, OutputStaysFiniteAtExtremeSettings)
{
    struct Setting { float cutoff, resonance, drive, tone, tune, stepTune, pitchEnv; int lfoShape; bool sample, reverse; };
    // Each row pushes cutoff (0 Hz to 1 MHz), resonance, drive, tuning, step tuning and pitch
    // envelope to ends; the last three also play the sample, the last one reversed, and the last
    // row asks for LFO shape 9.
    const Setting settings[] = {
        { 0.0f, 1.0f, 0.2f, 0.5f, 0.0f, 0.0f, 0.0f, 0, false, false },
        { 1.0e6f, 1.0f, 1.0f, 1.0f, 12.0f, 24.0f, 24.0f, 1, false, false },
        { 20000.0f, 1.0f, 1.0f, 0.0f, -12.0f, -24.0f, -24.0f, 2, false, false },
        { 30000.0f, 1.0f, 0.0f, 1.0f, 12.0f, 24.0f, 24.0f, 3, true, false },
        { 10.0f, 1.0f, 1.0f, 0.0f, -12.0f, -24.0f, 0.0f, 9, true, true },
    };
    // The sample's 22.05 kHz rate differs from every rate tested, so playback always steps through
    // it at a ratio other than 1.
    const auto sample = makeSample (20000, 22050.0, 0.9f);
    for (double sr : { 44100.0, 48000.0, 96000.0 })
        for (const auto& c : everyCircuit())
            for (const auto& s : settings)
            {
                SCOPED_TRACE (testing::Message() << sr << " sound " << c.sound << " type " << c.type << " cutoff " << s.cutoff);
                auto v = preparedVoice (c.sound, sr);
                zb::VoiceParams p;
                p.type = c.type;
                p.decay = 1.0f;
                p.cutoff = s.cutoff;
                p.resonance = s.resonance;
                p.drive = s.drive;
                p.tone = s.tone;
                p.tune = s.tune;
                p.stepTune = s.stepTune;
                p.pitchEnv = s.pitchEnv;
                p.pitchLfo = 1.0f;
                p.filterLfo = 1.0f;
                p.lfoRate = 20.0f;
                p.lfoShape = s.lfoShape;
                p.useSample = s.sample;
                p.reverse = s.reverse;
                p.sampleDecay = 0.3f;
                p.level = 1.0f;
                p.echoSend = p.spaceSend = 1.0f;
                v.trigger (1.0f, 0.0f, p, sample);
                const auto out = render (v, p, (int) (0.2 * sr));
                // A second trigger follows the first 0.2 s, so the two hits' slots work together,
                // and 50 ms more are rendered.
                v.trigger (1.0f, 0.0f, p, sample);
                const auto more = render (v, p, (int) (0.05 * sr));
                for (const auto* channel : { &out.left, &out.right, &out.echo, &out.space, &more.left, &more.space })
                    for (float x : *channel)
                    {
                        ASSERT_TRUE (std::isfinite (x));
                        ASSERT_NE (std::fpclassify (x), FP_SUBNORMAL);
                        // Every sample must stay below 64 in magnitude, about 36 dB above full
                        // scale.
                        ASSERT_LT (std::abs (x), 64.0f);
                    }
            }
}
