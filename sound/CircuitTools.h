#pragma once

#include "sound/FastMath.h"
#include "sound/Svf.h"
#include "sound/TurningSines.h"
#include "sound/XorShift.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zb
{
// What every circuit draws on besides its own hit: the sample rate, the voice's noise generator and
// the oscillator, envelope and filter helpers that depend on the rate. One per voice.
struct CircuitTools
{
    int voice = 0;                    // the sound, 0..10
    double sampleRate = 44100.0;
    double inverseSampleRate = 1.0 / 44100.0;
    int bassHoldSamples = 0;          // the kick's body holds its level this long before it decays
    int clickSamples = 0;             // length of the kick's click ramp
    XorShift noiseGenerator;

    // The circuits are voiced at 48 kHz, where white noise spreads its power over 0..24 kHz and the
    // filters (set in Hz) pick the audible part. At another rate the same draws would spread the
    // power over a different band and the noise would sound louder or softer, so it is scaled to
    // the same power per hertz.
    float noiseGain = 1.0f;

    void setSampleRate (double rate) noexcept
    {
        sampleRate = rate > 0.0 ? rate : 44100.0;
        inverseSampleRate = 1.0 / sampleRate;
        bassHoldSamples = (int) (0.005 * sampleRate);
        clickSamples = (int) (0.0007 * sampleRate);
        noiseGain = (float) std::sqrt (sampleRate / 48000.0);
    }

    void seedNoise (std::uint32_t state) noexcept
    {
        // xorshift never leaves zero; one seed in 2^32 would otherwise give constant noise.
        noiseGenerator.state = state != 0 ? state : 12345u;
    }

    // A random value in -1..1 for the voice's own choices (detune, jitter, phases).
    float draw() noexcept { return noiseGenerator.draw(); }

    // One sample of the circuits' white noise.
    float noise() noexcept { return noiseGenerator.draw() * noiseGain; }

    float sine (double& phase, double frequency) const noexcept
    {
        phase += frequency * inverseSampleRate;
        if (phase >= 1.0)
            phase -= std::floor (phase);
        return (float) fastmath::sinOfPhase (phase);
    }

    struct SinePair
    {
        float first, second;
    };

    // Two oscillators side by side, phases[0] and phases[1], each as sine would run it.
    SinePair sines (double* phases, double first, double second) const noexcept
    {
        const Double2 p = advancePhases (phases, Double2 { first, second } * inverseSampleRate);
        const Double2 s = fastmath::sinOfPhase (p);
        return { (float) s[0], (float) s[1] };
    }

    // Two oscillators as sines runs them, for a pair whose frequencies mostly stay put (or move
    // now and then, as with the pitch LFO): the pointers turn by the rotation of the current
    // increments, which stays within 1e-11 of the sines of the phases over any hit's length, and
    // a new increment costs only a new rotation. The phases still move as in sines: while the
    // increments change on every sample (a pitch envelope) the samples are worked out from them
    // as sines does, and once the increments hold again the pointers are made from them anew.
    SinePair turningSines (double* phases, TurningSines& s, double first, double second) const noexcept
    {
        const Double2 step = Double2 { first, second } * inverseSampleRate;
        const Double2 p = advancePhases (phases, step);

        const bool same = step[0] == s.step[0] && step[1] == s.step[1];
        if (! (same && s.ready))
            return changedSines (p, s, step, same);
        turn (s);
        s.stepChanged = false;
        return { (float) s.sin[0], (float) s.sin[1] };
    }

    // Moves two phases on by their steps as sine does, wrapping each into 0..1; returns them.
    static Double2 advancePhases (double* phases, Double2 step) noexcept
    {
        Double2 p;
        std::memcpy (&p, phases, sizeof p);
        p = p + step;
        if (p[0] >= 1.0 || p[1] >= 1.0)
            for (int k = 0; k < 2; ++k)
                if (p[k] >= 1.0)
                    p[k] -= std::floor (p[k]);
        std::memcpy (phases, &p, sizeof p);
        return p;
    }

    // turningSines away from its steady course, kept out of line so the steady course stays small.
    [[gnu::noinline]] static SinePair changedSines (Double2 p, TurningSines& s, Double2 step, bool same) noexcept
    {
        if (s.ready && ! s.stepChanged)
        {
            // The first new increment after a steady stretch: a new rotation.
            setTurn (s, step);
            s.stepChanged = true;
            turn (s);
            return { (float) s.sin[0], (float) s.sin[1] };
        }
        if (! same)
        {
            s.ready = false;
            s.step = step;
            const Double2 sine = fastmath::sinOfPhase (p);
            return { (float) sine[0], (float) sine[1] };
        }
        s.sin = fastmath::sinOfPhase (p);
        s.cos = fastmath::sinOfPhase (quarterOn (p));
        setTurn (s, step);
        s.ready = true;
        s.stepChanged = false;
        return { (float) s.sin[0], (float) s.sin[1] };
    }

    static void turn (TurningSines& s) noexcept
    {
        const Double2 c = s.cos * s.turnCos - s.sin * s.turnSin;
        s.sin = s.cos * s.turnSin + s.sin * s.turnCos;
        s.cos = c;
    }

    static void setTurn (TurningSines& s, Double2 step) noexcept
    {
        const Double2 turn { step[0] - fastmath::floorOf (step[0]), step[1] - fastmath::floorOf (step[1]) };
        s.turnSin = fastmath::sinOfPhase (turn);
        s.turnCos = fastmath::sinOfPhase (quarterOn (turn));
        s.step = step;
    }

    // The phases a quarter cycle on (where the sine is the cosine of p), within 0..1.
    static Double2 quarterOn (Double2 p) noexcept
    {
        p = p + 0.25;
        return p >= 1.0 ? p - 1.0 : p;
    }

    // The per-sample multiplier that falls by 60 dB in `seconds` (at least half a millisecond).
    float t60 (double seconds) const noexcept
    {
        return (float) std::exp (-6.907755 / (std::max (seconds, 0.0005) * sampleRate));
    }

    // The per-sample multiplier of a time constant of `seconds`.
    float tau (double seconds) const noexcept { return (float) std::exp (-1.0 / (seconds * sampleRate)); }

    // Cutoffs stay between 10 Hz and 0.49 times the rate.
    void setFilter (Svf& f, double cutoff, double q) const noexcept
    {
        // Written so that a NaN cutoff also lands on the floor.
        if (! (cutoff > 10.0))
            cutoff = 10.0;
        f.setPrewarped (fastmath::tanHalfCycles (std::min (cutoff, 0.49 * sampleRate) * inverseSampleRate), q);
    }
};
} // namespace zb
