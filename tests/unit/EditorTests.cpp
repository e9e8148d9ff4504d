// The editor window: its opening size from the kept scale, resizing at the fixed aspect ratio and
// within the display, and the whole machine as a picture at several scales with every control on
// its own ground: none overlaps another, none straddles a plate's edge, none leaves the window.

#include "PictureTesting.h"
#include "ProcessorOfKind.h"
#include "SyntheticMouse.h"

#include "editor/PanelLayout.h"
#include "editor/ZumbrelEditor.h"
#include "engine/plugin/ZumbrelProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct EditorFixture
{
    explicit EditorFixture (juce::var scale = {}, bool standalone = false)
        : owned (makeProcessor (standalone)), processor (*owned)
    {
        if (! scale.isVoid())
            processor.parameters.state.setProperty ("uiScale", scale, nullptr);
        editor = std::make_unique<ZumbrelEditor> (processor);
    }

    std::unique_ptr<ZumbrelProcessor> owned;
    ZumbrelProcessor& processor;
    std::unique_ptr<ZumbrelEditor> editor;
};
} // namespace

TEST (Editor, OpensAtTheKeptScaleWithinItsLimits)
{
    const struct
    {
        juce::var stored;
        int width, height;
    } cases[] { { {}, 1120, 779 }, { 0.3, 770, 536 }, { 2.0, 2100, 1461 }, { 1.0, 1400, 974 }, { "1.0", 1400, 974 }, { "junk", 1120, 779 } };

    for (const auto& c : cases)
    {
        EditorFixture f (c.stored);
        EXPECT_EQ (f.editor->getWidth(), c.width) << c.stored.toString();
        EXPECT_EQ (f.editor->getHeight(), c.height) << c.stored.toString();
        EXPECT_NEAR ((double) f.processor.parameters.state["uiScale"], c.width / 1400.0, 1.0e-6) << "kept as the window's";
        EXPECT_TRUE (f.editor->isResizable());
    }
}

TEST (Editor, CornerResizerKeepsTheAspectAndTheNextEditorOpensAtTheNewSize)
{
    EditorFixture f;
    auto& corner = f.editor->getResizer();
    EXPECT_EQ (corner.getBounds(), juce::Rectangle<int> (1104, 763, 16, 16));
    EXPECT_EQ (corner.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor));

    mouse::drag (corner, { 8, 8 }, { 8 + 280, 8 + 10 });
    EXPECT_EQ (f.editor->getWidth(), 1400);
    EXPECT_EQ (f.editor->getHeight(), 974);
    EXPECT_DOUBLE_EQ ((double) f.processor.parameters.state["uiScale"], 1.0);
    EXPECT_EQ (corner.getBounds(), juce::Rectangle<int> (1384, 958, 16, 16));

    mouse::drag (corner, { 8, 8 }, { 8 + 2000, 8 });
    EXPECT_EQ (f.editor->getWidth(), 2100) << "never wider than 1.5 times the design";
    EXPECT_EQ (f.editor->getHeight(), 1461);

    f.editor.reset();
    f.editor = std::make_unique<ZumbrelEditor> (f.processor);
    EXPECT_EQ (f.editor->getWidth(), 2100);
}

TEST (Editor, ProcessorMakesTheMachinesOwnEditor)
{
    ZumbrelProcessor processor;
    EXPECT_TRUE (processor.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (dynamic_cast<ZumbrelEditor*> (editor.get()), nullptr);
}

TEST (Editor, NeverLargerThanTheDisplayHolds)
{
    struct Case { juce::Rectangle<int> display; juce::Point<int> frame; double scale; };
    const Case cases[] = {
        { { 0, 0, 1920, 1200 }, { 0, 26 }, (1200.0 - 26.0) / 974.0 },   // a laptop: the height decides
        { { 0, 0, 1920, 1200 }, { 0, 0 }, 1200.0 / 974.0 },
        { { 1920, 0, 2560, 1440 }, { 0, 26 }, (1440.0 - 26.0) / 974.0 },
        { { 0, 0, 3840, 2160 }, { 0, 26 }, 1.5 },                        // room enough: the design's limit
        { { 0, 0, 1280, 800 }, { 8, 34 }, (800.0 - 34.0) / 974.0 },
        { { 0, 0, 1000, 2000 }, { 0, 0 }, 1000.0 / 1400.0 },            // a display on its side: the width
        { { 0, 0, 640, 480 }, { 0, 0 }, 0.55 },                          // too small: the smallest editor
    };
    for (const auto& c : cases)
        EXPECT_NEAR (ZumbrelEditor::largestScaleFor (c.display, c.frame), c.scale, 1.0e-9) << c.display.toString();

    // Off any display (headless, or before the host shows it) only the design's limits hold.
    EditorFixture f (2.0);
    EXPECT_FALSE (f.editor->largestScaleOnDisplay().has_value());
    EXPECT_EQ (f.editor->getWidth(), 2100);
}

namespace
{
// The visible children of the front panel with their bounds in the panel's design space.
std::vector<std::pair<juce::String, juce::Rectangle<float>>> visibleControls (MainPanel& panel)
{
    std::vector<std::pair<juce::String, juce::Rectangle<float>>> controls;
    for (auto* child : panel.getChildren())
        if (child->isVisible() && child->getComponentID().isNotEmpty())
            controls.push_back ({ child->getComponentID(), child->getBounds().toFloat() });
    return controls;
}
} // namespace

// What the user sees of the front's layout, at each scale the editor can take and in both the
// plug-in and the standalone application: every control within the window, none overlapping
// another, and none straddling the edge of a plate (a control sits on a plate or beside it).
TEST (Editor, EveryControlHasItsOwnPlaceAtEveryScale)
{
    for (const bool standalone : { false, true })
        for (const double scale : { 0.55, 0.8, 1.0, 1.5 })
        {
            EditorFixture f (scale, standalone);
            auto& panel = f.editor->getPanel();
            const auto name = juce::String ("editor-") + (standalone ? "standalone" : "plugin") + "@" + juce::String (scale, 2);
            SCOPED_TRACE (name);
            const auto image = pictures::render (*f.editor, 1.0f);
            pictures::save (image, name);
            EXPECT_EQ (image.getWidth(), juce::roundToInt (1400 * scale));

            const auto controls = visibleControls (panel);
            ASSERT_GT (controls.size(), 100u);
            EXPECT_EQ (panel.findChildWithID ("play")->isVisible(), standalone);

            const auto window = f.editor->getLocalBounds().toFloat();
            for (size_t i = 0; i < controls.size(); ++i)
            {
                const auto& [id, bounds] = controls[i];
                const auto onScreen = f.editor->getLocalArea (&panel, bounds);
                EXPECT_TRUE (window.contains (onScreen)) << id << " " << onScreen.toString();
                EXPECT_NEAR (onScreen.getWidth(), bounds.getWidth() * scale, 0.01) << id;

                for (size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE (onScreen.intersects (f.editor->getLocalArea (&panel, controls[j].second)))
                        << id << " overlaps " << controls[j].first;

                for (const auto& plate : layout::plates())
                {
                    const auto plateOnScreen = f.editor->getLocalArea (&panel, plate);
                    // Two points in, less a hundredth of a pixel: a control placed exactly two points in
                    // (the footer strip) must not fail on the rounding of its scaled edges.
                    const bool inside = plateOnScreen.reduced (2.0f * (float) scale - 0.01f).contains (onScreen);
                    EXPECT_TRUE (inside || ! plateOnScreen.intersects (onScreen))
                        << id << " straddles the plate " << plate.toString();
                }
            }

            // The brushed plate fills the window edge to edge; the header plate is dark.
            EXPECT_GT (pictures::pixel (image, 700.0f * (float) scale, 5.0f).getBrightness(), 0.8f);
            EXPECT_LT (pictures::averageColour (image, juce::Rectangle<float> (300, 30, 100, 20) * (float) scale).getBrightness(), 0.25f);
        }
}

// The bottom sections' controls each sit on the plate of their section, and the lane rows on the
// lanes plate: a control moved off its plate shows up here even when it overlaps nothing.
TEST (Editor, SectionsKeepTheirControlsOnTheirPlates)
{
    EditorFixture f (1.0);
    auto& panel = f.editor->getPanel();
    const auto plateOf = [&] (const juce::String& id) {
        const auto bounds = panel.findChildWithID (id)->getBounds().toFloat();
        for (const auto& plate : layout::plates())
            if (plate.contains (bounds))
                return plate;
        return juce::Rectangle<float>();
    };
    for (const auto* id : { "grid", "mute.0", "lock.10", "length.5", "chip.10" })
        EXPECT_EQ (plateOf (id), layout::lanesPlate()) << id;
    for (const auto* id : { "knob.cutoff", "knob.space", "lfoShape", "synth", "sample" })
        EXPECT_EQ (plateOf (id), layout::soundPlate()) << id;
    for (const auto* id : { "knob.swing", "knob.human_time" })
        EXPECT_EQ (plateOf (id), layout::groovePlate()) << id;
    for (const auto* id : { "oneBar", "twoBars", "poly", "generate", "mutate", "clear", "knob.gen_density" })
        EXPECT_EQ (plateOf (id), layout::generatePlate()) << id;
    for (const auto* id : { "fx.DRIVE", "fx.PUMP", "knob.fx_crush_mix", "knob.fx_space_amount" })
        EXPECT_EQ (plateOf (id), layout::effectsPlate()) << id;
    for (const auto* id : { "knob.master_output", "meter", "outputs" })
        EXPECT_EQ (plateOf (id), layout::outputPlate()) << id;
    // The effect knobs sit in their own effect's box.
    for (const auto& [id, effect] : { std::pair { "knob.fx_drive_tone", 0 }, { "knob.fx_crush_rate", 1 }, { "knob.fx_echo_feedback", 2 },
                                      { "knob.fx_space_size", 3 }, { "knob.fx_pump_time", 4 } })
        EXPECT_TRUE (layout::effectBox (effect).contains (panel.findChildWithID (id)->getBounds())) << id;
}
