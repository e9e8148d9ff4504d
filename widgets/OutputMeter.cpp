#include "widgets/OutputMeter.h"

#include "widgets/Theme.h"

#include <cmath>

namespace zb
{
float peakToDecibels (float linearPeak) noexcept
{
    if (! (linearPeak > 0.0f))   // silence, and a NaN from a broken block, read as the floor
        return meterFloorDb;
    return std::max (20.0f * std::log10 (linearPeak), meterFloorDb);
}

MeterChannel meterTick (MeterChannel previous, float linearPeak) noexcept
{
    MeterChannel next;
    next.level = std::max (previous.level - meterFallPerTick, peakToDecibels (linearPeak));
    next.hold = std::max (previous.hold - meterHoldFallPerTick, next.level);
    return next;
}
} // namespace zb

namespace
{
// Position on the meter's scale, which runs from -60 dB to +6 dB.
float scalePosition (float db)
{
    return juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 66.0f);
}

bool movedVisibly (float a, float b)
{
    return std::abs (a - b) > OutputMeter::repaintStepDb;
}
} // namespace

void OutputMeter::setValues (float leftLevel, float rightLevel, float leftHold, float rightHold)
{
    left = { leftLevel, leftHold };
    right = { rightLevel, rightHold };
    repaint();
}

bool OutputMeter::tick (float leftPeak, float rightPeak)
{
    const auto newLeft = zb::meterTick (left, leftPeak);
    const auto newRight = zb::meterTick (right, rightPeak);
    // The holds count too: after a hit the level reaches the floor long before the hold does, and
    // the hold mark and the read-out must keep falling in silence.
    const bool changed = movedVisibly (newLeft.level, left.level) || movedVisibly (newRight.level, right.level)
                      || movedVisibly (newLeft.hold, left.hold) || movedVisibly (newRight.hold, right.hold);
    left = newLeft;
    right = newRight;
    if (changed)
        repaint();
    return changed;
}

juce::String OutputMeter::getReadout() const
{
    const float peak = std::max (left.hold, right.hold);
    if (peak <= -59.5f)
        return "-inf dB";
    return juce::String (peak, 1) + " dB";
}

void OutputMeter::paint (juce::Graphics& g)
{
    const float width = (float) getWidth();
    const float height = (float) getHeight();
    const float bh = (height - 20.0f) / 2.0f;

    const auto drawChannel = [&] (float top, zb::MeterChannel channel) {
        theme::drawDisplay (g, { 0.0f, top, width, bh });

        const float f = scalePosition (channel.level);
        g.setColour (juce::Colour (channel.level > clipThresholdDb ? 0xebff4632u : 0xebf6f5f1u));
        g.fillRoundedRectangle (2.0f, top + 2.0f, f * (width - 4.0f), bh - 4.0f, 1.5f);

        const float p = scalePosition (channel.hold);
        g.setColour (juce::Colour (0xffffd21a));
        g.fillRect (p * width - 1.0f, top, 2.0f, bh);
    };
    drawChannel (0.0f, left);
    drawChannel (bh + 4.0f, right);

    const float textHeight = std::min (height, 14.0f);
    g.setColour (juce::Colour (0xff111113));
    g.setFont (theme::font (9.5f));
    g.drawText (getReadout(), juce::Rectangle<float> (0.0f, height - textHeight, width, textHeight),
                juce::Justification::centred, false);
}
