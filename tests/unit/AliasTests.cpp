// Aliasing in the sounds, measured on rendered audio at 44.1 kHz (the lowest common rate, where it
// is worst): the voice's drive must not fold back under 20 kHz what it adds to high partials. (The
// square oscillators are measured alone with the other DSP blocks: in the metal sounds their lines
// lie so close that the skirts of the decaying lines hide anything below about -30 dB.)

#include <gtest/gtest.h>

#include "SpectrumTesting.h"
#include "engine/core/PatternModel.h"
#include "sound/DrumVoice.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 44100.0;

// One long hit (decay at its maximum, TONE up), without LFOs; returns 2^16 samples from 10 ms in,
// when the attack's noise has gone.
std::vector<float> renderHit (int sound, int type, float tune, float tone, float drive, double& detune)
{
    zb::DrumVoice v;
    v.prepare (sound, rate, 321u);
    zb::VoiceParams p;
    p.type = type;
    p.tune = tune;
    p.tone = tone;
    p.decay = 1.0f;
    p.pitchLfo = 0.0f;
    p.filterLfo = 0.0f;
    p.drive = drive;
    v.setParameters (p);
    v.trigger (1.0f, 0.0f, p, nullptr);
    detune = v.newestHit().detune;
    const int skip = (int) (0.01 * rate), n = 1 << 16;
    std::vector<float> l ((size_t) (skip + n)), r ((size_t) (skip + n)), e ((size_t) (skip + n)), s ((size_t) (skip + n));
    v.render (l.data(), r.data(), e.data(), s.data(), skip + n);
    return std::vector<float> (l.begin() + skip, l.end());
}

// The loudest component at a frequency where only a folded-back product of the two partials can
// be, against the loudest component of all, in dB: every a·f1 + b·f2 of odd order up to `order`
// above Nyquist that lands under 20 kHz, 20 Hz or more away from every such product below Nyquist
// (a decaying line is some hertz wide, with skirts).
double worstAlias (const std::vector<float>& x, double f1, double f2, int order)
{
    const auto p = spectrum::power (x, 16);
    const double width = 4.0 * spectrum::binWidth (p, rate);
    std::vector<double> inBand, above;
    for (int a = -order; a <= order; ++a)
        for (int b = -order; b <= order; ++b)
        {
            const double c = a * f1 + b * f2;
            if (c > 0.0 && std::abs (a) + std::abs (b) <= order && (std::abs (a) + std::abs (b)) % 2 == 1)
                (c < rate / 2 ? inBand : above).push_back (c);
        }
    double worst = 0.0;
    for (double c : above)
    {
        const double folded = spectrum::folded (c, rate);
        const bool clash = std::any_of (inBand.begin(), inBand.end(), [&] (double g) { return std::abs (g - folded) < 20.0; });
        if (folded >= 50.0 && folded <= 20000.0 && ! clash)
            worst = std::max (worst, spectrum::peakNear (p, rate, folded, width));
    }
    return spectrum::decibels (worst / spectrum::largest (p));
}
} // namespace

// The clave's two high partials through the voice's drive: at the top of the tune range its odd
// products reach far above Nyquist.
TEST (Aliasing, DriveFoldsNothingBackFromTheClaveAtAnyTune)
{
    for (float tune : { -12.0f, 0.0f, 7.0f, 12.0f })
    {
        SCOPED_TRACE (testing::Message() << "tune " << tune);
        double detune = 1.0;
        const auto x = renderHit (zb::RS, 1, tune, 1.0f, 0.15f, detune); // RS's own drive, 15 %
        const double ratio = detune * std::exp2 (tune / 12.0);
        EXPECT_LT (worstAlias (x, 2480.0 * ratio, 3769.6 * ratio, 7), -50.0);
    }
}
