/*
 * Plays one turn between two pictures. start keeps both pictures, notes the start time and runs a
 * timer that turns elapsed time into progress. paint eases that progress with a cosine: it draws
 * the "from" picture while the cosine is not negative and the "to" picture after that, squeezed
 * sideways by the cosine's size. When progress reaches 1 the timer stops, both pictures are let go
 * and onFinished is called.
 */
#include "widgets/FlipOverlay.h"

#include <cmath>

FlipOverlay::FlipOverlay()
{
    // paint fills the whole area before anything else, so nothing behind the overlay needs
    // painting.
    setOpaque (true);
}

void FlipOverlay::start (juce::Image from, juce::Image to)
{
    fromImage = std::move (from);
    toImage = std::move (to);
    startTime = juce::Time::getMillisecondCounterHiRes();
    progress = 0.0f;
    startTimerHz (framesPerSecond);
    repaint();
}

void FlipOverlay::setProgress (float newProgress)
{
    progress = juce::jlimit (0.0f, 1.0f, newProgress);
    repaint();
}

float FlipOverlay::squeezeAt (float p)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    const float eased = 0.5f - 0.5f * std::cos (pi * p);
    // For example p 0.5 gives eased 0.5 and cos(pi/2) = 0, which is held at 0.002, while p 0 gives
    // 1. The floor keeps the picture at least slightly wide.
    return std::max (std::abs (std::cos (pi * eased)), 0.002f);
}

void FlipOverlay::timerCallback()
{
    // Elapsed time over 480 ms: 240 ms gives 0.5. setProgress holds anything past the end at 1.
    setProgress ((float) ((juce::Time::getMillisecondCounterHiRes() - startTime) / turnMilliseconds));
    if (progress < 1.0f)
        return;

    stopTimer();
    fromImage = {};
    toImage = {};
    if (onFinished != nullptr)
        onFinished();
}

void FlipOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff050506));

    constexpr float pi = juce::MathConstants<float>::pi;
    const float eased = 0.5f - 0.5f * std::cos (pi * progress);
    const float c = std::cos (pi * eased);
    // The cosine is not negative until eased reaches 0.5, which is progress 0.5, so the turn swaps
    // pictures exactly at its midpoint.
    const auto& image = c >= 0.0f ? fromImage : toImage;
    if (! image.isValid())
        return;

    const float w = (float) getWidth(), h = (float) getHeight();
    const float sx = std::max (std::abs (c), 0.002f);
    // The picture grows up to 4.5% taller as it turns edge on.
    const float sy = 1.0f + 0.045f * (1.0f - sx);
    const juce::Rectangle<float> r ((1.0f - sx) * w * 0.5f, (1.0f - sy) * h * 0.5f, sx * w, sy * h);

    {
        // The picture fills the component, then squeezes about its centre; a moving picture needs
        // no fine resampling. Its shade is the black ground showing through it, which costs no
        // second pass over the picture.
        juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        // At edge on the opacity falls to about 0.35.
        g.setOpacity (1.0f - juce::jlimit (0.0f, 1.0f, 0.65f * (1.0f - sx)));
        g.drawImageTransformed (image, juce::AffineTransform::scale (r.getWidth() / (float) image.getWidth(),
                                                                     r.getHeight() / (float) image.getHeight())
                                           .translated (r.getX(), r.getY()));
    }

    g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, 0.35f * (1.0f - sx))));
    // The lit edge is a 1.5 px strip down the picture's left side. Its alpha rises to at most 0.35
    // as the squeeze deepens.
    g.fillRect (juce::Rectangle<float> (r.getX(), r.getY(), 1.5f, r.getHeight()));
}
