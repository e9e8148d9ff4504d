#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps a component, children included, as a picture, so that a repaint of its parent is one blit
// of it. JUCE's own buffering draws its picture from wherever the component's origin falls, so at a
// display scale that puts that origin between two physical pixels the whole picture is resampled
// and blurs. This picture is rendered with the origin's sub-pixel offset inside it and then blitted
// on whole pixels, so it shows exactly what a direct paint would. A repaint of part of the
// component renders the physical pixels it covers again, and nothing else.
//
// Install with juce::Component::setCachedComponentImage, which takes ownership. Message thread only.
class KeptPicture : public juce::CachedComponentImage
{
public:
    explicit KeptPicture (juce::Component& owner);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    juce::Component& owner;
    juce::Image picture;
    float scale = 0.0f;
    juce::Point<float> offset;          // where the owner's origin falls inside the first pixel
    juce::RectangleList<int> invalid;   // in the owner's coordinates

    JUCE_DECLARE_NON_COPYABLE (KeptPicture)
};
