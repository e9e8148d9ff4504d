// Timings of the editor: from construction to its first picture, and one repaint of the front
// panel. Run by bench (bench/Bench.cpp) when it is built beside it, or on its own.

#include "BenchTiming.h"
#include "editor/ZumbrelEditor.h"
#include "engine/plugin/ZumbrelProcessor.h"

#include <juce_events/juce_events.h>

namespace
{
using zbbench::medianMicros;
using zbbench::report;

// The editor from construction to its first picture, and one repaint of the whole front panel once
// its faceplate is cached, both at display scale 1. Painting runs on the calling thread alone, so
// its processor time is the figure that does not depend on what else the machine is doing.
void reportEditor()
{
    ZumbrelProcessor processor;
    processor.parameters.state.setProperty ("uiScale", 1.0, nullptr);
    juce::Image image (juce::Image::ARGB, 1400, 974, true);

    report ("editor: construction to first paint", medianMicros (5, 1, [&] (int)
    {
        ZumbrelEditor editor (processor);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
    }), 300000.0);

    ZumbrelEditor editor (processor);
    auto& panel = editor.getPanel();
    const auto paintTime = [&] (const std::function<void (juce::Graphics&)>& paint)
    {
        return medianMicros (9, 10, [&] (int)
        {
            juce::Graphics g (image);
            paint (g);
        }, true);
    };
    paintTime ([&] (juce::Graphics& g) { panel.paintEntireComponent (g, true); }); // the faceplate is cached from here on
    const double whole = paintTime ([&] (juce::Graphics& g) { panel.paintEntireComponent (g, true); });
    report ("main panel repaint (cached plate, 1x), cpu", whole, 8000.0);

    // Where the time goes: the panel's own layer, and each kind of child.
    const auto childrenTime = [&] (const juce::String& idPrefix)
    {
        double sum = 0.0;
        for (auto* child : panel.getChildren())
            if (child->isVisible() && child->getComponentID().startsWith (idPrefix))
                sum += paintTime ([child] (juce::Graphics& g)
                {
                    // As the panel paints it: a child kept as a picture is one blit.
                    g.setOrigin (child->getPosition());
                    if (auto* picture = child->getCachedComponentImage())
                        picture->paint (g);
                    else
                        child->paintEntireComponent (g, true);
                });
        return sum;
    };
    const double own = paintTime ([&] (juce::Graphics& g) { panel.paint (g); });
    const double grid = childrenTime ("grid");
    const double knobs = childrenTime ("knob.");
    const double bars = childrenTime ("patternBar") + childrenTime ("chainBar");
    const double faces = childrenTime ("strip.") + childrenTime ("laneName.");
    auto share = [&] (const char* what, double micros)
    {
        std::printf ("  %-42s %10.3f ms  %5.1f %% of the repaint\n", what, micros / 1000.0, 100.0 * micros / whole);
    };
    share ("faceplate image and the two texts", own);
    share ("step grid", grid);
    share ("knobs", knobs);
    share ("pattern and chain bars", bars);
    share ("voice strips and lane names", faces);
    share ("everything else", whole - own - grid - knobs - bars - faces);
}

} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    reportEditor();
    return 0;
}
