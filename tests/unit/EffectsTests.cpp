/*
 * Unit tests for the five mixer effects (pump, drive, crush, echo, space) and the parts they are
 * built from: the twice oversampler, the plate reverb and the latency delay. The helpers build
 * sines and impulses, feed an effect in host-sized blocks, and set every parameter again before
 * each block as the mixer does. Results are checked against worked gains, delays and latencies,
 * and bit for bit against the framework's oversampler and reverb. Several tests let an effect fall
 * silent and come to rest, then require that it plays exactly like a freshly prepared one when
 * sound returns.
 */
#include <gtest/gtest.h>

#include "engine/effects/CrushEffect.h"
#include "engine/effects/DriveEffect.h"
#include "engine/effects/EchoEffect.h"
#include "engine/effects/LatencyDelay.h"
#include "engine/effects/Plate.h"
#include "engine/effects/PumpEffect.h"
#include "engine/effects/SpaceEffect.h"
#include "engine/effects/TwiceOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <set>
#include <vector>

namespace
{
// Most expected sample counts in this file are worked at this rate, e.g. one beat at 120 BPM is
// 24000 samples.
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// Starts at phase zero, so sample 0 is exactly 0; at 1000 Hz and 48 kHz one cycle spans 48
// samples.
std::vector<float> sine (int n, double frequency, float amplitude, double sampleRate = rate)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = amplitude * (float) std::sin (2.0 * pi * frequency * i / sampleRate);
    return v;
}

// A single 1 at index at with zeros elsewhere; at must lie inside [0, n).
std::vector<float> impulseAt (int n, int at)
{
    std::vector<float> v ((size_t) n, 0.0f);
    v[(size_t) at] = 1.0f;
    return v;
}

// Exact comparison with 0.0f, so a denormal or any tiny leftover counts as sound; -1 means every
// sample from `from` on is a true zero.
int firstNonZero (const std::vector<float>& v, int from = 0)
{
    for (int i = from; i < (int) v.size(); ++i)
        if (v[(size_t) i] != 0.0f)
            return i;
    return -1;
}

// Ties keep the earliest index, and an empty range returns from itself, so from must index a real
// sample.
int loudestIn (const std::vector<float>& v, int from, int to)
{
    int best = from;
    for (int i = from; i < to; ++i)
        if (std::abs (v[(size_t) i]) > std::abs (v[(size_t) best]))
            best = i;
    return best;
}

// The range [from, to) must be non-empty, or the mean divides by zero.
double rms (const std::vector<float>& v, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) v[(size_t) i] * v[(size_t) i];
    return std::sqrt (sum / (to - from));
}

// An amplitude ratio in dB: 0.5 gives about -6.02, and 0 gives minus infinity.
double decibels (double ratio) { return 20.0 * std::log10 (ratio); }

// Runs the drive over a stereo copy of the signal in host blocks of blockSize; returns the left side.
std::vector<float> driveLeft (zb::DriveEffect& drive, std::vector<float> signal, int blockSize, bool on,
                              float amount, float tone)
{
    // The drive works on a stereo pair, so the right side is a copy that is processed and then
    // thrown away.
    auto right = signal;
    for (int start = 0; start < (int) signal.size(); start += blockSize)
    {
        // The last block may be short: 1000 samples in blocks of 256 run as 256, 256, 256 and 232.
        const int n = std::min (blockSize, (int) signal.size() - start);
        drive.setOn (on);
        drive.setAmount (amount);
        drive.setTone (tone);
        drive.process (signal.data() + start, right.data() + start, n);
    }
    // signal was taken by value, so the caller's vector is never changed; the drive wrote into
    // this copy in place.
    return signal;
}

// Left and right outputs of the echo and the space, which take a mono send.
struct EchoOut
{
    std::vector<float> left, right;
};

EchoOut runEcho (zb::EchoEffect& echo, const std::vector<float>& send, int timeIndex, float feedback, double tempo)
{
    // Both outputs start as silence the length of the send and are handed to the effect as its
    // stereo destination.
    EchoOut out { std::vector<float> (send.size(), 0.0f), std::vector<float> (send.size(), 0.0f) };
    for (int start = 0; start < (int) send.size(); start += 512)
    {
        const int n = std::min (512, (int) send.size() - start);
        echo.setTime (timeIndex);
        echo.setFeedback (feedback);
        echo.setAmount (100.0f);
        echo.setTempo (tempo);
        echo.process (send.data() + start, out.left.data() + start, out.right.data() + start, n);
    }
    return out;
}

// The same block loop as runEcho, with the block size, the space's settings and the latched break
// supplied by the caller.
EchoOut runSpace (zb::SpaceEffect& space, const std::vector<float>& send, int blockSize, float amount, float size,
                  float tone, bool breakLatched)
{
    EchoOut out { std::vector<float> (send.size(), 0.0f), std::vector<float> (send.size(), 0.0f) };
    for (int start = 0; start < (int) send.size(); start += blockSize)
    {
        const int n = std::min (blockSize, (int) send.size() - start);
        space.setAmount (amount);
        space.setSize (size);
        space.setTone (tone);
        space.setBreakLatched (breakLatched);
        space.process (send.data() + start, out.left.data() + start, out.right.data() + start, n);
    }
    return out;
}
} // namespace

// ---------------------------------------------------------------------------------------------- PUMP

TEST (Pump, KickOnEveryCycleDipsFastAndRecoversByTheNextKick)
{
    // Kicks exactly one note value apart, for every TIME choice at 120 BPM.
    const int cycles[] = { 6000, 12000, 24000, 48000 };
    // cycles holds the kick spacing for each TIME choice at 120 BPM, where a beat is 24000
    // samples: 6000 is a quarter beat and 48000 two beats.
    for (int timeIndex = 0; timeIndex < zb::PumpEffect::numTimes; ++timeIndex)
    {
        SCOPED_TRACE (timeIndex);
        const int cycle = cycles[timeIndex];
        zb::PumpEffect pump;
        pump.prepare (rate);

        // Four kicks, at cycle, 2·cycle, 3·cycle and 4·cycle, plus 1000 samples after the last
        // one.
        const int total = 4 * cycle + 1000;
        std::vector<float> curve ((size_t) total);
        float smallest = 1.0f;
        for (int start = 0; start < total; start += 480)
        {
            const int n = std::min (480, total - start);
            // With blocks of 480 and kicks at least 6000 apart, no block holds more than one kick;
            // the array has room for two.
            int kicks[2];
            int numKicks = 0;
            // Offsets are relative to the block: for cycle 6000 the first kick falls in the block
            // starting at 5760, at offset 240.
            for (int beat = 1; beat <= 4; ++beat)
                if (beat * cycle >= start && beat * cycle < start + n)
                    kicks[numKicks++] = beat * cycle - start;
            pump.setAmount (100.0f);
            pump.setTime (timeIndex);
            pump.setTempo (120.0);
            // The return value is taken as the block's lowest gain; the check at the end holds it
            // equal to the true minimum of the curve.
            smallest = std::min (smallest, pump.process (curve.data() + start, n, kicks, numKicks));
        }

        EXPECT_EQ (curve[(size_t) cycle - 1], 1.0f); // idle until the first kick
        // 72 samples is 1.5 ms at 48 kHz.
        const int attack = 72;                       // 1.5 ms
        for (int beat = 1; beat <= 4; ++beat)
        {
            const int kick = beat * cycle;
            // At amount 100, 1.5 ms after each kick the gain must already be below 1 − 0.7 × 0.95
            // = 0.335.
            EXPECT_LT (curve[(size_t) (kick + attack)], 1.0f - 0.7f * 0.95f) << "beat " << beat;
            if (beat < 4)
            {
                // Recovery is checked on the sample before the next kick, so the last beat is
                // skipped: only 1000 samples follow it.
                EXPECT_GT (curve[(size_t) (kick + cycle - 1)], 0.999f) << "beat " << beat;
            }
        }
        EXPECT_NEAR (smallest, 0.05f, 0.01f);
        EXPECT_EQ (smallest, *std::min_element (curve.begin(), curve.end()));
    }
}

TEST (Pump, SwitchingOffReturnsToUnityGain)
{
    zb::PumpEffect pump;
    pump.prepare (rate);
    std::vector<float> curve (512);
    // Unsorted offsets, one of them past the 512-sample block, must both be accepted.
    const int kicks[] = { 400, 5, 9999 }; // any order; past-the-end offsets belong to no sample here
    pump.setAmount (80.0f);
    pump.setTime (2);
    pump.setTempo (120.0);
    pump.process (curve.data(), 512, kicks, 3);
    EXPECT_LT (curve[100], 0.5f);

    // Once switched off, the returned minimum and every sample of the curve must be exactly 1,
    // with no ramp back.
    pump.setOff();
    EXPECT_EQ (pump.process (curve.data(), 512, nullptr, 0), 1.0f);
    EXPECT_TRUE (std::all_of (curve.begin(), curve.end(), [] (float g) { return g == 1.0f; }));
}

// --------------------------------------------------------------------------------------------- DRIVE

TEST (Drive, ReportedLatencyIsTheDelayOfAClick)
{
    // A raw impulse sets the steep half-band filters ringing near Nyquist, so the click is a
    // 16-sample Hann pulse; its peak (interpolated between samples) moves by the latency.
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        // The click is a 17-sample Hann pulse on samples 1000..1016; its centre sample 1008 is
        // exactly 1.
        SCOPED_TRACE (sampleRate);
        zb::DriveEffect drive;
        const int latency = drive.prepare (sampleRate, 256);
        EXPECT_EQ (latency, drive.getLatencySamples());
        EXPECT_GT (latency, 0);

        std::vector<float> click (4096, 0.0f);
        for (int i = 0; i <= 16; ++i)
            click[(size_t) (1000 + i)] = 0.5f * (1.0f - (float) std::cos (2.0 * pi * i / 16.0));
        // Drive is off, yet the output is still delayed by the reported latency.
        const auto out = driveLeft (drive, click, 256, false, 35.0f, 50.0f);

        const int peak = loudestIn (out, 0, 4096);
        const double a = out[(size_t) peak - 1], b = out[(size_t) peak], c = out[(size_t) peak + 1];
        // A parabola through the peak and its two neighbours places the true peak between samples;
        // its vertex lies 0.5(a − c)/(a − 2b + c) from the sample peak, and the click's own peak
        // at 1008 is subtracted.
        const double measured = peak + 0.5 * (a - c) / (a - 2.0 * b + c) - 1008.0;
        EXPECT_NEAR (measured, latency, 0.1);
    }
}

TEST (Drive, OffLeavesASineAsItWasApartFromTheLatency)
{
    zb::DriveEffect drive;
    const int latency = drive.prepare (rate, 256);
    // One second of a 1 kHz sine; the comparison starts at 0.1 s so the filters' start-up does not
    // count.
    const auto in = sine (48000, 1000.0, 0.5f);
    const auto out = driveLeft (drive, in, 256, false, 100.0f, 0.0f);

    float worst = 0.0f;
    for (int i = 4800; i < 48000; ++i)
        worst = std::max (worst, std::abs (out[(size_t) i] - in[(size_t) (i - latency)]));
    EXPECT_LT (worst, 0.01f);
}

TEST (Drive, GainsFollowTheAmount)
{
    // Quiet sines stay in tanh's linear part: +15 a dB in, −9.75 a dB out. A full-scale sine is
    // squashed below the output trim. Tone 100 keeps the shelves flat.
    struct Case { bool on; float amount; float amplitude; double expectedDb; };
    // At amount 35 the input gain is 35 × 0.15 = 5.25 dB and the trim 35 × 0.0975 = 3.4125 dB, so
    // a quiet sine rises by 1.8375 dB; at full scale tanh leaves 0.845 of the 5.25 dB.
    const Case cases[] = {
        { true, 35.0f, 0.001f, 5.25 - 3.4125 },
        { true, 100.0f, 0.001f, 15.0 - 9.75 },
        { true, 0.0f, 0.001f, 0.0 },
        { false, 100.0f, 0.001f, 0.0 },
        { true, 35.0f, 1.0f, 0.845 - 3.4125 }, // at full scale tanh takes 4.4 of the 5.25 dB back
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.on << " " << c.amount << " " << c.amplitude);
        zb::DriveEffect drive;
        drive.prepare (rate, 512);
        const auto in = sine (24000, 1000.0, c.amplitude);
        const auto out = driveLeft (drive, in, 512, c.on, c.amount, 100.0f);
        // The level ratio is measured from 0.1 s on, past the start-up.
        const double gainDb = decibels (rms (out, 4800, 24000) / rms (in, 4800, 24000));
        EXPECT_NEAR (gainDb, c.expectedDb, 0.1);
    }
}

TEST (Drive, FullScaleInputIsBoundedByTheOutputTrim)
{
    zb::DriveEffect drive;
    drive.prepare (rate, 512);
    // A 200 Hz sine at amplitude 4, 12 dB over full scale, must stay under the trim
    // 10^(−3.4125/20) ≈ 0.675 with 5% margin.
    const auto out = driveLeft (drive, sine (24000, 200.0, 4.0f), 512, true, 35.0f, 100.0f);
    const float trim = std::pow (10.0f, -3.4125f / 20.0f);
    EXPECT_LT (*std::max_element (out.begin(), out.end()), trim * 1.05f);
}

TEST (Drive, ShelvesHaveTheirGainsAtTheBandEdges)
{
    // Evaluates the biquad's response at angle w with a0 taken as 1: w = 0 is DC and w = π is
    // Nyquist.
    auto magnitude = [] (const zb::DriveEffect::Biquad& f, double w)
    {
        const std::complex<double> z = std::polar (1.0, -w), z2 = z * z;
        return std::abs ((f.b0 + f.b1 * z + f.b2 * z2) / (1.0 + f.a1 * z + f.a2 * z2));
    };
    struct Case { bool low; double frequency; double gainDb; };
    // The two zero-gain cases must come out flat at both band edges.
    for (const auto& c : { Case { true, 75.0, 3.6 }, Case { false, 9000.0, -4.8 }, Case { true, 110.0, 0.0 },
                           Case { false, 9000.0, 0.0 } })
    {
        zb::DriveEffect::Biquad f;
        if (c.low)
            zb::DriveEffect::designLowShelf (f, 96000.0, c.frequency, c.gainDb);
        else
            zb::DriveEffect::designHighShelf (f, 96000.0, c.frequency, c.gainDb);
        // The low shelf's gain is read at DC and its pass side at Nyquist; the high shelf the
        // other way round.
        const double shelf = decibels (magnitude (f, c.low ? 0.0 : pi));
        const double pass = decibels (magnitude (f, c.low ? pi : 0.0));
        EXPECT_NEAR (shelf, c.gainDb, 1e-6);
        EXPECT_NEAR (pass, 0.0, 1e-6);
        // At the corner frequency the dB gain is half the shelf's, e.g. 1.8 dB at 75 Hz for the
        // 3.6 dB low shelf.
        EXPECT_NEAR (decibels (magnitude (f, 2.0 * pi * c.frequency / 96000.0)), c.gainDb / 2.0, 0.01);
    }
}

TEST (Drive, TailEndsInExactZerosThenTheStageRestsAndWakesAsNew)
{
    zb::DriveEffect drive, fresh;
    drive.prepare (rate, 512);
    fresh.prepare (rate, 512);
    // An impulse through the drive switched on: from sample 40000 on (about 0.83 s) every output
    // must be a true zero.
    const auto out = driveLeft (drive, impulseAt (48000, 0), 512, true, 50.0f, 0.0f);
    EXPECT_EQ (firstNonZero (out, 40000), -1);
    EXPECT_TRUE (drive.isAtRest());

    // What comes after the rest sounds as it would from a stage that never played.
    const auto hit = sine (4096, 440.0, 0.7f);
    // Vector equality compares every float exactly, so resting must leave no state behind.
    EXPECT_EQ (driveLeft (drive, hit, 512, true, 50.0f, 0.0f), driveLeft (fresh, hit, 512, true, 50.0f, 0.0f));
    EXPECT_FALSE (drive.isAtRest());
}

TEST (Drive, OversamplerIsTheFrameworksToTheBit)
{
    // The framework's oversampler at the drive's settings, with a saturating stage in between, on
    // noise with quiet stretches (where the framework snaps tiny filter states to zero), in the
    // host block sizes the drive meets.
    for (int blockSize : { 512, 64, 7 })
    {
        SCOPED_TRACE (blockSize);
        // Two channels, one stage of 2x, half-band polyphase IIR at maximum quality with
        // whole-sample latency.
        juce::dsp::Oversampling<float> framework (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
        framework.initProcessing ((size_t) blockSize);
        zb::TwiceOversampler ours;
        EXPECT_EQ (ours.getLatencySamples(), (int) std::lround (framework.getLatencyInSamples()));

        std::mt19937 random (3);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        const int total = 20000;
        std::vector<float> left ((size_t) total), right ((size_t) total);
        for (int i = 0; i < total; ++i)
        {
            // Alternating 3000-sample stretches at 0.9 and at 1e-9, so the tiny filter states that
            // the framework snaps to zero really occur.
            const float level = (i / 3000) % 2 == 0 ? 0.9f : 1.0e-9f;
            left[(size_t) i] = level * noise (random);
            right[(size_t) i] = 0.5f * level * noise (random);
        }
        // The framework runs on these copies while ours runs in place on left and right.
        auto expectedLeft = left, expectedRight = right;

        auto saturate = [] (float x) { return std::tanh (3.0f * x); };
        for (int start = 0; start < total; start += blockSize)
        {
            const int n = std::min (blockSize, total - start);
            float* channels[] = { expectedLeft.data() + start, expectedRight.data() + start };
            juce::dsp::AudioBlock<float> block (channels, 2, (size_t) n);
            // Upsample, saturate every oversampled sample of both channels, then downsample back
            // into the same block.
            auto up = framework.processSamplesUp (block);
            for (size_t ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < up.getNumSamples(); ++i)
                    up.setSample ((int) ch, (int) i, saturate (up.getSample ((int) ch, (int) i)));
            framework.processSamplesDown (block);

            // Ours hands each pair of oversampled samples to the callback as even and odd lanes;
            // both go through the same saturation.
            ours.process (left.data() + start, right.data() + start, n, [&] (zb::FloatLanes& even, zb::FloatLanes& odd)
            {
                even = zb::FloatLanes::of (saturate (even.left()), saturate (even.right()));
                odd = zb::FloatLanes::of (saturate (odd.left()), saturate (odd.right()));
            });
            // Called after every block, once the block's samples are out, so the snapping lines up
            // with the framework's per-block processing.
            ours.snapStatesToZero();
        }
        EXPECT_EQ (left, expectedLeft);
        EXPECT_EQ (right, expectedRight);
    }
}

TEST (Drive, BlockTwiceThePreparedSizeMatchesTwoPreparedBlocks)
{
    zb::DriveEffect oneBlock, twoBlocks;
    oneBlock.prepare (rate, 128);
    twoBlocks.prepare (rate, 128);
    const auto in = sine (256, 440.0, 0.8f);
    // A 256-sample block into a drive prepared for 128 must match two 128-sample blocks exactly.
    EXPECT_EQ (driveLeft (oneBlock, in, 256, true, 60.0f, 20.0f), driveLeft (twoBlocks, in, 128, true, 60.0f, 20.0f));
}

// --------------------------------------------------------------------------------------------- CRUSH

TEST (Crush, QuantisesToARealPowerOfTwoStepsPerUnit)
{
    struct Case { float bits; double levels; };
    // levels is 2^(bits − 1): 4 bits give 8, 4.5 give 2^3.5 ≈ 11.3137, 12 give 2048; 20 bits give
    // 32768, the same as 16.
    for (const auto& c : { Case { 4.0f, 8.0 }, Case { 4.5f, 11.3137 }, Case { 12.0f, 2048.0 }, Case { 20.0f, 32768.0 } })
    {
        SCOPED_TRACE (c.bits);
        EXPECT_NEAR (zb::CrushEffect::levelsForBits (c.bits), c.levels, 1e-3);

        // A ramp across −1..1 with one hold per sample and the crush fully mixed in.
        std::vector<float> left (4001), right (4001);
        // A ramp from −1 to 1 in steps of 1/2000, ends included.
        for (int i = 0; i <= 4000; ++i)
            left[(size_t) i] = right[(size_t) i] = -1.0f + i / 2000.0f;
        const auto in = left;
        zb::CrushEffect crush;
        crush.prepare (rate);
        crush.setBits (c.bits);
        // A hold rate equal to the sample rate takes a new value every sample, so only the
        // quantising shows.
        crush.setRate ((float) rate);
        crush.process (left.data(), right.data(), 4001);

        std::set<float> distinct (left.begin(), left.end());
        for (int i = 0; i <= 4000; ++i)
        {
            // Every output times levels must be a whole number of steps, and no more than half a
            // step from its input.
            const double steps = left[(size_t) i] * c.levels;
            EXPECT_NEAR (steps, std::round (steps), 1e-3 * std::max (1.0, std::abs (steps)));
            EXPECT_LE (std::abs (left[(size_t) i] - in[(size_t) i]), 0.5 / c.levels + 1e-6);
        }
        if (c.bits == 4.0f)
        {
            // At 4 bits the ramp covers −8..8 steps, 17 distinct values.
            EXPECT_EQ (distinct.size(), 17u); // −8/8 .. 8/8
        }
    }
    EXPECT_EQ (zb::CrushEffect::quantise (0.5f / 8.0f, 8.0f), 1.0f / 8.0f);   // halves round away from zero
    EXPECT_EQ (zb::CrushEffect::quantise (-0.5f / 8.0f, 8.0f), -1.0f / 8.0f);
}

TEST (Crush, HoldsEachValueForTheRatePeriodAndTakesTheFirstSampleAfterReset)
{
    zb::CrushEffect crush;
    crush.prepare (rate);
    std::vector<float> left (64, 0.7f), right (64, 0.7f);
    crush.setBits (12.0f);
    crush.setRate (3000.0f);
    // At 3000 Hz and 48 kHz one held value lasts 16 samples.
    crush.process (left.data(), right.data(), 64); // holds 0.7 for 16 samples

    crush.reset();
    std::vector<float> ramp (300);
    for (int i = 0; i < 300; ++i)
        ramp[(size_t) i] = 0.1f + 0.001f * i;
    left = ramp;
    right = ramp;
    crush.setBits (16.0f);
    // 16 bits quantise to 32768 steps; 16000 Hz holds each value for 3 samples.
    crush.setRate (16000.0f);
    crush.process (left.data(), right.data(), 300);

    EXPECT_EQ (left[0], zb::CrushEffect::quantise (ramp[0], 32768.0f));
    // After the first sample a new value is taken every third sample.
    for (int i = 1; i < 300; ++i)
        EXPECT_EQ (left[(size_t) i], zb::CrushEffect::quantise (ramp[(size_t) (1 + 3 * ((i - 1) / 3))], 32768.0f)) << i;
    EXPECT_EQ (left, right);
}

TEST (Crush, MixZeroLeavesTheSignalUnchanged)
{
    zb::CrushEffect crush;
    crush.prepare (rate);
    auto left = sine (1000, 300.0, 0.9f), right = sine (1000, 700.0, 0.9f);
    const auto inLeft = left, inRight = right;
    crush.setBits (4.0f);
    crush.setRate (3000.0f);
    // Mix 0 must leave every sample bit for bit, even with 4 bits and a low hold rate.
    crush.setMix (0.0f);
    crush.process (left.data(), right.data(), 1000);
    EXPECT_EQ (left, inLeft);
    EXPECT_EQ (right, inRight);
}

// ---------------------------------------------------------------------------------------------- ECHO

TEST (Echo, TargetDelayFollowsNoteTempoAndLimits)
{
    zb::EchoEffect echo;
    echo.prepare (rate);
    // 4.5 s at 48 kHz is 216000 samples; the line holds four more.
    EXPECT_EQ (echo.getLineLength(), 216004);

    struct Case { int index; double tempo; double expected; };
    // Index 3 at 124 BPM is 0.75 beat ≈ 17419.35 samples; index 6 is two beats, 4 s at the 30 BPM
    // floor; index 99 limits to 6, and 100000 BPM falls to the 8-sample floor.
    const Case cases[] = {
        { 3, 124.0, 0.75 * 60.0 / 124.0 * rate },
        { 1, 120.0, 24000.0 / 3.0 },
        { 6, 1.0, 4.0 * rate },   // tempo floored at 30: the longest delay fits the 4.5 s line
        { 6, 0.0, 4.0 * rate },
        { 99, 30.0, 4.0 * rate }, // index limited to "1/2"
        { -3, 100000.0, 8.0 },    // never shorter than 8 samples
    };
    for (const auto& c : cases)
        EXPECT_NEAR (echo.targetDelay (c.index, c.tempo), c.expected, 1e-6) << c.index << " " << c.tempo;
}

TEST (Echo, FirstRepeatLeftThenRightOneDelayLater)
{
    struct Case { int index; double tempo; };
    // The last case runs at the shortest delay, 8 samples, where each repeat is read back almost
    // as soon as it was written.
    for (const auto& c : { Case { 3, 124.0 }, Case { 6, 20.0 }, Case { 0, 100000.0 } })
    {
        SCOPED_TRACE (c.tempo);
        zb::EchoEffect echo;
        echo.prepare (rate);
        const double delay = echo.targetDelay (c.index, c.tempo);
        // Two and a half delays leave room for the first repeat on the left at one delay and the
        // next on the right at two.
        const int total = (int) (2.5 * delay);
        const auto out = runEcho (echo, impulseAt (total, 0), c.index, 50.0f, c.tempo);

        // For index 3 at 124 BPM this allows about 0.0012 × 17419 + 3 ≈ 24 samples.
        const double tolerance = 0.0012 * delay + 3.0; // tape wobble and the feedback filters
        EXPECT_NEAR (loudestIn (out.left, 0, total), delay, tolerance);
        EXPECT_NEAR (loudestIn (out.right, 0, total), 2.0 * delay, 2.0 * tolerance);
        // Silence on each side until its repeat arrives.
        EXPECT_GT (firstNonZero (out.left), delay - tolerance - 2.0);
        EXPECT_GT (firstNonZero (out.right), 2.0 * (delay - tolerance) - 2.0);
    }
}

TEST (Echo, RepeatsDecayAndEndInSilenceAfterTheSendIsCut)
{
    struct Case { float feedback; int seconds; };
    // Moderate feedback over 10 s and the highest feedback over 70 s, each long enough for the
    // tail to reach zero.
    for (const auto& c : { Case { 38.0f, 10 }, Case { 95.0f, 70 } })
    {
        SCOPED_TRACE (c.feedback);
        zb::EchoEffect echo;
        echo.prepare (rate);
        const int delay = (int) echo.targetDelay (0, 120.0); // 6000 samples
        const auto out = runEcho (echo, impulseAt (c.seconds * 48000, 0), 0, c.feedback, 120.0);

        float previous = 1.0e9f;
        for (int repeat = 1; repeat <= 8; ++repeat)
        {
            // Repeats alternate, odd ones on the left and even on the right, each searched within
            // 100 samples of repeat × delay.
            const auto& side = repeat % 2 == 1 ? out.left : out.right;
            const float peak = std::abs (side[(size_t) loudestIn (side, repeat * delay - 100, repeat * delay + 100)]);
            EXPECT_LT (peak, previous) << repeat;
            previous = peak;
        }
        // The feedback path settles to true zeros rather than denormal dust.
        const int lastSecond = (c.seconds - 1) * 48000;
        EXPECT_EQ (firstNonZero (out.left, lastSecond), -1);
        EXPECT_EQ (firstNonZero (out.right, lastSecond), -1);
    }
}

TEST (Echo, RestingThroughSilenceChangesNothing)
{
    // A burst, silence long enough for the echo to rest, a tempo change while it rests (the delay
    // glides), and a second burst. The reference hears 1e-30 instead of each silent sample: too
    // small to change a single value on the way (the feedback path flushes below 1e-20), but
    // not silence, so it never rests and runs every sample.
    const int total = 20 * 48000, change = 1100 * 512; // the echo rests after about ten seconds
    auto send = sine (total, 220.0, 0.6f);
    // Silence runs from 0.2 s until half a second after the tempo change.
    std::fill (send.begin() + 9600, send.begin() + change + 24000, 0.0f);
    auto neverSilent = send;
    // Every exact zero, including the sine's first sample, becomes 1e-30.
    for (auto& x : neverSilent)
        if (x == 0.0f)
            x = 1.0e-30f;

    zb::EchoEffect resting, running;
    EchoOut a { std::vector<float> ((size_t) total, 0.0f), std::vector<float> ((size_t) total, 0.0f) };
    auto b = a;
    for (auto* e : { &resting, &running })
    {
        e->prepare (rate);
        e->setTime (0);
        e->setFeedback (38.0f);
        e->setAmount (100.0f);
    }
    for (int start = 0; start < total; start += 512)
    {
        const int n = std::min (512, total - start);
        if (start == change)
        {
            // By the tempo change the echo that heard true silence must be resting.
            EXPECT_TRUE (resting.isResting());
        }
        for (auto* e : { &resting, &running })
            e->setTempo (start < change ? 120.0 : 97.0);
        resting.process (send.data() + start, a.left.data() + start, a.right.data() + start, n);
        running.process (neverSilent.data() + start, b.left.data() + start, b.right.data() + start, n);
    }

    // The second burst must give audible repeats, or the equalities below would hold for silence
    // alone.
    EXPECT_GT (rms (a.left, change + 30000, total), 1.0e-3);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    // Resting must also glide the delay exactly as the running echo does.
    EXPECT_EQ (resting.getSmoothedDelay(), running.getSmoothedDelay());
}

// A full-scale burst at moderate feedback: once its repeats have sunk below -140 dBFS the echo
// writes silence and rests a line length later, well inside half a minute even at the long 3/16.
TEST (Echo, RestsSoonAfterItsRepeatsHaveDied)
{
    struct Case { int timeIndex; int seconds; };
    for (const auto& c : { Case { 0, 9 }, Case { 3, 13 } })
    {
        SCOPED_TRACE (c.timeIndex);
        zb::EchoEffect echo;
        echo.prepare (rate);
        // A 0.1 s full-scale burst, then silence; the 3/16 choice is given 13 s against 9 s for
        // index 0.
        auto send = sine (c.seconds * 48000, 220.0, 1.0f);
        std::fill (send.begin() + 4800, send.end(), 0.0f);
        const auto out = runEcho (echo, send, c.timeIndex, 38.0f, 120.0);
        // Repeats between 0.2 s and 1 s prove the echo sounded before it rested.
        EXPECT_GT (rms (out.left, 9600, 48000), 1.0e-2);
        EXPECT_TRUE (echo.isResting());
    }
}

// --------------------------------------------------------------------------------------------- SPACE

TEST (Space, ImpulseTailStartsTwelveMillisecondsLaterThanThePlainPlate)
{
    for (double sampleRate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (sampleRate);
        juce::Reverb plain;
        // parametersFor takes size and tone as fractions, the same as setSize 45 and setTone 55 on
        // the 0–100 scale below.
        plain.setParameters (zb::SpaceEffect::parametersFor (0.45f, 0.55f));
        plain.setSampleRate (sampleRate);
        zb::SpaceEffect space;
        space.prepare (sampleRate, 512);
        // The pre-delay rounds down: 529 samples at 44.1 kHz (529.2), 576 at 48 kHz.
        EXPECT_EQ (space.getPreDelaySamples(), (int) (sampleRate * 0.012));

        const auto out = runSpace (space, impulseAt (8192, 0), 512, 60.0f, 45.0f, 55.0f, false);
        auto l = impulseAt (8192, 0), r = impulseAt (8192, 0);
        plain.processStereo (l.data(), r.data(), 8192);

        // The first sound on each side comes exactly one pre-delay after the plain reverb's.
        EXPECT_EQ (firstNonZero (out.left), firstNonZero (l) + (int) (sampleRate * 0.012));
        EXPECT_EQ (firstNonZero (out.right), firstNonZero (r) + (int) (sampleRate * 0.012));
        EXPECT_GT (rms (out.left, 4096, 8192), 1.0e-4);
    }
}

TEST (Space, LatchedBreakOpensThePlate)
{
    struct Case { float amount, size; bool latched; float sameAsAmount, sameAsSize; double roomSize; };
    // Latched at amount 0 and size 0, the space plays as amount 60 and size 65; at 80 and 90 it
    // keeps its own settings. roomSize is 0.35 + 0.6 × size, and damping 0.85 − 0.75 × tone for
    // tone 30.
    const Case cases[] = {
        { 0.0f, 0.0f, true, 60.0f, 65.0f, 0.35 + 0.6 * 0.65 },
        { 80.0f, 90.0f, true, 80.0f, 90.0f, 0.35 + 0.6 * 0.9 },
        { 30.0f, 10.0f, false, 30.0f, 10.0f, 0.35 + 0.6 * 0.1 },
    };
    const auto send = impulseAt (4096, 10);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.amount << " " << c.size << " " << c.latched);
        zb::SpaceEffect latched, reference;
        latched.prepare (rate, 512);
        reference.prepare (rate, 512);
        const auto a = runSpace (latched, send, 512, c.amount, c.size, 30.0f, c.latched);
        const auto b = runSpace (reference, send, 512, c.sameAsAmount, c.sameAsSize, 30.0f, false);
        EXPECT_NEAR (latched.getReverbParameters().roomSize, c.roomSize, 1e-6);
        EXPECT_NEAR (latched.getReverbParameters().damping, 0.85 - 0.75 * 0.3, 1e-6);
        EXPECT_EQ (a.left, b.left);
        EXPECT_EQ (a.right, b.right);
    }
}

TEST (Space, BlockLongerThanPreparedMatchesPreparedBlocks)
{
    zb::SpaceEffect oneBlock, chunks;
    // Prepared for 100 samples but fed one block of 1000 against ten blocks of 100.
    oneBlock.prepare (rate, 100);
    chunks.prepare (rate, 100);
    const auto send = sine (1000, 200.0, 0.5f);
    EXPECT_EQ (runSpace (oneBlock, send, 1000, 70.0f, 50.0f, 50.0f, false).left,
               runSpace (chunks, send, 100, 70.0f, 50.0f, 50.0f, false).left);
}

TEST (Plate, PlaysAsTheFrameworksReverbToTheBit)
{
    // Bursts of noise with short gaps (too short for the plate to settle), the settings moving
    // between bursts so the gain ramps run, in host block sizes that split the comb wrap points.
    for (int blockSize : { 512, 64, 7 })
    {
        SCOPED_TRACE (blockSize);
        juce::Reverb framework;
        zb::Plate plate;
        framework.setParameters (zb::SpaceEffect::parametersFor (0.45f, 0.55f));
        plate.setParameters (zb::SpaceEffect::parametersFor (0.45f, 0.55f));
        framework.setSampleRate (rate);
        plate.setSampleRate (rate);

        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        const int total = 30000;
        std::vector<float> left ((size_t) total), right ((size_t) total);
        for (int i = 0; i < total; ++i)
        {
            // Bursts of 2500 samples alternate with 2500-sample gaps.
            const bool gap = (i / 2500) % 2 == 1;
            left[(size_t) i] = gap ? 0.0f : 0.5f * noise (random);
            right[(size_t) i] = gap ? 0.0f : 0.3f * noise (random);
        }
        auto expectedLeft = left, expectedRight = right;

        for (int start = 0; start < total; start += blockSize)
        {
            const int n = std::min (blockSize, total - start);
            // New settings arrive in the block holding the start of each 5000-sample span: size
            // from start % 3 (0, 0.5 or 1) and tone from start % 7 in sevenths.
            if (start % 5000 < blockSize)
            {
                const auto parameters = zb::SpaceEffect::parametersFor ((float) (start % 3) * 0.5f, (float) (start % 7) / 7.0f);
                framework.setParameters (parameters);
                plate.setParameters (parameters);
            }
            framework.processStereo (expectedLeft.data() + start, expectedRight.data() + start, n);
            plate.processStereo (left.data() + start, right.data() + start, n);
        }
        // Exact equality with the framework's reverb for every block size.
        EXPECT_EQ (left, expectedLeft);
        EXPECT_EQ (right, expectedRight);
    }
}

TEST (Plate, TailDiesToExactZerosWithin90DecibelsOfTheFrameworksThenRestsAndWakesAsNew)
{
    // The framework's plate keeps a faint pattern circulating for ever; ours lets it go once the
    // tail is far down, and must stay within -90 dB of the framework's all the way.
    struct Case { float size, tone; };
    for (const auto c : { Case { 0.45f, 0.55f }, Case { 1.0f, 1.0f }, Case { 1.0f, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.size << " " << c.tone);
        const auto parameters = zb::SpaceEffect::parametersFor (c.size, c.tone);
        juce::Reverb framework;
        zb::Plate plate, fresh;
        framework.setParameters (parameters);
        framework.setSampleRate (rate);
        for (auto* p : { &plate, &fresh })
        {
            p->setParameters (parameters);
            p->setSampleRate (rate);
        }

        // 20 s, of which only the first 0.1 s has input.
        const int total = 20 * (int) rate;
        auto left = sine (total, 300.0, 0.8f), right = left;
        std::fill (left.begin() + 4800, left.end(), 0.0f);
        std::fill (right.begin() + 4800, right.end(), 0.0f);
        auto expectedLeft = left, expectedRight = right;
        for (int start = 0; start < total; start += 512)
        {
            const int n = std::min (512, total - start);
            framework.processStereo (expectedLeft.data() + start, expectedRight.data() + start, n);
            plate.processStereo (left.data() + start, right.data() + start, n);
        }

        float worst = 0.0f;
        for (size_t i = 0; i < left.size(); ++i)
            worst = std::max ({ worst, std::abs (left[i] - expectedLeft[i]), std::abs (right[i] - expectedRight[i]) });
        // −90 dB is an absolute difference of about 3.2e-5 on any sample.
        EXPECT_LT (decibels (worst), -90.0);
        // The framework still has sound in its last block, so the exact zeros checked next belong
        // to ours alone.
        EXPECT_NE (firstNonZero (expectedLeft, total - 512), -1) << "the framework's tail no longer circulates";
        // Ours must be true zeros over the last 5 s.
        EXPECT_EQ (firstNonZero (left, total - 5 * (int) rate), -1);
        EXPECT_EQ (firstNonZero (right, total - 5 * (int) rate), -1);
        EXPECT_TRUE (plate.isResting());

        // After resting, the plate must play a new tone exactly as a fresh plate does.
        auto hitLeft = sine (8192, 440.0, 0.5f), hitRight = hitLeft, freshLeft = hitLeft, freshRight = hitLeft;
        plate.processStereo (hitLeft.data(), hitRight.data(), 8192);
        fresh.processStereo (freshLeft.data(), freshRight.data(), 8192);
        EXPECT_EQ (hitLeft, freshLeft);
        EXPECT_EQ (hitRight, freshRight);
        EXPECT_FALSE (plate.isResting());
    }
}

TEST (Space, ComesToRestAfterTheTailAndSoundsAsNewWhenTheSendReturns)
{
    zb::SpaceEffect space, fresh;
    space.prepare (rate, 512);
    fresh.prepare (rate, 512);
    // A freshly prepared space already counts as resting.
    EXPECT_TRUE (space.isResting());
    auto send = sine (20 * (int) rate, 200.0, 0.7f);
    // Only the first 50 ms of the send carry sound.
    std::fill (send.begin() + 2400, send.end(), 0.0f);
    const auto tail = runSpace (space, send, 512, 100.0f, 100.0f, 100.0f, false);
    EXPECT_GT (rms (tail.left, 4800, 9600), 1.0e-3);
    // From 15 s on the output must be true zeros.
    EXPECT_EQ (firstNonZero (tail.left, 15 * (int) rate), -1);
    EXPECT_TRUE (space.isResting());

    // The fresh one's gains first ramp to the same settings, over silence.
    runSpace (fresh, std::vector<float> (48000, 0.0f), 512, 100.0f, 100.0f, 100.0f, false);
    const auto again = sine (9600, 330.0, 0.7f);
    const auto a = runSpace (space, again, 512, 100.0f, 100.0f, 100.0f, false);
    const auto b = runSpace (fresh, again, 512, 100.0f, 100.0f, 100.0f, false);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

// ------------------------------------------------------------------------------------ LATENCY DELAY

TEST (LatencyDelay, EachOutputIsTheSampleWrittenLatencyEarlier)
{
    // Latency 0 checks plain pass-through; block size 3 splits the reads across many block edges.
    for (int latency : { 0, 1, 5, 37 })
        for (int blockSize : { 3, 64 })
        {
            SCOPED_TRACE (testing::Message() << latency << " " << blockSize);
            zb::LatencyDelay delay;
            delay.prepare (latency);
            // Inputs run 1..400, so a zero output can only be the delay's initial fill.
            std::vector<float> in (400), outFirst (400), outLast (400);
            for (int i = 0; i < 400; ++i)
                in[(size_t) i] = (float) (i + 1);

            for (int start = 0; start < 400; start += blockSize)
            {
                const int n = std::min (blockSize, 400 - start);
                delay.processLine (0, in.data() + start, outFirst.data() + start, n);
                std::copy (in.begin() + start, in.begin() + start + n, outLast.begin() + start);
                // Input and output are the same buffer here, so the line must read the old sample
                // before writing the new one.
                delay.processLine (21, outLast.data() + start, outLast.data() + start, n); // in place
                delay.advance (n);
            }
            for (int i = 0; i < 400; ++i)
            {
                // The first latency outputs are zero, then each output is the input written
                // latency samples before.
                const float expected = i < latency ? 0.0f : in[(size_t) (i - latency)];
                ASSERT_EQ (outFirst[(size_t) i], expected) << i;
                ASSERT_EQ (outLast[(size_t) i], expected) << i;
            }
        }
}

// ------------------------------------------------------------------------------------------ ALL FIVE

TEST (Effects, StayFiniteAndBoundedWithExtremeSettings)
{
    struct Case { float amount, tone, bits, rate, feedback; int echoTime, pumpTime; double tempo; };
    // Extremes: full amount with 4 bits, the slowest hold rate and 95% feedback, at tempos of 300
    // and 0; the last case turns the amount and feedback down to zero.
    const Case cases[] = {
        { 100.0f, 0.0f, 4.0f, 3000.0f, 95.0f, 0, 0, 300.0 },
        { 100.0f, 100.0f, 4.0f, 26000.0f, 95.0f, 6, 3, 0.0 },
        { 0.0f, 50.0f, 12.0f, 26000.0f, 0.0f, 3, 2, 124.0 },
    };
    std::mt19937 random (1234);
    // Noise up to ±4, 12 dB over full scale.
    std::uniform_real_distribution<float> noise (-4.0f, 4.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.bits << " " << c.rate << " " << c.feedback);
        zb::PumpEffect pump;
        zb::DriveEffect drive;
        zb::CrushEffect crush;
        zb::EchoEffect echo;
        zb::SpaceEffect space;
        pump.prepare (rate);
        drive.prepare (rate, 512);
        echo.prepare (rate);
        space.prepare (rate, 512);
        crush.prepare (rate);

        // Every setting at once, as the mixer sets them before each block.
        pump.setAmount (c.amount);
        pump.setTime (c.pumpTime);
        pump.setTempo (c.tempo);
        drive.setAmount (c.amount);
        drive.setTone (c.tone);
        crush.setBits (c.bits);
        crush.setRate (c.rate);
        echo.setTime (c.echoTime);
        echo.setFeedback (c.feedback);
        echo.setAmount (100.0f);
        echo.setTempo (c.tempo);
        space.setAmount (100.0f);
        space.setSize (100.0f);
        space.setTone (c.tone);
        space.setBreakLatched (true);

        std::vector<float> left (1024), right (1024), send (1024), curve (1024);
        float largest = 0.0f;
        bool allFinite = true;
        // 500 blocks of 1024 is 512000 samples, about 10.7 s, each block twice the prepared 512.
        for (int block = 0; block < 500; ++block) // about ten seconds in blocks twice the prepared size
        {
            for (size_t i = 0; i < left.size(); ++i)
            {
                left[i] = noise (random);
                right[i] = noise (random);
                // The send carries noise for the first half only, so the echo and space tails run
                // out in the second half.
                send[i] = block < 250 ? noise (random) : 0.0f;
            }
            // Kicks at offsets 0 and 700 in every block.
            const int kicks[] = { 0, 700 };
            pump.process (curve.data(), 1024, kicks, 2);
            drive.process (left.data(), right.data(), 1024);
            crush.process (left.data(), right.data(), 1024);
            // The echo and then the space write into the same stereo pair the drive and crush have
            // just processed.
            echo.process (send.data(), left.data(), right.data(), 1024);
            space.process (send.data(), left.data(), right.data(), 1024);
            for (size_t i = 0; i < left.size(); ++i)
            {
                allFinite = allFinite && std::isfinite (left[i]) && std::isfinite (right[i]) && std::isfinite (curve[i]);
                largest = std::max ({ largest, std::abs (left[i]), std::abs (right[i]) });
            }
        }
        EXPECT_TRUE (allFinite);
        // Every sample of the chain must stay below 100 in magnitude.
        EXPECT_LT (largest, 100.0f);
    }
}
