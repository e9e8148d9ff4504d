#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The costly still part of a large panel (brushed metal, plates, printed texts), drawn once into a
// picture at the display's physical pixel scale and then only blitted. The picture is drawn again
// when the panel's size changes or the scale moves by more than 0.01. Message thread only.
class PanelBackground
{
public:
    // Blits the picture over (0, 0, width, height), painting it with `paint` first when needed.
    void draw (juce::Graphics& g, int width, int height, const std::function<void (juce::Graphics&)>& paint);

    // Forgets the picture (the next draw paints it again).
    void clear() { picture = {}; }

    const juce::Image& image() const noexcept { return picture; }
    float scale() const noexcept { return pictureScale; }

    // The ground of a dark panel: dark brushed metal in a rounded outline, washed lighter.
    static void paintDarkPanel (juce::Graphics& g, juce::Rectangle<float> bounds);

private:
    juce::Image picture;
    float pictureScale = 0.0f;
    int pictureWidth = 0, pictureHeight = 0;
};
