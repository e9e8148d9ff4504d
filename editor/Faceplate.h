#pragma once

// The machine's printed faceplate in design coordinates: brushed metal, the plates and their
// screws, the wordmark, the step numbers, the section titles and the effect boxes. It never
// changes, so the panel renders it once into an image and reuses it.

#include <juce_graphics/juce_graphics.h>

namespace faceplate
{
void paintStaticLayer (juce::Graphics& g);

// The faceplate rendered at a physical pixel scale (the image is that many times the design size).
juce::Image render (float pixelScale);

// The effect boxes' captions, DRIVE, CRUSH, ECHO, SPACE, PUMP.
inline constexpr const char* effectCaptions[] { "TAPE", "12-BIT SAMPLER", "TAPE ECHO", "PLATE", "DUCK" };
} // namespace faceplate
