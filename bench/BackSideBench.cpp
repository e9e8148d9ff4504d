#include "BackSideBench.h"

#include "BenchTiming.h"
#include "editor/ZumbrelEditor.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "widgets/SoundScope.h"

#include <cstdio>

namespace
{
using zbbench::medianMicros;
using zbbench::report;

// The scope of the sound whose hit is longest (the crash, 1.5 s at 32 kHz) and of a sample of the
// longest kept length (12 s at 48 kHz), each as the background thread works it out; then one card
// and the whole back drawn again once their scopes are in.
void reportScopes (MainPanel& panel)
{
    soundscope::Request circuit;
    circuit.sound = 9;
    circuit.columns = 314;
    report ("scope: the crash's hit rendered, background", medianMicros (5, 2, [&] (int) { soundscope::compute (circuit); }, true),
            50000.0);

    zb::SamplePtr sample (new zb::SampleData());
    sample->audio.setSize (1, 12 * 48000);
    sample->audio.clear();
    sample->sampleRate = 48000.0;
    soundscope::Request waveform = circuit;
    waveform.sample = sample;
    report ("scope: a 12 s sample's waveform, background", medianMicros (5, 2, [&] (int) { soundscope::compute (waveform); }, true),
            50000.0);

    panel.setBackVisible (true);
    auto& back = panel.getBackPanel();
    back.refreshCards();
    back.scopes().waitUntilIdle (60000);
    back.refreshCards();

    juce::Image image (juce::Image::ARGB, 1400, 974, true);
    auto& card = back.card (9);
    const auto cardPaint = [&] (int)
    {
        juce::Graphics g (image);
        card.paintEntireComponent (g, true);
    };
    cardPaint (0);
    report ("scope redraw: one card, 1x, cpu", medianMicros (9, 10, cardPaint, true), 4000.0);

    const auto backPaint = [&] (int)
    {
        juce::Graphics g (image);
        back.paintEntireComponent (g, true);
    };
    backPaint (0); // the plates are cached from here on
    report ("back panel repaint (cached plates, 1x), cpu", medianMicros (9, 5, backPaint, true), 16000.0);
    panel.setBackVisible (false);
}

// A turn as the screen sees it at a window scale: the click takes two pictures of the area; then
// each of its frames (480 ms at 60 Hz) repaints the overlay, which is opaque, so nothing under it is
// painted. Frames are drawn into an image of the overlay's size on the screen.
void reportTurn (ZumbrelEditor& editor, float scale)
{
    editor.setSize (juce::roundToInt (1400 * scale), juce::roundToInt (974 * scale));
    auto& panel = editor.getPanel();
    auto& overlay = panel.getFlipOverlay();
    const juce::String at = juce::String (scale, 1) + "x";

    const auto click = [&] (int)
    {
        panel.flip();
        overlay.setVisible (false);
    };
    click (0); // the faceplate and the back's plates are drawn at this scale from here on
    report (("turn: the click's two pictures, cpu, " + at).toRawUTF8(), medianMicros (5, 1, click, true), 50000.0);

    panel.flip();
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1376 * scale), juce::roundToInt (638 * scale), true);
    constexpr int frames = 29;
    std::vector<double> times;
    for (int k = 0; k < frames; ++k)
    {
        overlay.setProgress ((float) k / (frames - 1));
        times.push_back (medianMicros (5, 1, [&] (int)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            overlay.paintEntireComponent (g, true);
        }, true));
    }
    const auto worst = *std::max_element (times.begin(), times.end());
    std::sort (times.begin(), times.end());
    report (("turn: median frame, cpu, " + at).toRawUTF8(), times[times.size() / 2], 16667.0);
    report (("turn: slowest frame, cpu, " + at).toRawUTF8(), worst, 16667.0);
    overlay.setVisible (false);
    if (panel.isBackVisible())
        panel.setBackVisible (false);
}

// LESSONS pressed: the panel shown and drawn the first time (its plate rendered then), in a fresh
// editor; then a lesson chosen, which saves the set, loads the kit and writes the first part.
void reportLessons (ZumbrelProcessor& processor)
{
    juce::Image image (juce::Image::ARGB, 1400, 974, true);
    std::vector<double> opening;
    std::vector<double> choosing;
    for (int i = 0; i < 5; ++i)
    {
        ZumbrelEditor editor (processor);
        auto& panel = editor.getPanel();
        auto start = zbbench::secondsNow();
        panel.toggleLessons();
        {
            juce::Graphics g (image);
            panel.getLessonPanel().paintEntireComponent (g, true);
        }
        opening.push_back ((zbbench::secondsNow() - start) * 1.0e6);

        start = zbbench::secondsNow();
        panel.getLessonPanel().player().start (i % 7);
        choosing.push_back ((zbbench::secondsNow() - start) * 1.0e6);
        panel.getLessonPanel().player().backToMySet();
    }
    std::sort (opening.begin(), opening.end());
    std::sort (choosing.begin(), choosing.end());
    report ("lessons: LESSONS to the panel drawn", opening[opening.size() / 2], 100000.0);
    report ("lessons: choosing a lesson (set saved, kit)", choosing[choosing.size() / 2], 100000.0);
}
} // namespace

void reportBackSide()
{
    ZumbrelProcessor processor;
    processor.parameters.state.setProperty ("uiScale", 1.0, nullptr);
    {
        ZumbrelEditor editor (processor);
        auto& panel = editor.getPanel();
        reportScopes (panel);
        for (const float scale : { 0.8f, 1.0f, 1.5f })
            reportTurn (editor, scale);
    }
    reportLessons (processor);
}
