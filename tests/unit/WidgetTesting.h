#pragma once

// Helpers for tests of the machine's own widgets: pointer events made up for a component, and
// pictures kept at the two display scales the editor is seen at.

#include "PictureTesting.h"

namespace widgettest
{
// A pointer event on `component` at `position` (component pixels) for a press that went down at
// `down`, as the framework would deliver it to the component's mouse callbacks.
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                    juce::Point<float> down, juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, clicks,
                             position != down);
}

inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position)
{
    return mouseEvent (component, position, position);
}

// Renders at scale 1 and 0.8, keeps both as <name>.png and <name>@0.8.png, returns the one at 1.
inline juce::Image picture (const juce::String& name, juce::Component& component, juce::Colour background)
{
    pictures::save (pictures::render (component, 0.8f, background), name + "@0.8");
    const auto image = pictures::render (component, 1.0f, background);
    pictures::save (image, name);
    return image;
}

const juce::Colour lightPlate { 0xffecebe7 };
const juce::Colour darkPlate { 0xff1b1b1e };
} // namespace widgettest
