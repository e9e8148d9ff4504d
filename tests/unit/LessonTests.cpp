// The lessons: each builds its groove part by part on a real processor with the lanes and settings
// of its table; BACK takes a part off again; leaving gives the user's set back byte for byte; the
// host hears of every change; and the panel as it looks and as its keys enable.

#include "SampleFiles.h"
#include "SyntheticMouse.h"
#include "WidgetTesting.h"

#include "editor/LessonBridge.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "lessons/LessonPanel.h"
#include "lessons/LessonPattern.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// The processor, bridge and player are built in declaration order, each from the one before.
// focused records every sound the player asks the UI to focus, so each part can be checked to
// focus exactly one sound or none.
struct LessonFixture
{
    ZumbrelProcessor processor;
    LessonBridge bridge { processor };
    LessonPlayer player { bridge };
    std::vector<int> focused;

    LessonFixture()
    {
        player.onFocus = [this] (int sound) { focused.push_back (sound); };
    }

    float value (const juce::String& id) const { return processor.parameters.getRawParameterValue (id)->load(); }
    // The pattern in the processor's edit slot, which is where lesson parts write their lanes.
    const zb::Pattern& edited() const { return processor.patterns().slot (processor.patterns().editSlot()); }

    juce::MemoryBlock state()
    {
        // The message loop runs first so that queued changes reach the processor before its state
        // is saved. Without it, byte comparisons of the state could miss late changes.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }
};

// A linear search through zb::infos for the sound code. It returns -1 for a code that is not
// there.
int soundOf (const juce::String& code)
{
    for (int s = 0; s < zb::numSounds; ++s)
        if (code == zb::infos[(size_t) s].code)
            return s;
    return -1;
}

// The lessons as they are meant to play: per part its focus, the lanes it writes, and the swing and
// pump after it.
struct Part
{
    // An empty code means the part asks for no focus at all.
    const char* focus; // a sound code, or "" for none
    // Pairs of a sound code and its step text, one character per step. The text's length is also
    // the lane's length, for example "x.x.." gives a 5-step lane.
    std::vector<std::pair<const char*, const char*>> lanes;
    float swing;
    bool pump;
};

struct Expected
{
    const char* title;
    const char* kit;
    int feel;
    float tempo;
    std::vector<Part> parts;
};

// Row i must match zb::lessons()[i]. The feel, tempo and kit are the lesson's own; swing and pump
// are given per part.
const std::vector<Expected>& expectedLessons()
{
    static const std::vector<Expected> table {
        { "CHICAGO JACK", "Warehouse 909", 0, 122.0f,
          { { "BD", { { "BD", "x...x...x...x..." } }, 50, false },
            { "CP", { { "CP", "....x.......x..." } }, 50, false },
            { "OH", { { "OH", "..x...x...x...x." } }, 50, false },
            { "CH", { { "CH", ".g.x.g.x.g.x.g.x" } }, 50, false },
            { "RS", { { "RS", "......x..x....x." } }, 58, false } } },
        { "DEEP HOUSE", "Deep Velvet", 1, 120.0f,
          { { "BD", { { "BD", "x...x...x...x..." } }, 60, false },
            { "CP", { { "CP", "....x.......x..." } }, 60, false },
            { "CH", { { "CH", "gxgxgxgxgxgxgxgx" } }, 60, false },
            { "OH", { { "OH", "..x...x...x...x." } }, 60, false },
            { "RS", { { "RS", "...x.....x....x." } }, 60, false },
            { "", {}, 60, true } } },
        { "UK GARAGE 2-STEP", "Dusty Garage", 2, 132.0f,
          { { "BD", { { "BD", "x.........x....." } }, 64, false },
            { "SD", { { "SD", "....x.......x..." } }, 64, false },
            { "CH", { { "CH", "x.xgx.xgx.xgx.xg" } }, 64, false },
            { "SD", { { "SD", "...............g" } }, 64, false },
            { "RS", { { "RS", "...x..x......x.." } }, 64, false } } },
        { "DETROIT TECHNO", "Detroit Chrome", 4, 128.0f,
          { { "BD", { { "BD", "x...x...x...x..." } }, 54, false },
            { "CP", { { "CP", "....x.......x..." } }, 54, false },
            { "RD", { { "RD", "..x...x...x...x." } }, 54, false },
            { "MT", { { "MT", "x..x..x...x..x.." } }, 54, false },
            { "CY", { { "CY", "x..............." } }, 54, false } } },
        { "BERLIN TECHNO", "Berlin Concrete", 5, 134.0f,
          { { "BD", { { "BD", "X...X...X...X..." } }, 51, false },
            { "LT", { { "LT", "..g...g...g...g." } }, 51, false },
            { "CH", { { "CH", "xgxgxgxgxgxgxgxg" } }, 51, false },
            { "OH", { { "OH", "..x...x...x...x." } }, 51, false },
            { "CP", { { "CP", "............x..." } }, 51, false },
            { "BD", {}, 51, false } } },
        { "MINIMAL", "Minimal Glass", 3, 125.0f,
          { { "BD", { { "BD", "x...x...x...x..." } }, 55, false },
            { "CP", { { "CP", "....x.......x..." } }, 55, false },
            { "CH", { { "CH", "..x...x...x...x." } }, 55, false },
            { "RS", { { "RS", "x.x.." } }, 55, false },
            { "HT", { { "HT", "x..x..." } }, 55, false } } },
        { "AFRO HOUSE", "Afro Machine", 7, 122.0f,
          { { "BD", { { "BD", "x...x...x...x..." } }, 56, false },
            { "RS", { { "RS", "x..x..x...x.x..." } }, 56, false },
            { "LT", { { "LT", "..x...x....x..x." } }, 56, false },
            { "HT", { { "MT", "x..x...x.x..x..." }, { "HT", ".x...x....x..x.." } }, 56, false },
            { "CH", { { "CH", "gxgxgxgxgxgxgxgx" } }, 56, false } } },
    };
    return table;
}

int velocityOf (char c)
{
    // Accents map to 127, normal hits to 100, 'o' to 80 and ghosts to 58. '.' and any other
    // character map to 0.
    return c == 'X' ? 127 : c == 'x' ? 100 : c == 'o' ? 80 : c == 'g' ? 58 : 0;
}
} // namespace

TEST (Lessons, EveryLessonBuildsItsPartsInOrderWithTheLanesAndSettingsOfItsTable)
{
    const auto& table = expectedLessons();
    ASSERT_EQ (zb::lessons().size(), table.size());

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& expected = table[i];
        LessonFixture f;
        // Mutes, solos and a running chain are set before starting, so the test can show that
        // starting a lesson clears them all.
        f.processor.setParameterValue ("bd_mute", 1.0f);
        f.processor.setParameterValue ("ch_solo", 1.0f);
        f.processor.setChainOn (true);
        f.player.start ((int) i);
        ASSERT_EQ (zb::lessons()[i].title, expected.title);
        EXPECT_EQ (f.processor.getPresetKey(), juce::String ("factory:") + expected.kit) << expected.title;
        EXPECT_FALSE (f.processor.chainOn.load()) << expected.title;
        EXPECT_EQ (f.value ("bd_mute"), 0.0f) << expected.title;
        EXPECT_EQ (f.value ("ch_solo"), 0.0f) << expected.title;
        ASSERT_EQ (zb::lessons()[i].steps.size(), expected.parts.size()) << expected.title;

        // Parts build on one another. Velocities therefore keep, for each step, the highest
        // velocity any part so far has written for the sound. The length comes from the last part
        // that wrote the lane.
        std::map<int, std::array<int, zb::maxSteps>> velocities;
        std::map<int, int> lengths;
        for (size_t n = 1; n <= expected.parts.size(); ++n)
        {
            f.focused.clear();
            // Part 1 is reached with showStep(1) and every later part with next(), so both ways of
            // moving are covered.
            if (n > 1)
                f.player.next();
            else
                f.player.showStep (1);
            ASSERT_EQ (f.player.getStepNumber(), (int) n);
            const auto& part = expected.parts[n - 1];
            const juce::String where = juce::String (expected.title) + " part " + juce::String ((int) n);

            for (const auto& [code, text] : part.lanes)
            {
                const int sound = soundOf (code);
                auto& v = velocities[sound];
                for (int k = 0; text[k] != 0; ++k)
                    v[(size_t) k] = std::max (v[(size_t) k], velocityOf (text[k]));
                lengths[sound] = (int) std::strlen (text);
            }

            const auto& pattern = f.edited();
            EXPECT_EQ (pattern.feel, expected.feel) << where;
            for (int sound = 0; sound < zb::numSounds; ++sound)
            {
                const auto& lane = pattern.lanes[(size_t) sound];
                const auto written = velocities.find (sound);
                // A lane that no part has written must still have its length of 16 and only zero
                // velocities.
                EXPECT_EQ (lane.length, lengths.count (sound) > 0 ? lengths[sound] : 16) << where << " " << zb::infos[(size_t) sound].code;
                for (int k = 0; k < zb::maxSteps; ++k)
                    EXPECT_EQ ((int) lane.velocity[(size_t) k], written != velocities.end() ? written->second[(size_t) k] : 0)
                        << where << " " << zb::infos[(size_t) sound].code << " step " << k;
            }

            EXPECT_NEAR (f.value ("swing"), part.swing, 0.01f) << where;
            EXPECT_NEAR (f.value ("tempo"), expected.tempo, 0.01f) << where;
            EXPECT_EQ (f.value ("fx_pump_on") > 0.5f, part.pump) << where;
            // When the part names a focus, focused must hold exactly that sound, once. When it
            // does not, focused must be empty.
            const int focus = *part.focus != 0 ? soundOf (part.focus) : -1;
            EXPECT_EQ (f.focused, focus >= 0 ? std::vector<int> { focus } : std::vector<int> {}) << where;
        }
    }
}

TEST (Lessons, PartsSetTheirStepsOwnSettings)
{
    struct Case
    {
        int lesson, parts;
        const char* code;
        std::vector<int> steps;
        zb::Step settings;
    };
    // Each helper returns a default step with one field changed. A case passes only if the whole
    // step equals it, so any other field a part sets would fail the test.
    const auto chance = [] (int c) { zb::Step s; s.chance = (std::uint8_t) c; return s; };
    const auto tune = [] (int t) { zb::Step s; s.tune = (std::int8_t) t; return s; };
    zb::Step nudged, oneInFour;
    nudged.nudge = 25;
    oneInFour.condition = zb::oneOfFour;
    // Lessons are counted from 0 and parts from 1. In DETROIT TECHNO's part 4, MT plays on steps
    // 0, 3, 6, 10 and 13. All but step 0 carry their own tune, and step 0 stays a default step.
    const Case cases[] {
        { 1, 3, "CH", { 0, 2, 4, 6, 8, 10, 12, 14 }, chance (70) },
        { 1, 3, "CH", { 1, 3, 5, 15 }, zb::Step {} },
        { 1, 5, "RS", { 3, 9, 14 }, chance (60) },
        { 2, 4, "SD", { 15 }, nudged },
        { 3, 4, "MT", { 3 }, tune (3) },
        { 3, 4, "MT", { 6 }, tune (7) },
        { 3, 4, "MT", { 10 }, tune (5) },
        { 3, 4, "MT", { 13 }, tune (10) },
        { 3, 4, "MT", { 0 }, zb::Step {} },
        { 3, 5, "CY", { 0 }, oneInFour },
    };
    for (const auto& c : cases)
    {
        LessonFixture f;
        f.player.start (c.lesson);
        f.player.showStep (c.parts);
        for (const int step : c.steps)
            EXPECT_TRUE (f.edited().lanes[(size_t) soundOf (c.code)].steps[(size_t) step] == c.settings)
                << zb::lessons()[(size_t) c.lesson].title << " " << c.code << " step " << step;
    }

    // After HATS THAT BREATHE the even hats are ghosts that play 70 % of the time.
    LessonFixture f;
    f.player.start (1);
    f.player.showStep (3);
    const auto& hats = f.edited().lanes[(size_t) zb::CH];
    EXPECT_EQ (hats.velocity[0], zb::velocityGhost);
    EXPECT_EQ (hats.velocity[1], zb::velocityNormal);
}

TEST (Lessons, BackTakesAPartOffAgain)
{
    LessonFixture f;
    f.player.start (0);
    // Part 5 of CHICAGO JACK adds the rimshot and swing 58. BACK returns to part 4 with swing 50
    // and no rimshot left.
    f.player.showStep (5);
    EXPECT_NEAR (f.value ("swing"), 58.0f, 0.01f);
    EXPECT_TRUE (f.edited().lanes[(size_t) zb::RS].hasNotes());
    f.player.back();
    EXPECT_EQ (f.player.getStepNumber(), 4);
    EXPECT_NEAR (f.value ("swing"), 50.0f, 0.01f) << "the lesson's own swing again";
    EXPECT_FALSE (f.edited().lanes[(size_t) zb::RS].hasNotes());

    f.player.start (1);
    f.player.showStep (6);
    EXPECT_GT (f.value ("fx_pump_on"), 0.5f);
    f.player.back();
    EXPECT_LT (f.value ("fx_pump_on"), 0.5f);

    // Out of range: part 1 or the last part.
    f.player.showStep (0);
    EXPECT_EQ (f.player.getStepNumber(), 1);
    f.player.showStep (99);
    EXPECT_EQ (f.player.getStepNumber(), 6);
    f.player.back();
    f.player.showStep (-4);
    f.player.back();
    EXPECT_EQ (f.player.getStepNumber(), 1);

    // Nothing happens without a lesson or with one that does not exist.
    LessonFixture idle;
    const auto before = idle.edited();
    idle.player.showStep (2);
    // There are seven lessons, indexed 0 to 6. Index 7 and index −1 start nothing and save no
    // state.
    idle.player.start (7);
    idle.player.start (-1);
    EXPECT_FALSE (idle.player.isRunning());
    EXPECT_FALSE (idle.player.hasSavedState());
    EXPECT_EQ (idle.edited(), before);
}

TEST (Lessons, LeavingGivesTheSetBackByteForByte)
{
    // A set of the user's own: patterns, a chain playing, a sample with its own name, a kit's
    // knobs, tempo, swing, mutes.
    SampleFolder folder;
    juce::WavAudioFormat wav;
    // 8000 frames of a decaying sine are written to a file under its own name. Loading it gives
    // sound 1 a sample path and a custom name that the state must carry back.
    const auto snare = folder.write (wav, "my snare.wav", 44100.0, 1, 16, 8000,
                                     [] (int, int i) { return 0.6f * std::sin (0.07f * (float) i) * std::exp (-0.0008f * (float) i); });

    LessonFixture f;
    auto& p = f.processor;
    // Lane 3 gets an odd length, a velocity and a chance. Slot 4 is made both the selected and the
    // edited slot, and the chain plays slots 4 then 0, so the restored state must bring all of
    // these back.
    zb::Pattern mine;
    mine.feel = 6;
    mine.lanes[3].length = 11;
    mine.lanes[3].velocity[2] = 77;
    mine.lanes[3].steps[2].chance = 33;
    p.setSlot (0, mine, true);
    p.selectSlot (4);
    p.patterns().setEditSlot (4);
    p.setSlot (4, mine, true);
    zb::PatternStore::ChainEntries chain {};
    chain[0] = 4;
    chain[1] = 0;
    p.patterns().setChain (chain, 2);
    p.setChainOn (true);
    ASSERT_TRUE (p.loadSample (1, snare, true, -1));
    p.setCustomName (1, "CRACK");
    p.setParameterValue ("tempo", 97.3f);
    p.setParameterValue ("swing", 61.5f);
    p.setParameterValue ("mt_mute", 1.0f);
    p.setParameterValue ("bd_decay", 12.0f);
    p.setParameterValue ("fx_pump_on", 1.0f);
    // Captured only after every change above, so this block is the set the lesson must restore.
    const auto before = f.state();

    f.player.start (0);
    f.player.next();
    f.player.next();
    f.player.start (4); // a second lesson keeps the way back to the set from before the first
    f.player.next();
    EXPECT_NE (f.state(), before);
    f.player.backToMySet();
    EXPECT_FALSE (f.player.isRunning());
    EXPECT_FALSE (f.player.hasSavedState());

    const auto after = f.state();
    // Comparing sizes first gives a clearer failure when the two blocks differ in length.
    EXPECT_EQ (after.getSize(), before.getSize());
    EXPECT_TRUE (after == before) << "the state block comes back byte for byte";
    EXPECT_EQ (p.patterns().slot (4), mine);
    EXPECT_NE (p.samples().table()[1][0], nullptr);
    EXPECT_EQ (p.getSoundName (1, false), "CRACK");
}

TEST (Lessons, KeepingTheGrooveKeepsPatternAndKit)
{
    LessonFixture f;
    f.player.start (3);
    f.player.showStep (5);
    const auto groove = f.edited();
    // Keeping the groove ends the lesson with no saved set, so the lesson's pattern, kit and tempo
    // stay.
    f.player.keepGroove();
    EXPECT_FALSE (f.player.isRunning());
    EXPECT_FALSE (f.player.hasSavedState());
    EXPECT_EQ (f.edited(), groove);
    EXPECT_EQ (f.processor.getPresetKey(), "factory:Detroit Chrome");
    EXPECT_NEAR (f.value ("tempo"), 128.0f, 0.01f);

    // Nothing to go back to now.
    f.player.backToMySet();
    EXPECT_EQ (f.edited(), groove);
}

TEST (Lessons, TheHostHearsEveryChange)
{
    struct Heard : juce::AudioProcessorListener
    {
        std::set<juce::String> ids;
        ZumbrelProcessor* processor = nullptr;
        // Indices are mapped back to parameter IDs, so the check can name which parameters
        // changed, not just how many.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            if (auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor->getParameters()[index]))
                ids.insert (p->paramID);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } heard;

    LessonFixture f;
    heard.processor = &f.processor;
    // The solo is set before the listener is added. Its reset by start therefore has to reach the
    // host to be counted.
    f.processor.setParameterValue ("oh_solo", 1.0f);
    f.processor.addListener (&heard);
    f.player.start (1);
    f.player.showStep (6);
    f.processor.removeListener (&heard);

    for (const char* id : { "tempo", "swing", "fx_pump_on", "oh_solo" })
        EXPECT_EQ (heard.ids.count (id), 1u) << id;
    // More than 20 distinct IDs show that the kit's knob values also reach the host, not only
    // tempo, swing and pump.
    EXPECT_GT (heard.ids.size(), 20u) << "the kit's knobs too";
}

//==============================================================================
namespace
{
// The look is declared first, so it outlives the panel that was given a pointer to it.
struct PanelFixture
{
    ZumbrelLookAndFeel look;
    ZumbrelProcessor processor;
    LessonBridge bridge { processor };
    LessonPanel panel { bridge };
    int closed = 0;

    PanelFixture()
    {
        panel.setLookAndFeel (&look);
        panel.setBounds (0, 0, 1376, 186);
        panel.onClose = [this] { ++closed; };
    }

    // Finds a key by its text and clicks it with the synthetic mouse.
    void press (const juce::String& text) { mouse::click (panel.button (text)); }
};
} // namespace

TEST (LessonPanel, KeysEnableWithTheLessonsPlace)
{
    PanelFixture f;
    auto& p = f.panel;
    const auto enabled = [&] (const char* key) { return p.button (key).isEnabled(); };
    EXPECT_FALSE (enabled ("BACK"));
    EXPECT_FALSE (enabled ("NEXT"));
    EXPECT_FALSE (enabled ("KEEP THE GROOVE"));
    EXPECT_FALSE (enabled ("BACK TO MY SET"));

    // MINIMAL has five parts. On part 1 only BACK is off. After four NEXTs the last part is
    // reached, and NEXT goes off instead.
    mouse::click (p.lessonButton (5));
    EXPECT_TRUE (p.lessonButton (5).getToggleState());
    EXPECT_FALSE (p.lessonButton (0).getToggleState());
    EXPECT_FALSE (enabled ("BACK"));
    EXPECT_TRUE (enabled ("NEXT"));
    EXPECT_TRUE (enabled ("KEEP THE GROOVE"));
    EXPECT_TRUE (enabled ("BACK TO MY SET"));

    for (int i = 0; i < 4; ++i)
        f.press ("NEXT");
    EXPECT_EQ (p.player().getStepNumber(), 5);
    EXPECT_FALSE (enabled ("NEXT")) << "the last part";
    EXPECT_TRUE (enabled ("BACK"));

    // Hiding keeps the lesson where it was.
    f.press ("X");
    EXPECT_EQ (f.closed, 1);
    EXPECT_EQ (p.player().getStepNumber(), 5);
    EXPECT_TRUE (enabled ("BACK TO MY SET"));

    // KEEP THE GROOVE closes the panel too. It also ends the lesson and unlights every lesson key.
    f.press ("KEEP THE GROOVE");
    EXPECT_EQ (f.closed, 2);
    EXPECT_FALSE (p.player().isRunning());
    for (int i = 0; i < p.numLessonButtons(); ++i)
        EXPECT_FALSE (p.lessonButton (i).getToggleState());
    EXPECT_FALSE (enabled ("BACK TO MY SET"));
}

TEST (LessonPanel, LooksLikeTheMachineWithTheLessonOnShow)
{
    PanelFixture f;
    auto& p = f.panel;

    // Keys inside the panel and clear of each other and of the text window.
    std::vector<juce::Rectangle<int>> keys;
    for (auto* child : p.getChildren())
    {
        EXPECT_TRUE (p.getLocalBounds().contains (child->getBounds())) << child->getName();
        EXPECT_FALSE (child->getBounds().toFloat().intersects (p.displayArea())) << child->getName();
        // Each key's bounds are compared with those of every key before it, so no two keys
        // overlap.
        for (const auto& other : keys)
            EXPECT_FALSE (other.intersects (child->getBounds())) << child->getName();
        keys.push_back (child->getBounds());
    }

    const auto yellowInk = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).getRed() > 200 && image.getPixelAt (x, y).getBlue() < 90 ? 1 : 0;
        return n;
    };
    const auto brightInk = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += widgettest::brightness (image.getPixelAt (x, y)) > 0.6f ? 1 : 0;
        return n;
    };

    // Before any lesson the window shows an introduction with its own heading and text.
    const auto intro = widgettest::pictureOnMetal ("lesson-panel-intro", p, false);
    EXPECT_GT (yellowInk (intro, { 300, 18, 500, 28 }), 300) << "the introduction's heading";
    EXPECT_GT (brightInk (intro, { 300, 60, 700, 100 }), 1500) << "and its text";

    // DEEP HOUSE has six parts. Two NEXTs reach part 3, so dots 0 to 2 are lit and 3 to 5 are
    // dark.
    mouse::click (p.lessonButton (1));
    f.press ("NEXT");
    f.press ("NEXT");
    const auto image = widgettest::pictureOnMetal ("lesson-panel", p, false);

    // Three of the six dots lit, the rest dark with a rim.
    for (int k = 0; k < 6; ++k)
    {
        const auto centre = p.progressDot (k).getCentre();
        const auto c = pictures::pixel (image, centre.x, centre.y);
        if (k < 3)
            EXPECT_TRUE (pictures::coloursNear (c, juce::Colour (0xffffd21a), 8)) << "dot " << k;
        else
            EXPECT_TRUE (pictures::coloursNear (c, juce::Colour (0xff2e2e34), 8)) << "dot " << k;
    }

    // The heading is yellow ink in the window; the part's text fills lines under it.
    EXPECT_GT (yellowInk (image, { 300, 18, 300, 26 }), 300);
    EXPECT_GT (brightInk (image, { 300, 100, 700, 68 }), 1500);
}

TEST (LessonPanel, BackgroundIsDrawnOncePerSizeAndScale)
{
    PanelFixture f;
    // Comparing pixel-data pointers checks whether the same cached image was reused. Comparing
    // pixel by pixel would not tell a reuse from an identical redraw.
    pictures::render (f.panel, 1.0f);
    const auto first = f.panel.background().image();
    ASSERT_TRUE (first.isValid());
    pictures::render (f.panel, 1.005f);
    EXPECT_EQ (f.panel.background().image().getPixelData(), first.getPixelData()) << "within 0.01: kept";
    // A change in scale of 0.2 is beyond the 0.01 margin, so the background is drawn again and
    // records the new scale.
    pictures::render (f.panel, 0.8f);
    EXPECT_NE (f.panel.background().image().getPixelData(), first.getPixelData());
    EXPECT_FLOAT_EQ (f.panel.background().scale(), 0.8f);
}
