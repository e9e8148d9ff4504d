#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>

// Pictures of the parts of a widget that look the same on every paint (a knob's body, a step key
// in one state), rendered once at the physical pixel scale of the context they are drawn into and
// then only blitted. The picture's origin is snapped to the physical pixel grid and what is drawn in
// it keeps its own sub-pixel offset, so a blit at any display scale is a plain copy: nothing gets
// resampled and nothing blurs.
//
// Message thread only. The number of pictures is bounded (the whole set is dropped when it is
// full), and a change of scale drops them all.
class CrispImageCache
{
public:
    explicit CrispImageCache (size_t maxPictures = 64) : capacity (maxPictures) {}

    // Draws the picture called `look` that covers `area` (in g's coordinates), rendering it with
    // `paint` first if it is not there yet. `paint` draws in the same coordinates as a direct paint
    // into g would, and must not reach outside `area`. Pictures with the same look and size are
    // shared between places with the same sub-pixel offset. `origin` is where g's origin lies in
    // the coordinates of a component whose own origin sits on a physical pixel (see originOnGrid).
    void draw (juce::Graphics& g, juce::Rectangle<float> area, std::uint64_t look,
               const std::function<void (juce::Graphics&)>& paint, juce::Point<float> origin = {});

    // Where the component's origin lies in its nearest ancestor that is transformed or has no
    // parent: windows and scaled panels start on a whole physical pixel, their children need not.
    static juce::Point<float> originOnGrid (const juce::Component&);

    void clear() { pictures.clear(); }
    size_t size() const noexcept { return pictures.size(); }

private:
    using Key = std::tuple<std::uint64_t, float, float, float, float>; // look, width, height, x and y offset

    std::map<Key, juce::Image> pictures;
    float scale = 0.0f;
    size_t capacity;
};
