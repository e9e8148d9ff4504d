// The editor window: its opening size from the kept scale, resizing at the fixed aspect ratio, and
// the whole machine as a picture at display scales 1 and 0.8 with every child where it belongs.

#include "PictureTesting.h"
#include "ProcessorOfKind.h"
#include "SyntheticMouse.h"

#include "editor/ZumbrelEditor.h"
#include "engine/plugin/ZumbrelProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct Placed
{
    const char* id;
    juce::Rectangle<int> bounds;
};

// The front panel's children in design coordinates; the header differs between the plug-in and the
// standalone application.
std::vector<Placed> expectedLayout (bool standalone)
{
    const int a = standalone ? 332 : 374;
    std::vector<Placed> table {
        { "flip", { 456, 19, 56, 34 } },          { "browse", { a + 364, 19, 70, 34 } },
        { "lessons", { a + 440, 19, 76, 34 } },   { "undo", { 1010, 19, 34, 34 } },
        { "redo", { 1048, 19, 34, 34 } },         { "exportLength", { 1098, 19, 88, 34 } },
        { "export", { 1286, 19, 98, 34 } },       { "copy", { 1196, 630, 80, 26 } },
        { "paste", { 1286, 630, 84, 26 } },       { "chain", { 30, 675, 72, 24 } },
        { "write", { 110, 675, 72, 24 } },        { "fill", { 1196, 675, 80, 24 } },
        { "break", { 1286, 675, 84, 24 } },       { "lfoShape", { 240, 864, 66, 26 } },
        { "synth", { 250, 718, 60, 20 } },        { "sample", { 312, 718, 62, 20 } },
        { "oneBar", { 626, 748, 52, 28 } },       { "twoBars", { 680, 748, 52, 28 } },
        { "poly", { 750, 748, 102, 28 } },        { "mutate", { 626, 888, 108, 28 } },
        { "clear", { 750, 888, 108, 28 } },       { "outputs", { 1326, 900, 28, 20 } },
        { "fx.DRIVE", { 894, 744, 80, 18 } },     { "fx.CRUSH", { 1007, 744, 80, 18 } },
        { "fx.ECHO", { 894, 838, 80, 18 } },      { "fx.SPACE", { 1090, 838, 80, 18 } },
        { "fx.PUMP", { 1172, 744, 80, 18 } },
    };
    const std::vector<Placed> widgets {
        { "tempo", { 898, 19, 104, 34 } },         { "kitChip", { 1194, 19, 84, 34 } },
        { "grid", { 196, 296, 988, 308 } },        { "patternBar", { 30, 618, 1154, 52 } },
        { "chainBar", { 196, 676, 988, 22 } },     { "generate", { 770, 788, 90, 84 } },
        { "meter", { 1308, 848, 64, 48 } },        { "knob.master_output", { 1308, 746, 64, 92 } },
        { "knob.cutoff", { 31, 746, 64, 82 } },    { "knob.reso", { 101, 746, 64, 82 } },
        { "knob.drive", { 171, 746, 64, 82 } },    { "knob.pan", { 241, 746, 64, 82 } },
        { "knob.plfo", { 31, 840, 64, 82 } },      { "knob.flfo", { 101, 840, 64, 82 } },
        { "knob.lforate", { 171, 840, 64, 82 } },  { "knob.echo", { 311, 746, 64, 82 } },
        { "knob.space", { 311, 840, 64, 82 } },    { "knob.swing", { 418, 746, 72, 82 } },
        { "knob.dynamics", { 510, 746, 72, 82 } }, { "knob.human_vel", { 418, 840, 72, 82 } },
        { "knob.human_time", { 510, 840, 72, 82 } }, { "knob.gen_density", { 620, 786, 74, 86 } },
        { "knob.gen_variation", { 692, 786, 74, 86 } },
        { "knob.fx_drive_amount", { 890, 762, 52, 68 } },  { "knob.fx_drive_tone", { 942, 762, 52, 68 } },
        { "knob.fx_crush_bits", { 1003, 762, 52, 68 } },   { "knob.fx_crush_rate", { 1055, 762, 52, 68 } },
        { "knob.fx_crush_mix", { 1107, 762, 52, 68 } },    { "knob.fx_echo_time", { 905, 856, 52, 68 } },
        { "knob.fx_echo_feedback", { 957, 856, 52, 68 } }, { "knob.fx_echo_amount", { 1009, 856, 52, 68 } },
        { "knob.fx_space_size", { 1101, 856, 52, 68 } },   { "knob.fx_space_tone", { 1153, 856, 52, 68 } },
        { "knob.fx_space_amount", { 1205, 856, 52, 68 } }, { "knob.fx_pump_amount", { 1168, 762, 52, 68 } },
        { "knob.fx_pump_time", { 1220, 762, 52, 68 } },
    };
    table.insert (table.end(), widgets.begin(), widgets.end());

    static std::vector<std::string> rowIds; // the table keeps pointers to these names
    rowIds.clear();
    rowIds.reserve (6 * 11);
    for (int i = 0; i < 11; ++i)
    {
        const int r = 298 + 28 * i;
        const std::pair<const char*, juce::Rectangle<int>> row[] {
            { "mute.", { 80, r, 24, 24 } },        { "solo.", { 106, r, 24, 24 } },  { "roll.", { 132, r, 24, 24 } },
            { "lock.", { 158, r, 24, 24 } },       { "length.", { 1196, r + 1, 80, 22 } },
            { "chip.", { 1286, r + 1, 84, 22 } },
        };
        for (const auto& [prefix, bounds] : row)
        {
            rowIds.push_back (prefix + std::to_string (i));
            table.push_back ({ rowIds.back().c_str(), bounds });
        }
    }

    if (standalone)
        table.push_back ({ "play", { 856, 19, 34, 34 } });
    return table;
}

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

// Every child sits at its design bounds, and at a display scale the whole machine is drawn scaled.
TEST (Editor, WholeMachineAtScalesOneAndPointEight)
{
    for (const bool standalone : { false, true })
        for (const double scale : { 1.0, 0.8 })
        {
            EditorFixture f (scale, standalone);
            auto& panel = f.editor->getPanel();
            const auto name = juce::String ("editor-") + (standalone ? "standalone" : "plugin") + "@" + juce::String (scale, 1);
            const auto image = pictures::render (*f.editor, 1.0f);
            pictures::save (image, name);

            EXPECT_EQ (image.getWidth(), juce::roundToInt (1400 * scale));
            EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1400, 974));

            for (const auto& [id, bounds] : expectedLayout (standalone))
            {
                auto* child = panel.findChildWithID (id);
                ASSERT_NE (child, nullptr) << id;
                EXPECT_EQ (child->getBounds(), bounds) << name << " " << id;
                EXPECT_TRUE (child->isVisible()) << id;
                const auto onScreen = f.editor->getLocalArea (child, child->getLocalBounds().toFloat());
                EXPECT_NEAR (onScreen.getX(), bounds.getX() * scale, 0.01) << id;
                EXPECT_NEAR (onScreen.getWidth(), bounds.getWidth() * scale, 0.01) << id;
            }
            EXPECT_EQ (panel.findChildWithID ("play")->isVisible(), standalone);

            // The brushed plate fills the window edge to edge; the header plate is dark.
            EXPECT_GT (pictures::pixel (image, 700.0f * (float) scale, 5.0f).getBrightness(), 0.8f);
            EXPECT_LT (pictures::averageColour (image, juce::Rectangle<float> (300, 30, 100, 20) * (float) scale).getBrightness(), 0.25f);
        }
}
