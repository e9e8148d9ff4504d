// The sounds' faces: the strip across the top (head clicks, the TYPE switch, SAMPLE mode, the
// tooltip, its picture) and the lane name beside each lane.

#include "FakeSounds.h"
#include "WidgetTesting.h"

#include "engine/ParameterTable.h"
#include "widgets/LaneName.h"
#include "widgets/VoiceStrip.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
using namespace widgettest;

// One onMenu request as recorded: the sound index, the component handed over as the menu's target,
// and the rectangle the menu should open against. The defaults of -1 and null mark an entry that
// no callback filled in.
struct MenuCall
{
    int sound = -1;
    juce::Component* target = nullptr;
    juce::Rectangle<int> area;
};

// A face wired as the panel wires it, recording what it asks for.
template <typename Face>
struct Wired
{
    // Bounds are set before the callbacks are wired, so clicks given as coordinates land where the
    // panel would place them. Each callback appends to this object's vectors, so tests read
    // selections and menu requests in the order they were made.
    Wired (fake::Sounds& sounds, int sound, juce::Rectangle<int> bounds) : face (sounds, sound)
    {
        face.setBounds (bounds);
        face.onSelect = [this] (int s) { selected.push_back (s); };
        face.onMenu = [this] (int s, juce::Component& c, juce::Rectangle<int> r) { menus.push_back ({ s, &c, r }); };
    }

    Face face;
    std::vector<int> selected;
    std::vector<MenuCall> menus;
};

// The strip size that the tests' coordinates assume: the head row at y 2 to 22 (clicked at y 12),
// with knobs further down.
const juce::Rectangle<int> stripBounds { 0, 0, 118, 176 };

// Counts the pixels in the area, bottom and right edges excluded, whose colour lies within the
// tolerance of the given one. Tests compare the count with a threshold rather than an exact
// number, so small changes in anti-aliasing don't break them.
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += pictures::colourDistance (image.getPixelAt (x, y), colour) <= tolerance ? 1 : 0;
    return n;
}

// The highlight looked for in every picture check: the selected name, its bar, a lit lamp, the
// drop outline, the SAMPLE badge and the switch handle.
const juce::Colour yellow { 0xffffd21a };
} // namespace

// Sound 2 is checked beside sound 0 because its head also carries the TYPE switch, which moves the
// menu area.
TEST (VoiceStrip, HeadClicksPlayAndSelectAndARightClickOpensTheMenuOnTheName)
{
    for (const int sound : { 0, 2 })
    {
        SCOPED_TRACE (sound);
        fake::Sounds sounds;
        Wired<VoiceStrip> strip (sounds, sound, stripBounds);

        // A left click at y 12 lands in the head: it plays the sound once and selects it.
        click (strip.face, 70, 12);
        EXPECT_EQ (sounds.auditions, std::vector<int> { sound });
        EXPECT_EQ (strip.selected, std::vector<int> { sound });

        // Neither this click nor the next may play the sound, so the audition count must still be
        // one.
        click (strip.face, 70, 27);   // under the head, between it and the knobs
        click (strip.face, 70, 150);
        EXPECT_EQ (sounds.auditions.size(), 1u) << "only the head takes clicks";

        click (strip.face, 70, 12, right);
        ASSERT_EQ (strip.menus.size(), 1u);
        EXPECT_EQ (strip.menus[0].sound, sound);
        EXPECT_EQ (strip.menus[0].target, &strip.face);
        // For sound 2 the area starts at x 24 and is 118 - 48 = 70 wide; for sound 0 it starts at
        // x 4 and is 110 wide.
        const int inset = sound == 2 ? 24 : 4;   // the switch keeps its place on the left
        EXPECT_EQ (strip.menus[0].area, juce::Rectangle<int> (inset, 2, 118 - 2 * inset, 20));
        EXPECT_EQ (strip.selected.size(), 1u) << "a right-click selects nothing";
    }
}

TEST (VoiceStrip, TheSwitchWalksTheTypesAndRenamesTheThirdKnob)
{
    fake::Sounds sounds;
    Wired<VoiceStrip> tom (sounds, 2, stripBounds);
    EXPECT_EQ (tom.face.knob (3).getLabel(), "BEND");

    // Each click advances the tom's type by one and wraps from 2 back to 0, so three clicks from
    // type 0 end on 0 again.
    const struct { float type; const char* label; } walk[] { { 1, "SLAP" }, { 2, "SLAP" }, { 0, "BEND" } };
    for (const auto& w : walk)
    {
        click (tom.face, 10, 12);
        EXPECT_EQ (sounds.owner.value ("lt_type"), w.type);
        EXPECT_EQ (tom.face.currentType(), (int) w.type);
        EXPECT_EQ (tom.face.knob (3).getLabel(), w.label);
    }
    EXPECT_EQ (sounds.auditions, (std::vector<int> { 2, 2, 2 })) << "every turn plays the new type";
    EXPECT_TRUE (tom.selected.empty()) << "turning the switch selects nothing";

    // With SOURCE at 1 the third knob shows START, and further switch clicks leave that label
    // alone.
    sounds.owner.set ("lt_source", 1.0f);
    EXPECT_EQ (tom.face.knob (3).getLabel(), "START");
    click (tom.face, 10, 12);
    EXPECT_EQ (tom.face.knob (3).getLabel(), "START") << "in SAMPLE mode the knob is the sample's start";

    // The labels follow the TYPE however it is set, the host's automation too.
    const struct { int sound; int type; const char* label; } labels[] {
        { 5, 1, "BODY" }, { 5, 2, "RING" }, { 9, 1, "JINGLE" }, { 9, 2, "SHAKE" }, { 4, 2, "SLAP" }, { 9, 0, "METAL" },
    };
    // A new strip is built for each case and the type is set only afterwards, so the label must
    // follow a parameter change and not just a read at construction.
    for (const auto& l : labels)
    {
        Wired<VoiceStrip> strip (sounds, l.sound, stripBounds);
        sounds.owner.set (zb::voiceParameterId (l.sound, "type"), (float) l.type);
        EXPECT_EQ (strip.face.knob (3).getLabel(), l.label) << l.sound << " " << l.type;
    }

    // On the kick the same point is plain head, so the click selects instead of turning a switch.
    Wired<VoiceStrip> kick (sounds, 0, stripBounds);
    click (kick.face, 10, 12);
    EXPECT_EQ (kick.selected, std::vector<int> { 0 }) << "a sound without a switch has none to press";
}

TEST (VoiceStrip, SampleModeTurnsDecayAndTheThirdKnobToTheSample)
{
    fake::Sounds sounds;
    Wired<VoiceStrip> snare (sounds, 1, stripBounds);
    // Recorded first to show that switching SOURCE and moving the sample knobs leave the circuit's
    // own values alone.
    const float synthDecay = sounds.owner.value ("sd_decay"), synthTone = sounds.owner.value ("sd_tone");
    EXPECT_EQ (snare.face.knob (3).getLabel(), "SNAPPY");

    sounds.owner.set ("sd_source", 1.0f);
    EXPECT_TRUE (snare.face.isSampleMode());
    EXPECT_EQ (snare.face.knob (3).getLabel(), "START");
    EXPECT_EQ (sounds.owner.value ("sd_decay"), synthDecay) << "switching moves no knob of the circuit";
    EXPECT_EQ (sounds.owner.value ("sd_tone"), synthTone);

    // In SAMPLE mode knob 1 drives sd_sdecay and knob 3 drives sd_sstart. Each slider is sent to
    // whichever end it is not already at, so its value must change.
    for (const auto& [index, sampleId, synthId] : { std::tuple { 1, "sd_sdecay", "sd_decay" }, { 3, "sd_sstart", "sd_tone" } })
    {
        auto& slider = snare.face.knob (index).getSlider();
        const float before = sounds.owner.value (sampleId);
        slider.setValue (slider.getValue() == slider.getMinimum() ? slider.getMaximum() : slider.getMinimum(),
                         juce::sendNotificationSync);
        EXPECT_NE (sounds.owner.value (sampleId), before) << sampleId;
        EXPECT_EQ (sounds.owner.value (synthId), juce::String (synthId) == "sd_decay" ? synthDecay : synthTone);
    }

    // Back on SYNTH, knob 1 drives sd_decay again: its minimum gives a normalised value of 0.
    sounds.owner.set ("sd_source", 0.0f);
    EXPECT_EQ (snare.face.knob (3).getLabel(), "SNAPPY");
    auto& decay = snare.face.knob (1).getSlider();
    decay.setValue (decay.getMinimum(), juce::sendNotificationSync);
    EXPECT_EQ (sounds.owner.state.getParameter ("sd_decay")->getValue(), 0.0f) << "back on the circuit's decay";
}

TEST (VoiceStrip, TooltipNamesTheSamplesAndHowToDropOne)
{
    const juce::String rename = "Right-click the name to rename it. ";
    const juce::String toms = "The switch on the left (or right-click the name): TOM / CONGA / BONGO as on the 808.";
    struct Case
    {
        int sound;
        std::vector<std::pair<int, juce::String>> samples;   // type, file
        bool sampleMode;
        juce::String expected;
    };
    // With no sample the tooltip invites a drop; with one it reads NAME: file, plus "(SOURCE is
    // SYNTH)" when the source is the circuit. Toms list their samples by type name, separated by
    // commas, after the switch text.
    const Case cases[] {
        { 0, {}, false, "Drop a sample here to play it on the bass drum" },
        { 6, {}, true, "Drop a sample here to play it on the hand clap" },
        { 0, { { 0, "Kick 01.wav" } }, true, "BASS DRUM: Kick 01.wav" },
        { 7, { { 0, "Hat.aif" } }, false, "CLOSED HAT: Hat.aif  (SOURCE is SYNTH)" },
        { 2, {}, false, toms + " Drop a sample here to play it instead." },
        { 2, { { 0, "Tom.wav" } }, false, toms + "  Samples: LOW TOM: Tom.wav  (SOURCE is SYNTH)" },
        { 3, { { 0, "a.wav" }, { 2, "b.flac" } }, true, toms + "  Samples: MID TOM: a.wav, BONGO: b.flac" },
    };
    for (const auto& c : cases)
    {
        fake::Sounds sounds;
        for (const auto& [type, file] : c.samples)
            sounds.samples[(size_t) c.sound][(size_t) type] = file;
        sounds.owner.set (zb::voiceParameterId (c.sound, "source"), c.sampleMode ? 1.0f : 0.0f);
        VoiceStrip strip (sounds, c.sound);
        EXPECT_EQ (strip.getTooltip(), rename + c.expected);
    }

    // A sample added after the strip was built shows up only once refreshSample is called.
    fake::Sounds sounds;
    VoiceStrip strip (sounds, 0);
    sounds.samples[0][0] = "Boom.wav";
    strip.refreshSample();
    EXPECT_EQ (strip.getTooltip(), rename + "BASS DRUM: Boom.wav  (SOURCE is SYNTH)") << "refreshed from the samples";
}

TEST (VoiceStrip, PictureMarksTheSelectedSoundItsLightItsSampleAndADrop)
{
    // The tom is set to type 1 with a sample on that type and SOURCE at SAMPLE, so its badge is
    // lit and its name comes from names[2].
    fake::Sounds sounds;
    sounds.names[2] = "LOW CONGA";
    sounds.samples[2][1] = "Conga Low.wav";
    sounds.owner.set ("lt_type", 1.0f);
    sounds.owner.set ("lt_source", 1.0f);

    ZumbrelLookAndFeel look;
    juce::Component row;
    row.setLookAndFeel (&look);
    row.setSize (3 * 124, 176);
    // The strips sit 124 pixels apart (118 wide plus a gap of 6), so every region for strip n is
    // shifted by 124 * n.
    VoiceStrip kick (sounds, 0), snare (sounds, 1), tom (sounds, 2);
    kick.setSelected (true);
    kick.setLightLevel (1.0f);
    snare.setDropTarget (true);
    int x = 0;
    for (auto* s : { &kick, &snare, &tom })
    {
        s->setBounds (x, 0, 118, 176);
        row.addAndMakeVisible (*s);
        x += 124;
    }

    const auto image = pictureOnMetal ("voice-strips", row, false);
    // The name's text region inside a head: x 31 to 87, y 4 to 20.
    const auto head = [] (int strip) { return juce::Rectangle<int> (124 * strip + 31, 4, 56, 16); };
    EXPECT_GT (countNear (image, head (0), yellow, 40), 20) << "the selected sound's name is yellow";
    EXPECT_EQ (countNear (image, head (1), yellow, 40), 0) << "the others are white";
    EXPECT_GT (countNear (image, head (1), theme::colours::paper, 40), 20);
    EXPECT_GT (countNear (image, { 10, 26, 98, 3 }, yellow, 40), 60) << "the bar under the selected head";
    EXPECT_EQ (countNear (image, { 124 + 10, 26, 98, 3 }, yellow, 40), 0);

    // A 5-pixel square placed 13 pixels in from a strip's right edge.
    const auto lamp = [] (int strip) { return juce::Rectangle<float> (124.0f * (float) strip + 118 - 13, 10, 5, 5); };
    EXPECT_TRUE (pictures::coloursNear (pictures::averageColour (image, lamp (0)), yellow, 30)) << "lit by a hit";
    EXPECT_LT (widgettest::brightness (pictures::averageColour (image, lamp (1))), 0.2f);

    // A thin column down the snare strip's left edge at x 124 to 127, 140 rows tall.
    EXPECT_GT (countNear (image, { 124, 20, 3, 140 }, yellow, 40), 100) << "the drop target's outline";
    EXPECT_TRUE (pictures::coloursNear (pictures::averageColour (image, { 248 + 118 - 29, 9, 1, 6 }), yellow, 40))
        << "the SAMPLE badge, yellow with a sample on the current type";
    // The handle's middle position stands for type 1, which was set on the tom above.
    EXPECT_TRUE (pictures::coloursNear (pictures::averageColour (image, { 248 + 13, 8.5f, 4, 4 }), yellow, 60))
        << "the switch's handle in its middle place, lit";
    EXPECT_GT (countNear (image, { 248 + 31, 4, 56, 16 }, theme::colours::paper, 40), 40) << "LOW CONGA beside the badge";
    // Detaches the look-and-feel from the row before the local objects are destroyed.
    row.setLookAndFeel (nullptr);
}

TEST (LaneName, ShowsTheCodeMarksSelectionAndOwnOutputAndTakesClicks)
{
    fake::Sounds sounds;
    // Sound 8 is the open hat; a right click's menu area is the whole name rather than an inset.
    Wired<LaneName> name (sounds, 8, { 0, 0, 46, 22 });

    click (name.face, 10, 10);
    EXPECT_EQ (sounds.auditions, std::vector<int> { 8 });
    EXPECT_EQ (name.selected, std::vector<int> { 8 });
    click (name.face, 10, 10, right);
    ASSERT_EQ (name.menus.size(), 1u);
    EXPECT_EQ (name.menus[0].area, name.face.getLocalBounds());
    EXPECT_EQ (sounds.auditions.size(), 1u);

    const auto plain = pictureOnMetal ("lane-name", name.face, true);
    EXPECT_EQ (countNear (plain, { 0, 0, 46, 22 }, yellow, 40), 0);
    EXPECT_GT (countNear (plain, { 0, 0, 30, 22 }, theme::colours::paper, 40), 10) << "OH, in white";

    // Selection turns the code yellow, and oh_out at 1 gives the lane its own output, drawn as an
    // arrow in the right-hand 8 pixels.
    name.face.setSelected (true);
    sounds.owner.set ("oh_out", 1.0f);
    EXPECT_TRUE (name.face.hasOwnOutput());
    const auto marked = pictureOnMetal ("lane-name-selected-own-output", name.face, true);
    EXPECT_GT (countNear (marked, { 0, 0, 30, 22 }, yellow, 40), 10);
    EXPECT_GT (countNear (marked, { 38, 7, 8, 8 }, yellow, 40), 8) << "the arrow of its own output";
}
