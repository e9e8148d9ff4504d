#include "engine/effects/TwiceOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace zb
{
namespace
{
using Design = juce::dsp::FilterDesign<float>;

// The coefficients in the order the framework runs them, the direct branch's in the low lanes and
// the delayed branch's (without its leading plain delay) in the high lanes. A branch with fewer
// sections has coefficient 0 in its lanes of the last: that section only delays those lanes, whose
// result is then not used.
template <typename Coefficients>
void copyCoefficients (const Design::IIRPolyphaseAllpassStructure& design, Coefficients& into, int direct, int delayed)
{
    jassert (design.directPath.size() == direct && design.delayedPath.size() == delayed + 1);
    jassert (direct <= (int) into.size() && delayed <= (int) into.size());
    juce::ignoreUnused (direct, delayed);
    for (auto& c : into)
        c = Float4 {};
    for (int i = 0; i < design.directPath.size() && i < (int) into.size(); ++i)
    {
        const float a = design.directPath.getObjectPointer (i)->coefficients[0];
        into[(size_t) i][0] = into[(size_t) i][1] = a;
    }
    for (int i = 1; i < design.delayedPath.size() && i - 1 < (int) into.size(); ++i)
    {
        const float a = design.delayedPath.getObjectPointer (i)->coefficients[0];
        into[(size_t) i - 1][2] = into[(size_t) i - 1][3] = a;
    }
}

bool isZero (FloatLanes x) noexcept
{
    return x.left() == 0.0f && x.right() == 0.0f;
}

bool isZero (Float4 x) noexcept
{
    return x[0] == 0.0f && x[1] == 0.0f && x[2] == 0.0f && x[3] == 0.0f;
}

template <typename Lanes>
bool allZero (const Lanes& values) noexcept
{
    return std::all_of (values.begin(), values.end(), [] (auto x) { return isZero (x); });
}
} // namespace

TwiceOversampler::TwiceOversampler()
{
    // The framework's first stage at maximum quality: transition widths of 0.1 and 0.12 of the
    // rate, halved for the first stage; stop bands at -90 dB up and -75 dB down.
    copyCoefficients (Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (0.10f * 0.5f, -90.0f), upCoefficients,
                      upDirect, upDelayed);
    copyCoefficients (Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (0.12f * 0.5f, -75.0f), downCoefficients,
                      downDirect, downDelayed);

    // The filters' own latency, and the fraction that the framework's delay line adds to make it
    // whole, worked out as the framework does (its delay line holds up to 8 samples).
    juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    const float filterLatency = reference.getLatencyInSamples();
    float delay = 1.0f - (filterLatency - std::floor (filterLatency));
    if (delay == 1.0f)
        delay = 0.0f;
    else if (delay < 0.618f)
        delay += 1.0f;

    thiranOn = delay > 0.0f;
    const float limited = juce::jlimit (0.0f, 8.0f, delay);
    wholeDelay = (int) std::floor (limited);
    fraction = limited - (float) wholeDelay;
    if (fraction < 0.618f && wholeDelay >= 1)
    {
        fraction++;
        wholeDelay--;
    }
    alpha = (1.0f - fraction) / (1.0f + fraction);
    latency = (int) std::lround (filterLatency + delay);
}

void TwiceOversampler::reset() noexcept
{
    const auto zero = FloatLanes::both (0.0f);
    upState.fill (Float4 {});
    downState.fill (Float4 {});
    downDelay = thiranOutput = zero;
    history.fill (zero);
    newest = 0;
}

bool TwiceOversampler::isAtRest() const noexcept
{
    // The high lanes of the direct branch's extra section up only hold the delayed branch's last
    // output, which nothing reads.
    const auto& extra = upState[(size_t) upDelayed];
    return std::all_of (upState.begin(), upState.begin() + upDelayed, [] (Float4 x) { return isZero (x); })
           && extra[0] == 0.0f && extra[1] == 0.0f && allZero (downState) && isZero (downDelay)
           && isZero (thiranOutput) && allZero (history);
}

void TwiceOversampler::snapStatesToZero() noexcept
{
   #if JUCE_INTEL
    for (auto* states : { &upState, &downState })
        for (auto& s : *states)
            for (int lane = 0; lane < 4; ++lane)
            {
                float x = s[lane];
                JUCE_SNAP_TO_ZERO (x);
                s[lane] = x;
            }
   #endif
}
} // namespace zb
