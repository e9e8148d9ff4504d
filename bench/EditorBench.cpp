// Timings of the editor: from construction to its first picture, and one repaint of the front
// panel. Run by bench (bench/Bench.cpp) when it is built beside it, or on its own.

#include "BackSideBench.h"
#include "BenchTiming.h"
#include "editor/MainPanel.h"
#include "editor/ZumbrelEditor.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "storage/Folders.h"

#include <juce_audio_formats/juce_audio_formats.h>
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
    const double presetsAndFooter = childrenTime ("presetBar") + childrenTime ("footer");
    const double faces = childrenTime ("strip.") + childrenTime ("laneName.");
    auto share = [&] (const char* what, double micros)
    {
        std::printf ("  %-42s %10.3f ms  %5.1f %% of the repaint\n", what, micros / 1000.0, 100.0 * micros / whole);
    };
    share ("faceplate image and the two texts", own);
    share ("step grid", grid);
    share ("knobs", knobs);
    share ("pattern and chain bars", bars);
    share ("preset bar and footer", presetsAndFooter);
    share ("voice strips and lane names", faces);
    share ("everything else", whole - own - grid - knobs - bars - presetsAndFooter - faces);
}

// A short WAV file, the same bytes for every kit of the library.
void writeSample (const juce::File& file)
{
    juce::AudioBuffer<float> audio (1, 2205);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, std::sin ((float) i * 0.05f) * std::exp (-(float) i / 600.0f));
    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
    if (writer != nullptr)
    {
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
}

// A user's library: 100 sample-kit folders in ten packs (a kick, a snare and a hat each, and a kit
// file naming the pack) and 100 preset files.
void makeLibrary (const juce::File& user)
{
    const auto kits = user.getChildFile ("Kits");
    const auto presets = user.getChildFile ("Presets");
    presets.createDirectory();
    for (int i = 0; i < 100; ++i)
    {
        const auto kit = kits.getChildFile ("Kit " + juce::String (i + 1));
        kit.createDirectory();
        for (const auto* name : { "BD.wav", "Snare.wav", "Closed Hat.wav" })
            writeSample (kit.getChildFile (name));
        kit.getChildFile ("kit.zbkit").replaceWithText ("<ZUMBRELKIT pack=\"Pack " + juce::String (i % 10 + 1) + "\"/>");
        presets.getChildFile ("Preset " + juce::String (i + 1) + ".zbkit")
            .replaceWithText ("<ZUMBRELKIT version=\"1\"><PARAM id=\"bd_tune\" value=\"1\"/></ZUMBRELKIT>");
    }
}

// The kit browser over such a library: opening it from the panel to its first picture (it reads the
// disk), and one search keystroke (filter and repaint).
void reportKitBrowser()
{
    const auto scratch = juce::File::createTempFile ("zumbrel-bench");
    const auto user = scratch.getChildFile ("Music").getChildFile ("Zumbrel");
    makeLibrary (user);
    zb::redirectFoldersForTesting (scratch.getChildFile ("config"), user, scratch.getChildFile ("factory"));
    {
        ZumbrelProcessor processor;
        MainPanel panel (processor);
        auto& browser = panel.getKitBrowser();
        juce::Image image (juce::Image::ARGB, browser.getWidth(), browser.getHeight(), true);

        report ("kit browser: open with 100 kits, 100 presets", medianMicros (7, 1, [&] (int)
        {
            panel.closeBrowser();
            panel.openBrowser();
            juce::Graphics g (image);
            browser.paintEntireComponent (g, true);
        }), 100000.0);
        std::printf ("  %-42s %10d\n", "presets listed", (int) browser.getEntries().size());

        report ("kit browser: one search keystroke", medianMicros (9, 4, [&] (int i)
        {
            browser.getSearchField().setText (i % 2 == 0 ? "kit 1" : "kit 12", false);
            browser.applyFilter ({});
            juce::Graphics g (image);
            browser.paintEntireComponent (g, true);
        }), 16000.0);
    }
    zb::redirectFoldersForTesting ({}, {}, {});
    scratch.deleteRecursively();
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    reportEditor();
    reportKitBrowser();
    reportBackSide();
    return 0;
}
