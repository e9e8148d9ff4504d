/*
 * Supplies one recipe type per family of drum circuits, all working on the shared per-hit state in
 * VoiceHit: envelopes, filters, phases, squares and age. On a new hit the voice calls start, then
 * setFilters with fixedToo set; after that it calls render once per sample. The envelopes mask
 * says which envelope levels the recipe reads and starts. CircuitType maps a Circuit value to its
 * recipe at compile time, and withCircuit turns a runtime Circuit into a compile-time constant so
 * each recipe's sample loop is instantiated separately.
 */
#pragma once

#include "sound/CircuitTools.h"
#include "sound/VoiceHit.h"

#include <array>
#include <cmath>
#include <type_traits>

// The analog-style recipes of the drum voice, one small type per family of circuits. Each has:
//   envelopes                 the envelopes it starts, which fall once per sample;
//   start (hit, tools, d, t)  sets those envelopes for a decay of d seconds and tone t;
//   setFilters (hit, tools, p, t, fixedToo)
//                             sets its filters for the pitch factor p; fixedToo also the ones whose
//                             cutoff does not follow the pitch, which only a new hit needs;
//   render (hit, tools, j, t, env1Falls)
//                             one output sample at the frequency factor j; clears env1Falls while
//                             the amplitude must hold.
// The voice picks the type at compile time from the hit's circuit (CircuitType), so a run of one
// hit's samples goes through no dispatch.
namespace zb::circuits
{
// Bit flags for the envelopes masks; for example, Rim's mask is 1 | 8 = 9.
enum EnvelopeBits : unsigned { env1Bit = 1, env2Bit = 2, env3Bit = 4, env4Bit = 8, env5Bit = 16 };

inline constexpr std::array<double, 6> metalFrequencies { 205.3, 304.4, 369.6, 522.7, 540.0, 800.0 };
// The jingle frequencies follow only the frequency factor j; no spread applies to them.
inline constexpr std::array<double, 6> jingleFrequencies { 3150.0, 4120.0, 5290.0, 6650.0, 8070.0, 9380.0 };

struct BassDrum
{
    static constexpr unsigned envelopes = env1Bit | env2Bit | env3Bit | env4Bit;

    static void start (VoiceHit& h, const CircuitTools& t, double d, float) noexcept
    {
        h.env1.start (t.t60 (d));
        // env2 adds a small part to the pitch sweep, env3 carries the main sweep, and env4 gates
        // the noise of the click.
        h.env2.start (t.tau (0.09));
        h.env3.start (t.tau (0.016));
        h.env4.start (t.tau (0.0016));
    }

    static void setFilters (VoiceHit& h, const CircuitTools& t, double, float, bool fixedToo) noexcept
    {
        if (fixedToo)
            t.setFilter (h.filterA, 3200.0, 0.9);
    }

    static float render (VoiceHit& h, CircuitTools& t, double j, float tone, bool& env1Falls) noexcept
    {
        const float e2 = h.env2.level, e3 = h.env3.level, e4 = h.env4.level, e1 = h.env1.level;
        // The pitch multiplier rises with velocity. With e3 = 1, e2 = 1 and velocity 0, m = 4.0,
        // so the body starts at 196 Hz times j and falls toward 49 Hz times j as the envelopes
        // decay.
        const double m = 1.0 + e3 * (2.7 + 0.9 * h.velocity) + 0.3 * e2;
        const float body = fastmath::tanh (1.7f * t.sine (h.bodyPhase[0], 49.0 * m * j)) * 1.0690614f;
        float click = h.filterA.process (t.noise()).band * e4 * 1.6f;
        // The click ramp falls from 0.8 to 0 over clickSamples, which is 33 samples at 48 kHz.
        // When clickSamples is 0 the test fails before the division.
        if (h.age < t.clickSamples)
            click += 0.8f * (1.0f - (float) h.age / (float) t.clickSamples);
        // The amplitude holds for bassHoldSamples, which is 240 samples at 48 kHz, before env1 may
        // fall.
        env1Falls = h.age > t.bassHoldSamples;
        return 0.62f * body * e1 + (0.08f + 0.5f * tone) * click;
    }
};

struct Snare
{
    static constexpr unsigned envelopes = env1Bit | env2Bit | env3Bit;

    static void start (VoiceHit& h, const CircuitTools& t, double d, float) noexcept
    {
        // The tonal body decays in 0.4 of the decay time, while the snare noise on env2 lasts the
        // whole of it.
        h.env1.start (t.t60 (0.4 * d));
        h.env2.start (t.t60 (d));
        h.env3.start (t.tau (0.011));
    }

    static void setFilters (VoiceHit& h, const CircuitTools& t, double p, float, bool) noexcept
    {
        // The cutoff follows the square root of the pitch factor: p = 4 gives 2800 Hz.
        t.setFilter (h.filterB, 1400.0 * std::sqrt (p), 0.7);
    }

    static float render (VoiceHit& h, CircuitTools& t, double j, float tone, bool&) noexcept
    {
        // env3 raises both body partials by up to 45 % at the start of the hit.
        const double m = 1.0 + 0.45 * h.env3.level;
        const auto s = t.sines (h.bodyPhase.data(), 182.0 * m * j, 331.0 * m * j);
        const float body = fastmath::tanh (1.3f * (0.62f * s.first + 0.38f * s.second));
        const float snares = h.filterB.process (t.noise()).high;
        // Tone trades body for snares: tone 0 gives 0.62 and 0.12, tone 1 gives 0.40 and 0.62.
        return (0.62f - 0.22f * tone) * body * h.env1.level + (0.12f + 0.5f * tone) * snares * h.env2.level;
    }
};

// Tom, conga and bongo: a swept sine body with one overtone, and a noisy stick.
template <Circuit skin>
struct Drum
{
    // A bongo is neither tom nor conga, so it takes the last branch of each choice.
    static constexpr bool tom = skin == Circuit::tom, conga = skin == Circuit::conga;
    static constexpr unsigned envelopes = env1Bit | env2Bit | env3Bit | env4Bit;

    // Body frequencies of the three drums (LT, MT, HT).
    static constexpr std::array<double, 3> base = tom ? std::array<double, 3> { 92.0, 128.0, 176.0 }
                                                      : conga ? std::array<double, 3> { 170.0, 250.0, 370.0 }
                                                              : std::array<double, 3> { 330.0, 430.0, 560.0 };

    // Voices 2, 3 and 4 pick low, mid and high. Voices below 2 clamp to low and voices above 4 to
    // high; for example, tom voice 3 gives 128 Hz.
    static double baseFor (int voice) noexcept { return base[(size_t) std::clamp (voice - 2, 0, 2)]; }

    static void start (VoiceHit& h, const CircuitTools& t, double d, float) noexcept
    {
        h.env1.start (t.t60 (d));
        h.env2.start (t.t60 ((tom ? 0.3 : 0.25) * d));
        h.env3.start (t.tau (tom ? 0.05 : conga ? 0.008 : 0.006));
        h.env4.start (t.tau (tom ? 0.004 : conga ? 0.003 : 0.002));
    }

    static void setFilters (VoiceHit& h, const CircuitTools& t, double, float, bool fixedToo) noexcept
    {
        if (fixedToo)
            t.setFilter (h.filterA, tom ? 2800.0 : conga ? 3500.0 : 5200.0, 0.75);
    }

    static float render (VoiceHit& h, CircuitTools& t, double j, float tone, bool&) noexcept
    {
        const float e1 = h.env1.level, e2 = h.env2.level, e3 = h.env3.level, e4 = h.env4.level;
        if constexpr (tom)
        {
            // Tone deepens the sweep. At tone 1 with e3 = 1, the tom starts at 2.02 times its base
            // pitch.
            const double f = baseFor (t.voice) * j * (1.0 + e3 * (0.12 + 0.9 * tone));
            const auto s = t.sines (h.bodyPhase.data(), f, 1.52 * f);
            const float body = fastmath::tanh (1.25f * (s.first + 0.2f * e2 * s.second));
            return 0.6f * body * e1 + 0.5f * h.filterA.process (t.noise()).low * e4;
        }
        else
        {
            // Conga and bongo sweep by a fixed amount; their tone only changes the level of the
            // stick noise.
            const double f = baseFor (t.voice) * j * (1.0 + e3 * (conga ? 0.12 : 0.18));
            const auto s = t.sines (h.bodyPhase.data(), f, (conga ? 2.02 : 2.38) * f);
            const float body = fastmath::tanh (1.15f * (s.first + (conga ? 0.14f : 0.2f) * e2 * s.second));
            return 0.62f * body * e1 + 0.5f * (0.15f + 1.1f * tone) * h.filterA.process (t.noise()).band * e4;
        }
    }
};

struct Rim
{
    static constexpr unsigned envelopes = env1Bit | env4Bit;

    static void start (VoiceHit& h, const CircuitTools& t, double d, float) noexcept
    {
        h.env1.start (t.t60 (d));
        h.env4.start (t.tau (0.0012));
    }

    static void setFilters (VoiceHit& h, const CircuitTools& t, double p, float tone, bool) noexcept
    {
        // This cutoff follows p directly rather than its square root, and tone raises the q from
        // 1.4 to 2.4.
        t.setFilter (h.filterA, 2300.0 * p, 1.4 + tone);
    }

    static float render (VoiceHit& h, CircuitTools& t, double j, float tone, bool&) noexcept
    {
        const float e1 = h.env1.level, e4 = h.env4.level;
        // The pair's frequencies change only when j changes, which is the case turningSines is
        // suited to.
        const auto tones = t.turningSines (h.bodyPhase.data(), h.turning, 455.0 * j, 1660.0 * j);
        const float s = 0.55f * tones.first + 0.45f * tones.second;
        // env4 adds a short burst of noise to the signal the band-pass filters.
        const float b = h.filterA.process (s + 0.4f * e4 * t.noise()).band;
        return 0.5f * e1 * fastmath::tanh (2.6f * ((0.7f - 0.4f * tone) * s + (0.5f + 0.9f * tone) * b));
    }
};

struct Clave
{
    static constexpr unsigned envelopes = env1Bit | env4Bit;

    static void start (VoiceHit& h, const CircuitTools& t, double d, float) noexcept
    {
        h.env1.start (t.t60 (d));
        h.env4.start (t.tau (0.0008));
    }

    static void setFilters (VoiceHit& h, const CircuitTools& t, double, float, bool fixedToo) noexcept
    {
        if (fixedToo)
            t.setFilter (h.filterA, 4000.0, 0.7);
    }

    static float render (VoiceHit& h, CircuitTools& t, double j, float tone, bool&) noexcept
    {
        const float e1 = h.env1.level, e4 = h.env4.level;
        // The second partial is exactly 1.52 times the first.
        const auto tones = t.turningSines (h.bodyPhase.data(), h.turning, 2480.0 * j, 3769.6 * j);
        // The second partial is heard only as tone rises above 0.
        const float s = tones.first + 0.35f * tone * tones.second;
        return 0.5f * s * e1 + 0.35f * h.filterA.process (t.noise()).band * e4;
    }
};

struct Cowbell
{
    static constexpr unsigned envelopes = env1Bit | env2Bit | env4Bit;

    static void start (VoiceHit& h, const CircuitTools& t, double d, float) noexcept
    {
        h.env1.start (t.t60 (d));
        h.env2.start (t.tau (0.012));
        h.env4.start (t.tau (0.0012));
    }

    static void setFilters (VoiceHit& h, const CircuitTools& t, double p, float, bool) noexcept
    {
        t.setFilter (h.filterA, 900.0 * p, 1.1);
        t.setFilter (h.filterB, 420.0 * p, 0.7);
    }

    static float render (VoiceHit& h, CircuitTools& t, double j, float tone, bool&) noexcept
    {
        const float e1 = h.env1.level, e2 = h.env2.level;
        // The lambda fills two increments, 540 and 800 Hz times j, for the squares.
        const float q = 0.5f * h.squares.process (j, 2, [&] (double* increments)
        {
            increments[0] = 540.0 * j * t.inverseSampleRate;
            increments[1] = 800.0 * j * t.inverseSampleRate;
        });
        // A band-pass at 900 Hz times p, followed by a high-pass at 420 Hz times p.
        const float x = h.filterB.process (h.filterA.process (q).band).high;
        // Tone moves the weight from the 12 ms env2 strike to the longer env1 ring.
        return 0.55f * fastmath::tanh (1.6f * x) * ((0.75f - 0.45f * tone) * e2 + (0.25f + 0.45f * tone) * e1);
    }
};

// Three bursts of band-passed noise, then a reverberant tail.
struct Clap
{
    static constexpr unsigned envelopes = env1Bit | env5Bit;

    static void start (VoiceHit& h, const CircuitTools& t, double d, float tone) noexcept
    {
        h.env1.start (t.t60 (d));
        h.env5.start (t.tau (0.0024));
        // Spacing runs from 6.5 ms at tone 0 to 17.5 ms at tone 1, which is 312 samples at 48 kHz
        // and tone 0. The floor of 1 keeps the three bursts apart.
        h.clapSpacing = std::max (1, (int) std::lround ((0.0065 + 0.011 * tone) * t.sampleRate));
    }

    static void setFilters (VoiceHit& h, const CircuitTools& t, double p, float, bool) noexcept
    {
        t.setFilter (h.filterA, 1150.0 * p, 1.6);
        t.setFilter (h.filterC, 2500.0 * p, 2.2);
    }

    static float render (VoiceHit& h, CircuitTools& t, double, float, bool& env1Falls) noexcept
    {
        const float e1 = h.env1.level;
        // The burst envelope restarts at each clap.
        if (h.age == h.clapSpacing || h.age == 2 * h.clapSpacing)
            h.env5.level = 1.0f;
        const float e5 = h.env5.level;
        const float n = t.noise();
        const float x = h.filterA.process (n).band + 0.45f * h.filterC.process (n).band;
        // During the three bursts env1 is held and only the bursts sound.
        if (h.age < 3 * h.clapSpacing)
        {
            env1Falls = false;
            return 0.55f * x * e5;
        }
        // Taking the larger of the tail and the last burst keeps the level from dropping where the
        // bursts end.
        return 0.55f * x * std::max (0.72f * e1, e5);
    }
};

// Closed and open hat, crash and ride: six detuned squares through a band-pass and a high-pass, with
// hiss; the ride adds two bell partials.
template <Circuit metal>
struct Metal
{
    static constexpr bool hat = metal == Circuit::hat, crash = metal == Circuit::crash, ride = metal == Circuit::ride;
    // The hat reads only env1; crash and ride also use env2.
    static constexpr unsigned envelopes = hat ? env1Bit : env1Bit | env2Bit;
    static constexpr double spread = hat ? 1.0 : (crash ? 1.37 : 1.83);

    static void start (VoiceHit& h, const CircuitTools& t, double d, float) noexcept
    {
        h.env1.start (t.t60 (d));
        if constexpr (crash)
            h.env2.start (t.t60 (0.25));
        if constexpr (ride)
            h.env2.start (t.t60 (0.7 * d));
    }

    static void setFilters (VoiceHit& h, const CircuitTools& t, double p, float, bool fixedToo) noexcept
    {
        const double root = std::sqrt (p);
        // Both tone filters follow the square root of p; the hiss high-pass below is fixed.
        t.setFilter (h.filterA, (hat ? 8200.0 : crash ? 5400.0 : 6600.0) * root, hat ? 0.95 : crash ? 0.6 : 1.7);
        t.setFilter (h.filterB, (hat ? 6400.0 : crash ? 3600.0 : 3000.0) * root, 0.7);
        if (fixedToo)
            t.setFilter (h.filterC, hat ? 7500.0 : crash ? 5000.0 : 6000.0, 0.7);
    }

    static float render (VoiceHit& h, CircuitTools& t, double j, float tone, bool&) noexcept
    {
        const float e1 = h.env1.level, e2 = h.env2.level;
        const float sum = h.squares.process (j, (int) metalFrequencies.size(), [&] (double* increments)
        {
            // Converts hertz to cycles per sample once, then scales each partial by spread.
            const double cyclesPerHertz = j * t.inverseSampleRate;
            for (size_t i = 0; i < metalFrequencies.size(); ++i)
                increments[i] = metalFrequencies[i] * spread * cyclesPerHertz;
        });
        const float metalSound = h.filterB.process (h.filterA.process (sum * (1.0f / 6.0f)).band).high;
        const float hiss = h.filterC.process (t.noise()).high;
        if constexpr (ride)
        {
            // The ride's bell partials run on extraPhase, so they leave bodyPhase alone.
            const auto partials = t.turningSines (h.extraPhase.data(), h.turning, 2830.0 * j, 4690.0 * j);
            const float bell = 0.5f * partials.first + 0.32f * partials.second;
            return e1 * (1.5f * metalSound + 0.12f * hiss) + 0.32f * tone * e2 * bell;
        }
        else
        {
            // Tone raises the metal from 0.35 to 1 of its weight and lowers the hiss from 1 to 0.3
            // of its weight.
            float out = e1 * (7.0f * (0.35f + 0.65f * tone) * metalSound + 1.1f * (1.0f - 0.7f * tone) * hiss);
            if constexpr (crash)
                out += 0.35f * hiss * e2;
            return out;
        }
    }
};

struct Shaker
{
    static constexpr unsigned envelopes = env1Bit | env2Bit;

    static void start (VoiceHit& h, const CircuitTools& t, double d, float tone) noexcept
    {
        h.env1.start (t.t60 (d));
        h.env2.start (t.t60 (0.25));
        // A fade-in of 1.5 to 10.5 ms, longer when the tone is low.
        h.attackStep = std::min (h.attackStep, (float) (1.0 / (((1.0 - tone) * 0.009 + 0.0015) * t.sampleRate)));
    }

    static void setFilters (VoiceHit& h, const CircuitTools& t, double p, float, bool) noexcept
    {
        const double root = std::sqrt (p);
        // Both filters follow the square root of p.
        t.setFilter (h.filterA, 7500.0 * root, 0.8);
        t.setFilter (h.filterB, 5000.0 * root, 0.7);
    }

    static float render (VoiceHit& h, CircuitTools& t, double, float, bool&) noexcept
    {
        return 2.3f * h.env1.level * h.filterB.process (h.filterA.process (t.noise()).band).high;
    }
};

struct Tambourine
{
    static constexpr unsigned envelopes = env1Bit | env2Bit;

    static void start (VoiceHit& h, const CircuitTools& t, double d, float) noexcept
    {
        h.env1.start (t.t60 (d));
        h.env2.start (t.t60 (0.12));
    }

    static void setFilters (VoiceHit& h, const CircuitTools& t, double p, float, bool fixedToo) noexcept
    {
        const double root = std::sqrt (p);
        t.setFilter (h.filterA, 7000.0 * root, 0.7);
        t.setFilter (h.filterB, 4500.0 * root, 0.7);
        // The hiss high-pass at 8 kHz does not follow the pitch.
        if (fixedToo)
            t.setFilter (h.filterC, 8000.0, 0.7);
    }

    static float render (VoiceHit& h, CircuitTools& t, double j, float tone, bool&) noexcept
    {
        const float e1 = h.env1.level, e2 = h.env2.level;
        const float sum = h.squares.process (j, (int) jingleFrequencies.size(), [&] (double* increments)
        {
            const double cyclesPerHertz = j * t.inverseSampleRate;
            for (size_t i = 0; i < jingleFrequencies.size(); ++i)
                increments[i] = jingleFrequencies[i] * cyclesPerHertz;
        });
        const float jingle = h.filterB.process (h.filterA.process (sum * (1.0f / 6.0f)).band).high;
        const float hiss = h.filterC.process (t.noise()).high;
        // Tone moves weight from hiss to jingle, and env2 lifts the jingle by up to 0.4 over the
        // first 120 ms.
        return e1 * ((1.0f - 0.6f * tone) * 0.7f * hiss + (0.6f + 0.4f * e2) * (0.4f + 0.6f * tone) * 4.0f * jingle);
    }
};

// The type that plays a circuit.
template <Circuit> struct TypeOf;
template <> struct TypeOf<Circuit::bassDrum> { using type = BassDrum; };
template <> struct TypeOf<Circuit::snare> { using type = Snare; };
// Tom, conga and bongo share Drum; hat, crash and ride share Metal.
template <> struct TypeOf<Circuit::tom> { using type = Drum<Circuit::tom>; };
template <> struct TypeOf<Circuit::conga> { using type = Drum<Circuit::conga>; };
template <> struct TypeOf<Circuit::bongo> { using type = Drum<Circuit::bongo>; };
template <> struct TypeOf<Circuit::rim> { using type = Rim; };
template <> struct TypeOf<Circuit::clave> { using type = Clave; };
template <> struct TypeOf<Circuit::cowbell> { using type = Cowbell; };
template <> struct TypeOf<Circuit::clap> { using type = Clap; };
template <> struct TypeOf<Circuit::hat> { using type = Metal<Circuit::hat>; };
template <> struct TypeOf<Circuit::crash> { using type = Metal<Circuit::crash>; };
template <> struct TypeOf<Circuit::shaker> { using type = Shaker; };
template <> struct TypeOf<Circuit::tambourine> { using type = Tambourine; };
template <> struct TypeOf<Circuit::ride> { using type = Metal<Circuit::ride>; };

template <Circuit c>
using CircuitType = typename TypeOf<c>::type;

// Calls body with the circuit as a compile-time constant (a std::integral_constant).
template <typename Body>
auto withCircuit (Circuit c, Body&& body)
{
    using C = Circuit;
    // Each case passes a distinct constant, so body is instantiated once per circuit. The ride
    // case breaks to the final return, so every path returns, and a value outside the listed
    // circuits also plays as ride.
    switch (c)
    {
        case C::bassDrum: return body (std::integral_constant<C, C::bassDrum> {});
        case C::snare: return body (std::integral_constant<C, C::snare> {});
        case C::tom: return body (std::integral_constant<C, C::tom> {});
        case C::conga: return body (std::integral_constant<C, C::conga> {});
        case C::bongo: return body (std::integral_constant<C, C::bongo> {});
        case C::rim: return body (std::integral_constant<C, C::rim> {});
        case C::clave: return body (std::integral_constant<C, C::clave> {});
        case C::cowbell: return body (std::integral_constant<C, C::cowbell> {});
        case C::clap: return body (std::integral_constant<C, C::clap> {});
        case C::hat: return body (std::integral_constant<C, C::hat> {});
        case C::crash: return body (std::integral_constant<C, C::crash> {});
        case C::shaker: return body (std::integral_constant<C, C::shaker> {});
        case C::tambourine: return body (std::integral_constant<C, C::tambourine> {});
        case C::ride: break;
    }
    return body (std::integral_constant<C, C::ride> {});
}
} // namespace zb::circuits
