#include "sound/DrumVoice.h"

#include "sound/Circuits.h"
#include "sound/DecayRanges.h"
#include "sound/FastMath.h"
#include "engine/core/VoiceTypes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace zb
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;
constexpr float silenceLevel = 0.0001f;   // -80 dB: a hit whose envelopes are all below this ends
constexpr int minimumHitAge = 64;         // a hit sounds at least this many samples
constexpr int controlInterval = 16;       // samples between LFO and filter-coefficient updates
constexpr double gainRampSeconds = 0.02;  // a new level, pan or send setting is reached in this time


float clamp01 (float x) noexcept { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }
} // namespace

// The values render works out once per call.
struct DrumVoice::CallSettings
{
    float tune, cutoff, q, pitchDepth, filterDepth, tone;
    int shape;
    double lfoStep, driftFraction;
};

// Where and how loud a sounding voice adds its samples, for one call.
struct DrumVoice::Output
{
    float* left;
    float* right;
    float* echo;
    float* space;
    float driveGain, makeup, scale;
};

DrumVoice::Circuit DrumVoice::circuitFor (int v, int type) noexcept
{
    type = std::clamp (type, 0, 2);
    switch (v)
    {
        case 0: return Circuit::bassDrum;
        case 1: return Circuit::snare;
        case 2: case 3: case 4: return type == 0 ? Circuit::tom : (type == 1 ? Circuit::conga : Circuit::bongo);
        case 5: return type == 0 ? Circuit::rim : (type == 1 ? Circuit::clave : Circuit::cowbell);
        case 6: return Circuit::clap;
        case 7: case 8: return Circuit::hat;
        case 9: return type == 0 ? Circuit::crash : (type == 1 ? Circuit::shaker : Circuit::tambourine);
        default: return Circuit::ride;
    }
}

//==============================================================================
void DrumVoice::prepare (int v, double rate, unsigned newSeed) noexcept
{
    tools.voice = std::clamp (v, 0, 10);
    hostRate = rate > 0.0 ? rate : 44100.0;
    // The circuits are voiced for 44.1 and 48 kHz; at twice, four or eight times those rates the
    // voice runs at 44.1 or 48 kHz and is interpolated up, so an export at 96 kHz sounds like one at
    // 48 kHz instead of letting every filter and the noise shift with the rate.
    int factor = 1;
    while (factor < Upsampler::maxFactor && hostRate / (2 * factor) >= 44100.0 - 1.0)
        factor *= 2;
    upsampler.prepare (factor);
    tools.setSampleRate (hostRate / factor);
    seed = newSeed;
    reset();
}

void DrumVoice::reset() noexcept
{
    for (auto& h : hits)
        h = Hit {};
    newest = 0;
    lastVelocity = 0.0f;
    playsSample = false;
    filter = Svf {};
    controlCountdown = 0;
    lfoValue = 0.0f;
    frequencyRatio = 1.0;
    voiceFilterPending = {};
    voiceFilterStale = false;
    lfoSettings = {};

    tools.seedNoise ((std::uint32_t) seed * 2654435761u + 12345u);
    handOverNoise.state = ((std::uint32_t) seed * 2246822519u + 3266489917u) | 1u;
    handOver.fill (0.0f);
    handOverRead = 0;
    handOverLeft = 0;
    gainsLive = false;
    gainRampLeft = 0;
    upsampler.reset();
    pendingCount = 0;
    idleRemainder = 0;

    lfoGenerator.state = ((std::uint32_t) seed * 40503u + 7u) | 1u;
    lfoPhase = (double) lfoGenerator.next() * (1.0 / 4294967296.0);
    holdValue = lfoGenerator.draw();
    driftTarget = driftValue = lfoGenerator.draw();
    perHitValue = lfoGenerator.draw();
}

//==============================================================================
void DrumVoice::trigger (float velocity, float dynamics, const VoiceParams& params, const SamplePtr& sample) noexcept
{
    auto& previous = hits[(size_t) newest];
    if (previous.active && ! (previous.releaseStep > 0.0f))
        previous.releaseStep = (float) (1.0 / (0.004 * tools.sampleRate));

    // Never more than two hits per sound: a hit still sounding in the other slot gives it up and
    // fades out over a millisecond on its own.
    newest = 1 - newest;
    auto& h = hits[(size_t) newest];
    if (h.active)
        handOverHit (h);
    h = Hit {};
    h.active = true;

    velocity = clamp01 (velocity);
    h.velocity = velocity;
    lastVelocity = velocity;
    playsSample = false;

    h.detune = std::exp2 (draw() / 1200.0f);
    h.pitch = std::exp2 ((double) params.stepTune / 12.0);
    h.type = hasVoiceType (tools.voice) ? std::clamp (params.type, 0, 2) : 0;
    h.circuit = circuitFor (tools.voice, h.type);

    const double nominalDecay = decaySecondsFor (tools.voice, h.type, params.decay);
    const float decayJitter = draw();

    dynamics = clamp01 (dynamics);
    h.gain = (1.0f + 0.035f * draw()) * ((1.0f - dynamics) + dynamics * std::pow (velocity, 1.4f));

    h.attackStep = (float) (1.0 / (std::max ((double) params.attack, 0.0003) * tools.sampleRate));
    h.env1.level = 1.0f;

    if (std::abs (params.pitchEnv) > 0.01f)
    {
        h.pitchEnvLevel = 1.0f;
        h.pitchEnvDepth = params.pitchEnv;
        const double time = std::max (0.25 * std::max ((double) params.pitchEnvTime, 0.002), 0.00005);
        h.pitchEnvMultiplier = (float) std::exp (-1.0 / (time * tools.sampleRate));
    }

    const bool samplePlayable = params.useSample && sample != nullptr && sample->length() >= 5 && sample->sampleRate > 0.0;
    if (samplePlayable)
        startSample (h, params, sample);
    else
        startCircuit (h, params, nominalDecay * (1.0 + 0.03 * decayJitter), clamp01 (params.tone));

    perHitValue = lfoGenerator.draw();
}

void DrumVoice::startSample (Hit& h, const VoiceParams& params, const SamplePtr& sample) noexcept
{
    h.sample = sample;
    playsSample = true;

    const int length = sample->length();
    const double start = clamp01 (params.sampleStart);
    h.startOffset = start * start * 0.5 * length;
    h.reverse = params.reverse;
    h.position = h.reverse ? (double) (length - 2) : h.startOffset;
    // Reversed playback stops at the start offset, wherever that falls in the sample; its last 4 ms
    // fade out like a retriggered hit. From the very start of the sample it ends on the hit's
    // attack as recorded, so the fade never takes more than the part of the sample left out.
    if (h.reverse)
        h.endFadeFrames = std::min (0.004 * sample->sampleRate, h.startOffset);

    if (params.sampleDecay < 0.995f)
    {
        // The same span forwards and backwards: from the start offset to the end of the sample.
        const double span = ((double) length - h.startOffset) / sample->sampleRate;
        const double shaped = std::pow ((double) clamp01 (params.sampleDecay), 1.5) * span;
        const double seconds = std::max (shaped, 0.012) * (1.0 + 0.03 * draw());
        h.holdSamples = (int) std::min (0.3 * seconds * tools.sampleRate, (double) INT_MAX);
        h.env1.multiplier = tools.t60 (0.7 * seconds);
    }
    else
    {
        h.holdSamples = INT_MAX;
        h.env1.multiplier = 1.0f;
    }
}

void DrumVoice::startCircuit (Hit& h, const VoiceParams& params, double d, float tone) noexcept
{
    circuits::withCircuit (h.circuit, [&] (auto c) { circuits::CircuitType<decltype (c)::value>::start (h, tools, d, tone); });

    // Free-running oscillators would start every hit identically; random phases keep rolls alive.
    for (auto& phase : h.squares.phase)
        phase = (draw() + 1.0f) * 0.5f;
    for (auto& p : h.extraPhase)
        p = (draw() + 1.0f) * 0.5f;

    updateHitFilters (h, std::exp2 (((double) params.stepTune + params.tune) / 12.0), tone, true);
}

void DrumVoice::forceRelease (float step) noexcept
{
    for (auto& h : hits)
        if (h.active)
            h.releaseStep = std::max (h.releaseStep, step);
}

//==============================================================================
void DrumVoice::updateHitFilters (Hit& h, double p, float tone, bool fixedToo) noexcept
{
    // Between hits the pitch factor moves only with the pitch LFO, and the cutoffs that do not follow
    // it never change: a tick with nothing new leaves the filters alone.
    if (! fixedToo && p == h.filterPitch && tone == h.filterTone)
        return;
    h.filterPitch = p;
    h.filterTone = tone;
    circuits::withCircuit (h.circuit, [&] (auto c) { circuits::CircuitType<decltype (c)::value>::setFilters (h, tools, p, tone, fixedToo); });
}

//==============================================================================
void DrumVoice::endHit (Hit& h) noexcept
{
    h.active = false;
    h.sample = nullptr; // the owner still holds the sample, so this only drops a count
}

// What one hit plays: its circuit, or its sample. Rendering is compiled once per kind, so a run of
// samples of one hit goes through no dispatch.
namespace
{
constexpr int sampleKind = 14;
static_assert ((int) DrumVoice::Circuit::ride == sampleKind - 1, "the circuits are the kinds below sampleKind");

int kindOf (const DrumVoice::Hit& h) noexcept
{
    return h.sample != nullptr ? sampleKind : (int) h.circuit;
}

// Calls body with the kind as a compile-time constant.
template <typename Body>
auto withKind (int kind, Body&& body)
{
    using std::integral_constant;
    switch (kind)
    {
        case 0: return body (integral_constant<int, 0>());
        case 1: return body (integral_constant<int, 1>());
        case 2: return body (integral_constant<int, 2>());
        case 3: return body (integral_constant<int, 3>());
        case 4: return body (integral_constant<int, 4>());
        case 5: return body (integral_constant<int, 5>());
        case 6: return body (integral_constant<int, 6>());
        case 7: return body (integral_constant<int, 7>());
        case 8: return body (integral_constant<int, 8>());
        case 9: return body (integral_constant<int, 9>());
        case 10: return body (integral_constant<int, 10>());
        case 11: return body (integral_constant<int, 11>());
        case 12: return body (integral_constant<int, 12>());
        case 13: return body (integral_constant<int, 13>());
        default: return body (integral_constant<int, sampleKind>());
    }
}

// Envelopes a circuit never starts stay at level 0 with multiplier 0; letting them fall changes
// nothing, so each circuit lets fall only its own.
template <unsigned falling>
forcedinline void fallEnvelopes (DrumVoice::Hit& h, bool env1Falls) noexcept
{
    using namespace circuits;
    if ((falling & env1Bit) != 0 && env1Falls)
        h.env1.fall();
    if constexpr ((falling & env2Bit) != 0)
        h.env2.fall();
    if constexpr ((falling & env3Bit) != 0)
        h.env3.fall();
    if constexpr ((falling & env4Bit) != 0)
        h.env4.fall();
    if constexpr ((falling & env5Bit) != 0)
        h.env5.fall();
}
} // namespace

template <int kind>
forcedinline float DrumVoice::renderHit (Hit& h, double ratio, float tone) noexcept
{
    if (h.pitchEnvLevel > 0.0001f)
    {
        ratio *= fastmath::exp2 ((double) h.pitchEnvDepth * h.pitchEnvLevel / 12.0);
        h.pitchEnvLevel *= h.pitchEnvMultiplier;
    }
    const double j = h.detune * ratio;

    float out;
    if constexpr (kind == sampleKind)
        out = renderSampleFrame (h, j);
    else
    {
        using Type = circuits::CircuitType<(Circuit) kind>;
        bool env1Falls = true;
        out = Type::render (h, tools, j, tone, env1Falls);
        fallEnvelopes<Type::envelopes> (h, env1Falls);
    }

    const int ageBefore = h.age++;
    h.attackLevel = std::min (h.attackLevel + h.attackStep, 1.0f);
    float y = h.attackLevel * h.gain * out;

    if (h.releaseStep > 0.0f)
    {
        h.releaseLevel -= h.releaseStep;
        if (h.releaseLevel <= 0.0f)
        {
            endHit (h);
            return 0.0f;
        }
        y *= h.releaseLevel;
    }

    // env3 only bends pitch and may ring on inaudibly, so it does not keep a hit alive.
    if (ageBefore >= minimumHitAge && h.env1.level < silenceLevel && h.env2.level < silenceLevel
        && h.env4.level < silenceLevel && h.env5.level < silenceLevel
        && (kind != (int) Circuit::clap || h.age >= 3 * h.clapSpacing))
        endHit (h);

    return y;
}

template <int kind>
int DrumVoice::renderHitRun (Hit& h, double ratio, float tone, float* x, int count) noexcept
{
    int n = 0;
    while (n < count && h.active)
        x[n++] = renderHit<kind> (h, ratio, tone);
    return n;
}

float DrumVoice::renderAnyHit (Hit& h, double ratio, float tone) noexcept
{
    return withKind (kindOf (h), [&] (auto kind) { return this->template renderHit<decltype (kind)::value> (h, ratio, tone); });
}

int DrumVoice::renderAnyHitRun (Hit& h, double ratio, float tone, float* x, int count) noexcept
{
    return withKind (kindOf (h), [&] (auto kind) { return this->template renderHitRun<decltype (kind)::value> (h, ratio, tone, x, count); });
}

float DrumVoice::renderSampleFrame (Hit& h, double j) noexcept
{
    const auto& s = *h.sample;
    const int length = s.length();
    const int i = (int) h.position;
    if (i >= length - 1 || (h.reverse && h.position <= h.startOffset))
    {
        h.env1.level = 0.0f;
        return 0.0f;
    }

    const float* d = s.data();
    const float ym1 = i >= 1 ? d[i - 1] : 0.0f;
    const float y0 = d[i];
    const float y1 = d[i + 1];
    const float y2 = i + 2 < length ? d[i + 2] : 0.0f;
    const float f = (float) (h.position - i);
    const float c = (y1 - ym1) * 0.5f;
    const float v = y0 - y1;
    const float w = c + v;
    const float a = w + v + (y2 - y0) * 0.5f;
    const float b = w + a;
    const float value = ((a * f - b) * f + c) * f + y0;

    float out = 0.5f * value * h.env1.level;
    if (h.reverse && h.position - h.startOffset < h.endFadeFrames)
        out *= (float) ((h.position - h.startOffset) / h.endFadeFrames);

    const double step = j * s.sampleRate * tools.inverseSampleRate;
    h.position += h.reverse ? -step : step;

    if (h.age >= h.holdSamples)
        h.env1.fall();
    return out;
}

//==============================================================================
forcedinline void DrumVoice::stepLfo (const CallSettings& c) noexcept
{
    lfoPhase += c.lfoStep;
    if (lfoPhase >= 1.0)
    {
        lfoPhase -= std::floor (lfoPhase);
        holdValue = lfoGenerator.draw();
        driftTarget = lfoGenerator.draw();
    }
    if (c.shape == 0)
        driftValue += (float) c.driftFraction * (driftTarget - driftValue);
}

void DrumVoice::advanceLfo (const CallSettings& c) noexcept
{
    stepLfo (c);
    lfoValue = currentLfoValue (c.shape);
}

float DrumVoice::currentLfoValue (int shape) const noexcept
{
    switch (shape)
    {
        case 0: return std::clamp (1.3f * driftValue, -1.0f, 1.0f);
        case 1: return (float) fastmath::sinCycles (lfoPhase);
        case 2: return (float) (1.0 - 4.0 * std::abs (lfoPhase - 0.5));
        case 3: return holdValue;
        default: return perHitValue;
    }
}

void DrumVoice::controlTick (const CallSettings& c) noexcept
{
    advanceLfo (c);

    // A silent voice only keeps its LFO running; what the tick would set is used only by a later
    // hit, so it is noted here and worked out when that hit sounds.
    voiceFilterPending = { c.cutoff, c.filterDepth, c.q, lastVelocity, lfoValue };
    voiceFilterStale = true;
    if (! isActive())
        return;

    applyVoiceFilter();
    frequencyRatio = fastmath::exp2 (((double) c.tune + (double) c.pitchDepth * lfoValue) / 12.0);
    for (auto& h : hits)
        if (h.active && h.sample == nullptr)
            updateHitFilters (h, h.pitch * frequencyRatio, c.tone, false);
}

void DrumVoice::applyVoiceFilter() noexcept
{
    // Harder hits open the filter a little.
    const auto& f = voiceFilterPending;
    const double octaves = (double) f.depth * f.lfo + 0.8 * ((double) f.velocity - 0.75);
    tools.setFilter (filter, (double) f.cutoff * fastmath::exp2 (octaves), f.q);
    voiceFilterStale = false;
}

void DrumVoice::render (float* left, float* right, float* echo, float* space, int numSamples) noexcept
{
    const auto& params = blockParams;
    // The LFO's depths and rates cost a pow or an exp each; they are worked out again only when
    // their knobs move.
    auto& l = lfoSettings;
    if (! (params.pitchLfo == l.pitchLfo && params.filterLfo == l.filterLfo && params.lfoRate == l.lfoRate))
    {
        l.pitchLfo = params.pitchLfo;
        l.filterLfo = params.filterLfo;
        l.lfoRate = params.lfoRate;
        l.pitchDepth = 0.5f * std::pow (std::max (params.pitchLfo, 0.0f), 1.5f);
        l.filterDepth = 2.0f * std::pow (std::max (params.filterLfo, 0.0f), 1.5f);
        l.lfoStep = (double) params.lfoRate * controlInterval * tools.inverseSampleRate;
        l.driftFraction = 1.0 - std::exp (-twoPi * params.lfoRate * controlInterval * tools.inverseSampleRate);
    }

    CallSettings c;
    c.tune = params.tune;
    c.cutoff = params.cutoff;
    c.q = 0.707f + 6.0f * clamp01 (params.resonance);
    c.pitchDepth = l.pitchDepth;
    c.filterDepth = l.filterDepth;
    c.tone = clamp01 (params.tone);
    c.shape = std::clamp (params.lfoShape, 0, 4);
    c.lfoStep = l.lfoStep;
    c.driftFraction = l.driftFraction;

    const int factor = upsampler.getFactor();
    if (! isActive())
    {
        // Nothing sounds and nothing can start before the next call: only the LFO moves on.
        const int total = idleRemainder + numSamples;
        idleRemainder = total % factor;
        runIdle (c, total / factor);
        filter.clearState();
        return;
    }

    Output out;
    const float levelGain = 0.85f * std::pow (std::max (params.level, 0.0f), 1.6f);
    const double theta = ((double) std::clamp (params.pan, -1.0f, 1.0f) + 1.0) * pi / 4.0;
    Gains target;
    target.left = (float) (std::sqrt (2.0) * std::cos (theta)) * levelGain;
    target.right = (float) (std::sqrt (2.0) * std::sin (theta)) * levelGain;
    target.echo = params.echoSend * levelGain;
    target.space = params.spaceSend * levelGain;
    if (! gainsLive)
    {
        gains = target;
        gainRampLeft = 0;
        gainsLive = true;
    }
    else if (target != gainTargets)
    {
        gainRampLeft = std::max (1, (int) std::lround (gainRampSeconds * hostRate));
        const float r = 1.0f / (float) gainRampLeft;
        gainSteps = { (target.left - gains.left) * r, (target.right - gains.right) * r,
                      (target.echo - gains.echo) * r, (target.space - gains.space) * r };
    }
    gainTargets = target;
    out.driveGain = 1.0f + 7.0f * params.drive * params.drive;
    out.makeup = std::pow (out.driveGain, -0.6f);
    out.scale = playsSample ? 2.0f : 1.0f;
    out.left = left;
    out.right = right;
    out.echo = echo;
    out.space = space;

    frequencyRatio = fastmath::exp2 (((double) c.tune + (double) c.pitchDepth * lfoValue) / 12.0);
    if (voiceFilterStale)
        applyVoiceFilter();

    // Interpolated samples the host did not take last time come first.
    int n = std::min (pendingCount, numSamples);
    if (n > 0)
    {
        addToOutput (out, pending.data(), 0, n);
        std::copy (pending.begin() + n, pending.begin() + pendingCount, pending.begin());
        pendingCount -= n;
    }

    // The controls change every controlInterval samples at the voiced rate, counted across calls;
    // between two control ticks the samples run without looking at the count.
    while (n < numSamples)
    {
        const int wanted = (numSamples - n + factor - 1) / factor;
        int run;
        if (controlCountdown <= 1)
        {
            controlTick (c);
            run = std::min (controlInterval, wanted);
            controlCountdown = controlInterval + 1 - run;
        }
        else
        {
            run = std::min (controlCountdown - 1, wanted);
            controlCountdown -= run;
        }

        if (! isActive())
        {
            runIdle (c, wanted - run);
            break;
        }

        float y[controlInterval];
        const int sounding = renderVoiced (out, y, run, c.tone);
        if (factor == 1)
        {
            addToOutput (out, y, n, sounding);
            n += run;
            continue;
        }

        std::fill (y + sounding, y + run, 0.0f);
        float up[controlInterval * Upsampler::maxFactor];
        upsampler.process (y, run, up);
        const int made = run * factor, take = std::min (made, numSamples - n);
        addToOutput (out, up, n, take);
        pendingCount = made - take;
        std::copy (up + take, up + made, pending.begin());
        n += take;
    }

    if (! isActive())
    {
        filter.clearState();
        gainsLive = false;
        upsampler.reset();
        pendingCount = 0;
    }
}

void DrumVoice::runIdle (const CallSettings& c, int numSamples) noexcept
{
    // The ticks come at the same samples as when sounding: the first when the countdown runs out,
    // then one every controlInterval. Only the LFO's own state moves on at each (its phase, the
    // draws at a wrap, the drift). What a tick sets from the LFO's value is used only by a later
    // hit, and only the last tick's counts, so that is worked out once.
    if (numSamples <= 0)
        return;
    const int untilTick = std::max (controlCountdown - 1, 0);
    if (numSamples <= untilTick)
    {
        controlCountdown -= numSamples;
        return;
    }
    const int fromFirstTick = numSamples - untilTick;
    const int ticks = 1 + (fromFirstTick - 1) / controlInterval;
    const int lastRun = fromFirstTick - (ticks - 1) * controlInterval;
    controlCountdown = controlInterval + 1 - lastRun;

    for (int t = 0; t < ticks; ++t)
        stepLfo (c);
    lfoValue = currentLfoValue (c.shape);
    voiceFilterPending = { c.cutoff, c.filterDepth, c.q, lastVelocity, lfoValue };
    voiceFilterStale = true;
}

int DrumVoice::renderVoiced (const Output& o, float* y, int count, float tone) noexcept
{
    // The hits' sum for each sample of the run; a hit that ends within a sample still adds it, and
    // once both have ended (and any hand-over has faded) nothing sounds until the next trigger,
    // which comes between calls.
    float x[controlInterval];
    int sounding = 0;
    if (hits[0].active != hits[1].active)
    {
        // One hit, the usual case: the whole run of that hit at once.
        auto& h = hits[hits[0].active ? 0 : 1];
        sounding = renderAnyHitRun (h, h.pitch * frequencyRatio, tone, x, std::min (count, controlInterval));
    }
    else
    {
        // Two hits draw on the one noise generator, so they take turns sample by sample.
        for (; sounding < count; ++sounding)
        {
            float sum = 0.0f;
            bool any = false;
            for (auto& h : hits)
                if (h.active)
                {
                    sum += renderAnyHit (h, h.pitch * frequencyRatio, tone);
                    any = true;
                }
            if (! any)
                break;
            x[sounding] = sum;
        }
    }

    if (handOverLeft > 0)
        mixHandOver (x, sounding, count);

    // The drive over the whole run first, four samples at a time without a jump; only the filter
    // has to go sample by sample. The run is padded with silence to whole fours.
    static_assert (controlInterval % 4 == 0);
    for (int i = sounding; i < controlInterval && (i & 3) != 0; ++i)
        x[i] = 0.0f;
    float driven[controlInterval];
    for (int i = 0; i < sounding; i += 4)
    {
        Float4 in;
        std::memcpy (&in, x + i, sizeof in);
        const Float4 out = fastmath::tanhInFloat (o.driveGain * in) * o.makeup;
        std::memcpy (driven + i, &out, sizeof out);
    }
    // A copy of the filter stays in registers: the stores into y could otherwise be the filter's
    // own members as far as the compiler knows, so every sample would reload and store them.
    Svf f = filter;
    for (int i = 0; i < sounding; ++i)
    {
        y[i] = f.process (driven[i]).low * o.scale;
        f.flushTinyState();
    }
    filter = f;
    return sounding;
}

void DrumVoice::addToOutput (const Output& o, const float* y, int start, int sounding) noexcept
{
    if (gainRampLeft == 0)
    {
        // Up to four plain loops the compiler can vectorise; a send that goes nowhere is left out.
        for (auto [destination, gain] : { std::pair { o.left, gains.left }, { o.right, gains.right },
                                          { o.echo, gains.echo }, { o.space, gains.space } })
        {
            if (destination == nullptr)
                continue;
            float* d = destination + start;
            for (int i = 0; i < sounding; ++i)
                d[i] += y[i] * gain;
        }
        return;
    }

    for (int i = 0; i < sounding; ++i)
    {
        if (gainRampLeft > 0 && --gainRampLeft == 0)
        {
            gains = gainTargets; // lands exactly
        }
        else if (gainRampLeft > 0)
        {
            gains.left += gainSteps.left;
            gains.right += gainSteps.right;
            gains.echo += gainSteps.echo;
            gains.space += gainSteps.space;
        }
        o.left[start + i] += y[i] * gains.left;
        o.right[start + i] += y[i] * gains.right;
        if (o.echo != nullptr)
            o.echo[start + i] += y[i] * gains.echo;
        if (o.space != nullptr)
            o.space[start + i] += y[i] * gains.space;
    }
}

void DrumVoice::handOverHit (Hit& h) noexcept
{
    const int length = std::clamp ((int) std::ceil (0.001 * tools.sampleRate), 1, handOverSize - 1);
    h.releaseStep = std::max (h.releaseStep, h.releaseLevel / (float) length);

    // Rendered ahead with a noise generator of its own, so the hits that go on sounding draw the
    // same noise as if this one had simply stopped.
    float faded[handOverSize];
    std::swap (tools.noiseGenerator, handOverNoise);
    const int rendered = renderAnyHitRun (h, h.pitch * frequencyRatio, clamp01 (blockParams.tone), faded, length);
    std::swap (tools.noiseGenerator, handOverNoise);
    for (int i = 0; i < rendered; ++i)
        handOver[(size_t) ((handOverRead + i) & (handOverSize - 1))] += faded[i];
    handOverLeft = std::max (handOverLeft, rendered);
    endHit (h);
}

void DrumVoice::mixHandOver (float* x, int& sounding, int count) noexcept
{
    const int n = std::min (count, handOverLeft);
    for (int i = sounding; i < n; ++i)
        x[i] = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        auto& slot = handOver[(size_t) handOverRead];
        x[i] += slot;
        slot = 0.0f;
        handOverRead = (handOverRead + 1) & (handOverSize - 1);
    }
    handOverLeft -= n;
    sounding = std::max (sounding, n);
}
} // namespace zb
