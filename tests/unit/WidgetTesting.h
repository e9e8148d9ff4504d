/*
 * Builds synthetic juce::MouseEvents and hands them straight to a component's mouseDown,
 * mouseDrag, mouseUp and mouseWheelMove, so widget tests need no window or peer. Gesture follows
 * one press to its release: the constructor presses, to() and by() drag, and release() or the
 * destructor lifts the button exactly once. pictureOnMetal renders a component over the
 * brushed-metal ground at two scales through the pictures helpers, saving both. It returns the
 * scale-1 image for the colour checks done with nearer and brightness.
 */
#pragma once

// Mouse gestures delivered straight to a widget's handlers (no window, no display needed) and
// widget pictures on the surface they sit on in the panel.

#include "PictureTesting.h"

#include "widgets/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace widgettest
{
// Every set except right includes the left button, so shift, option and command mean left clicks
// with that key held.
inline const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys shift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys option { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };
inline const juce::ModifierKeys command { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier };

// Both the event component and the originator are c, so positions stay in c's own coordinates. The
// event time equals the mouse-down time, and the click count is always 1.
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods,
                                    juce::Point<float> downAt, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, downAt, now, 1, dragged);
}

// One press, any number of moves, one release, in the component's own coordinates.
class Gesture
{
public:
    Gesture (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left)
        : component (c), down (at), modifiers (mods)
    {
        // The press is sent at once, so constructing a Gesture is already a mouseDown.
        component.mouseDown (mouseEvent (component, down, modifiers, down, false));
    }

    // A Gesture that goes out of scope still ends with its mouseUp, unless release() already sent
    // one.
    ~Gesture() { release(); }

    Gesture& to (float x, float y)
    {
        last = { x, y };
        moved = true;
        // Each drag carries the original press point as mouseDownPosition, so handlers that
        // measure travel from the press see the whole distance.
        component.mouseDrag (mouseEvent (component, last, modifiers, down, true));
        return *this;
    }

    // The offset is from the press point, not the last position: by (0, -16) twice drags to the
    // same place.
    Gesture& by (float dx, float dy) { return to (down.x + dx, down.y + dy); }

    void release()
    {
        if (released)
            return;
        released = true;
        // The release is at the last drag point, or at the press point when nothing moved. The
        // button bits are stripped because no button is held after a release.
        component.mouseUp (mouseEvent (component, moved ? last : down, modifiers.withoutMouseButtons(), down, false));
    }

private:
    juce::Component& component;
    juce::Point<float> down, last;
    juce::ModifierKeys modifiers;
    bool moved = false, released = false;
};

// The gesture dies at the end of this scope, so this is a press and a release at the same point
// with no drag.
inline void click (juce::Component& c, float x, float y, juce::ModifierKeys mods = left)
{
    Gesture gesture (c, { x, y }, mods);
}

inline void wheel (juce::Component& c, float x, float y, float deltaY)
{
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    // There are no modifiers and only deltaY is set; the other wheel fields stay zeroed.
    c.mouseWheelMove (mouseEvent (c, { x, y }, {}, { x, y }, false), details);
}

// The component painted over brushed metal (dark for the lanes plate, light for the faceplate),
// kept as <name>.png and <name>@0.8.png; returns the picture at scale 1.
inline juce::Image pictureOnMetal (const juce::String& name, juce::Component& c, bool dark, int margin = 0)
{
    // The margin is added on every side: a 100 x 40 component with margin 4 gives a 108 x 48
    // picture.
    const int w = c.getWidth() + 2 * margin, h = c.getHeight() + 2 * margin;
    const auto paint = [&] (juce::Graphics& g) {
        juce::Path ground;
        ground.addRectangle (0.0f, 0.0f, (float) w, (float) h);
        theme::fillBrushedMetal (g, ground, { 0.0f, 0.0f, (float) w, (float) h }, dark);
        // The shift is applied after the metal is filled, so only the component is offset to
        // (margin, margin).
        g.addTransform (juce::AffineTransform::translation ((float) margin, (float) margin));
        c.paintEntireComponent (g, true);
    };
    pictures::save (pictures::render (w, h, 0.8f, paint), name + "@0.8");
    const auto image = pictures::render (w, h, 1.0f, paint);
    pictures::save (image, name);
    return image;
}

inline bool nearer (juce::Colour actual, juce::Colour to, juce::Colour than)
{
    // This is true only when actual is strictly closer to `to`; a tie gives false.
    return pictures::colourDistance (actual, to) < pictures::colourDistance (actual, than);
}

inline float brightness (juce::Colour c)
{
    // This is the mean of the three channels on 0..1, ignoring alpha: white is 1, black is 0.
    return (c.getRed() + c.getGreen() + c.getBlue()) / (3.0f * 255.0f);
}
} // namespace widgettest
