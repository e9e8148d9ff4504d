#pragma once

// Mouse events made by hand and delivered straight to a component's handlers, so that buttons and
// widgets can be pressed, dragged and released in tests without a window or a display.

#include <juce_gui_basics/juce_gui_basics.h>

namespace mouse
{
inline juce::MouseEvent event (juce::Component& target, juce::Point<float> position, juce::Point<float> downAt,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, downAt, now, 1, dragged);
}

inline juce::Point<float> centre (const juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); }

inline void press (juce::Component& c) { c.mouseDown (event (c, centre (c), centre (c))); }
inline void release (juce::Component& c) { c.mouseUp (event (c, centre (c), centre (c), {})); }
inline void click (juce::Component& c) { press (c); release (c); }

// Press at `from`, drag to `to`, release there; positions in the component's own coordinates.
inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to)
{
    c.mouseDown (event (c, from, from));
    c.mouseDrag (event (c, to, from, juce::ModifierKeys::leftButtonModifier, true));
    c.mouseUp (event (c, to, from, {}, true));
}
} // namespace mouse
