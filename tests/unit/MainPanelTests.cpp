// The main panel's frame: the faceplate and its cache, the 30 Hz tick, status messages, the
// selected sound, front and back, and the stock controls of the front with their behaviour.

#include "PictureTesting.h"
#include "ProcessorOfKind.h"
#include "SampleFiles.h"
#include "SyntheticMouse.h"

#include "WidgetTesting.h"

#include "editor/AudioDeviceCheck.h"
#include "editor/MainPanel.h"
#include "editor/PanelActions.h"
#include "editor/ProcessorBridge.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "widgets/Wording.h"

#include <gtest/gtest.h>

namespace
{
// Owns one processor for its whole life. make() may be called again to build a new panel over the
// same processor, which is how the tests check what the panel keeps in the processor's state. The
// member order matters: owned must be set up before processor binds to it, and panel, declared
// last, is destroyed first.
struct PanelFixture
{
    // Relies on owned being declared before processor: the reference is bound to the processor
    // that owned has just created.
    explicit PanelFixture (bool standalone = false) : owned (makeProcessor (standalone)), processor (*owned) {}

    MainPanel& make()
    {
        // The new panel is built before the assignment destroys the old one, so two panels exist
        // over the same processor for a moment.
        panel = std::make_unique<MainPanel> (processor);
        return *panel;
    }

    template <typename Control = juce::Component>
    Control& child (const char* id)
    {
        auto* c = dynamic_cast<Control*> (panel->findChildWithID (id));
        EXPECT_NE (c, nullptr) << id;
        return *c;
    }

    // Calls the timer callback directly, so a test can advance the panel's periodic work by an
    // exact number of ticks without waiting.
    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            panel->timerCallback();
    }

    // Change messages are asynchronous; the panel refreshes when they are delivered.
    void deliver() { processor.dispatchPendingMessages(); }

    std::unique_ptr<ZumbrelProcessor> owned;
    ZumbrelProcessor& processor;
    std::unique_ptr<MainPanel> panel;
};

// Scans every pixel of the area and keeps the one with the highest perceived brightness. It starts
// from a default Colour, which is transparent black, so an area with nothing brighter returns
// that.
juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour best;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > best.getPerceivedBrightness())
                best = image.getPixelAt (x, y);
    return best;
}

// Counts the pixels darker than 0.3 perceived brightness. Comparing the count before and after an
// action shows whether dark text was drawn in the area.
int inkPixelsIn (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y).getPerceivedBrightness() < 0.3f ? 1 : 0;
    return n;
}
} // namespace

TEST (MainPanel, FaceplateNumbersTheStepsWithTheBeatsBright)
{
    PanelFixture f;
    auto& panel = f.make();
    const auto image = pictures::render (panel, 1.0f);
    pictures::save (image, "main-panel");

    for (int i = 0; i < 32; ++i)
    {
        // Step cells are 30 pixels apart, with 4 more after each group of four. For example, i = 5
        // gives 196 + 150 + 4 = 350, and i = 4 gives 196 + 120 + 4 = 320.
        const int x = 196 + 30 * i + 4 * (i / 4);
        const auto ink = brightestIn (image, { x, 274, 26, 14 });
        // Steps 1, 5, 9 and so on are beats: their numerals must be bright and have a light bar
        // beneath. The other steps' numerals must stay between 0x40 and 0x70 in red.
        if (i % 4 == 0)
        {
            EXPECT_GT (ink.getRed(), 0xd0) << "step " << i + 1;
            EXPECT_TRUE (pictures::coloursNear (pictures::averageColour (image, { (float) x + 2, 290, 22, 1 }),
                                                juce::Colour (0xffdedddA), 24)) << "beat bar under " << i + 1;
        }
        else
        {
            EXPECT_LT (ink.getRed(), 0x70) << "step " << i + 1;
            EXPECT_GT (ink.getRed(), 0x40) << "step " << i + 1;
        }
    }
}

TEST (MainPanel, FaceplateIsRenderedOnceAndAgainAfterAScaleChangeSettles)
{
    PanelFixture f;
    auto& panel = f.make();

    // The first paint renders the faceplate into the cache at scale 1, 1400 pixels wide. A second
    // paint must reuse the same pixel data.
    pictures::render (panel, 1.0f);
    const auto first = panel.getFaceplateImage();
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getWidth(), 1400);
    pictures::render (panel, 1.0f);
    EXPECT_EQ (panel.getFaceplateImage().getPixelData(), first.getPixelData()) << "reused between paints";
    EXPECT_EQ (panel.getFaceplateTicksLeft(), 0);

    // At another scale the old image is stretched until the countdown runs out.
    pictures::render (panel, 0.8f);
    // The first paint at the new scale starts a countdown of faceplateRenderDelayTicks. A second
    // paint at that scale leaves it where it is.
    EXPECT_EQ (panel.getFaceplateTicksLeft(), MainPanel::faceplateRenderDelayTicks);
    pictures::render (panel, 0.8f);
    EXPECT_EQ (panel.getFaceplateTicksLeft(), MainPanel::faceplateRenderDelayTicks) << "one countdown, not restarted";
    // One tick short of the delay the old image is still in use. The last tick drops the cache,
    // and the next paint renders it again at 0.8, 1400 × 0.8 = 1120 pixels wide.
    f.ticks (MainPanel::faceplateRenderDelayTicks - 1);
    EXPECT_EQ (panel.getFaceplateImage().getPixelData(), first.getPixelData());
    f.ticks (1);
    EXPECT_FALSE (panel.getFaceplateImage().isValid());

    const auto scaled = pictures::render (panel, 0.8f);
    pictures::save (scaled, "main-panel@0.8");
    EXPECT_FLOAT_EQ (panel.getFaceplateScale(), 0.8f);
    EXPECT_EQ (panel.getFaceplateImage().getWidth(), 1120);
    EXPECT_EQ (panel.getFaceplateImage().getHeight(), 779);
}

TEST (MainPanel, StatusTextShowsForOneHundredAndFiftyTicks)
{
    PanelFixture f;
    auto& panel = f.make();
    // The band where the status text is drawn, right-aligned. Its count of dark pixels with no
    // message is the baseline.
    const juce::Rectangle<int> band { 1000, 56, 384, 14 };
    const int before = inkPixelsIn (pictures::render (panel, 1.0f), band);

    panel.showStatus ("SAVED IN MUSIC / ZUMBREL / MIDI / 2024-01-01 10.00.00");
    EXPECT_GT (inkPixelsIn (pictures::render (panel, 1.0f), band), before + 40) << "the text is drawn, right-aligned";

    // A new message after 100 ticks restarts the count. It survives 149 more ticks and clears on
    // the 150th, after which the band is back to its baseline.
    f.ticks (100);
    panel.showStatus ("SECOND");
    EXPECT_EQ (panel.getStatusText(), "SECOND");
    f.ticks (149);
    EXPECT_EQ (panel.getStatusText(), "SECOND") << "the second message restarted the count";
    f.ticks (1);
    EXPECT_TRUE (panel.getStatusText().isEmpty());
    EXPECT_EQ (inkPixelsIn (pictures::render (panel, 1.0f), band), before);
}

TEST (MainPanel, KeptSelectedSoundIsClampedAndDrivesTheSoundControls)
{
    const struct
    {
        juce::var stored;
        int expected;
    } cases[] { { {}, 0 }, { 14, 10 }, { -3, 0 }, { 4, 4 } };

    for (const auto& c : cases)
    {
        PanelFixture f;
        if (! c.stored.isVoid())
            f.processor.parameters.state.setProperty ("selectedVoice", c.stored, nullptr);
        auto& panel = f.make();
        EXPECT_EQ (panel.getSelectedVoice(), c.expected) << c.stored.toString();
        EXPECT_EQ ((int) f.processor.parameters.state["selectedVoice"], c.expected);
    }

    PanelFixture f;
    auto& panel = f.make();
    auto& shape = f.child<juce::ComboBox> ("lfoShape");
    // Voice 3's parameter at 3 shows as combo ID 4, since the IDs run one above the parameter's
    // values. Choosing ID 5 then writes 4 to voice 3's parameter and leaves voice 0's untouched.
    f.processor.setParameterValue (ZumbrelProcessor::voiceParameter (3, "lfoshape"), 3.0f);
    panel.selectVoice (3);
    EXPECT_EQ (shape.getSelectedId(), 4) << "S&H of the mid tom";
    shape.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (f.processor.parameters.getRawParameterValue ("mt_lfoshape")->load(), 4.0f);
    EXPECT_EQ (f.processor.parameters.getRawParameterValue ("bd_lfoshape")->load(), 0.0f);

    auto& cutoff = f.child<Knob> ("knob.cutoff").getSlider();
    // The knobs are bound to the selected sound, so dragging cutoff to its minimum changes only
    // voice 3's parameter. The grid's selected lane follows the same selection.
    cutoff.setValue (cutoff.getMinimum(), juce::sendNotificationSync);
    EXPECT_EQ (f.processor.parameters.getParameter ("mt_cutoff")->getValue(), 0.0f) << "the knobs follow the sound";
    EXPECT_GT (f.processor.parameters.getParameter ("bd_cutoff")->getValue(), 0.0f);
    EXPECT_EQ (f.child<StepGrid> ("grid").selectedLane, 3);
}

TEST (MainPanel, SynthAndSampleSwitchTheSelectedSoundsSource)
{
    PanelFixture f;
    auto& panel = f.make();
    panel.selectVoice (1);
    auto& synth = f.child<juce::Button> ("synth");
    auto& sample = f.child<juce::Button> ("sample");
    EXPECT_TRUE (synth.getToggleState());

    // With no sample loaded on voice 1, SAMPLE still sets the source parameter to 1 and lights its
    // button. The status line says how to add a sample.
    mouse::click (sample);
    EXPECT_EQ (f.processor.parameters.getRawParameterValue ("sd_source")->load(), 1.0f) << "switched all the same";
    EXPECT_EQ (panel.getStatusText(), "NO SAMPLE ON THE SNARE YET: DROP ONE ON ITS STRIP");
    EXPECT_TRUE (sample.getToggleState());
    EXPECT_FALSE (synth.getToggleState());

    mouse::click (synth);
    EXPECT_EQ (f.processor.parameters.getRawParameterValue ("sd_source")->load(), 0.0f);
    EXPECT_TRUE (synth.getToggleState());
}

TEST (MainPanel, SoundPlateIsTitledWithTheSampleWhilePlayingIt)
{
    SampleFolder samples;
    juce::WavAudioFormat wav;
    // Writes a 2000-frame mono 16-bit WAV whose first 1000 samples are 0.5 and whose rest is
    // silent. Voice 1 then has a sample to be titled with.
    const auto file = samples.write (wav, "Tight Snare.wav", 44100.0, 1, 16, 2000, [] (int, int i) { return i < 1000 ? 0.5f : 0.0f; });

    PanelFixture f;
    auto& panel = f.make();
    ASSERT_TRUE (f.processor.loadSample (1, file, true, -1));
    panel.selectVoice (1);
    // While the sample plays, the plate is titled with the sound's name followed by the file name
    // without its extension. Switching to SYNTH titles it with VOICE and the sound's name.
    EXPECT_EQ (panel.soundPlateTitle(), f.processor.getSoundName (1, false) + "  /  Tight Snare");

    mouse::click (f.child<juce::Button> ("synth"));
    EXPECT_EQ (panel.soundPlateTitle(), "VOICE  /  " + f.processor.getSoundName (1, false));
}

TEST (MainPanel, ChainShowsTheSongExportAndLocksTheLengthBox)
{
    PanelFixture f;
    auto& panel = f.make();
    auto& exportButton = f.child<juce::Button> ("export");
    auto& length = f.child<juce::ComboBox> ("exportLength");

    // An empty chain refuses to turn on, and the status line explains why. Once a chain is set and
    // chainChanged() is called, the same click turns it on.
    mouse::click (f.child<juce::Button> ("chain"));
    EXPECT_FALSE (f.processor.chainOn.load());
    EXPECT_EQ (panel.getStatusText(), "THE CHAIN IS EMPTY: LIGHT WRITE AND PRESS PATTERN KEYS");

    f.processor.patterns().setChain ({ 2 }, 1);
    f.processor.chainChanged();
    mouse::click (f.child<juce::Button> ("chain"));
    EXPECT_TRUE (f.processor.chainOn.load());
    // The export label and the length box's enabled state are updated on a tick, not when the
    // chain changes.
    f.ticks (1);
    EXPECT_EQ (exportButton.getButtonText(), "EXPORT SONG");
    EXPECT_FALSE (length.isEnabled());
    EXPECT_TRUE (f.child<juce::Button> ("chain").getToggleState());

    f.processor.setChainOn (false);
    f.ticks (1);
    EXPECT_EQ (exportButton.getButtonText(), "EXPORT");
    EXPECT_TRUE (length.isEnabled());
}

TEST (MainPanel, ExportLengthBoxKeepsTheBars)
{
    const struct
    {
        juce::var stored;
        int item;
    } cases[] { { {}, 3 }, { 1, 1 }, { 2, 2 }, { 8, 4 }, { 5, 3 } };
    for (const auto& c : cases)
    {
        PanelFixture f;
        if (! c.stored.isVoid())
            f.processor.parameters.state.setProperty ("exportBars", c.stored, nullptr);
        f.make();
        EXPECT_EQ (f.child<juce::ComboBox> ("exportLength").getSelectedId(), c.item) << c.stored.toString();
    }

    PanelFixture f;
    f.make();
    f.child<juce::ComboBox> ("exportLength").setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (f.processor.getExportBars(), 8);
    // Items out of range are clamped: 0 gives 1 bar and 9 gives 8 bars, the lengths of the first
    // and last items.
    EXPECT_EQ (actions::barsForLengthItem (0), 1);
    EXPECT_EQ (actions::barsForLengthItem (9), 8);
}

TEST (MainPanel, FillAndBreakActOnlyWhileHeld)
{
    PanelFixture f;
    f.make();
    // Each key sets its hold flag only between press and release, and never stays toggled after a
    // click.
    for (auto [id, flag] : { std::pair { "fill", &f.processor.fillHold }, { "break", &f.processor.breakHold } })
    {
        auto& button = f.child<juce::Button> (id);
        mouse::press (button);
        EXPECT_TRUE (flag->load()) << id << " while held";
        mouse::release (button);
        EXPECT_FALSE (flag->load()) << id << " after letting go";
        EXPECT_FALSE (button.getToggleState()) << "a click does not latch";
    }

    // When the processor reports a fill playing, the next tick lights FILL without setting the
    // hold flag.
    f.processor.fillActive = true;
    f.ticks (1);
    EXPECT_TRUE (f.child<juce::Button> ("fill").getToggleState()) << "lit while the processor plays the fill";
    EXPECT_FALSE (f.processor.fillHold.load()) << "lighting the key is not holding it";
}

TEST (MainPanel, MeterFallsOnePointSixDecibelsPerTickAndHoldsLonger)
{
    PanelFixture f;
    f.make();
    auto& meter = f.child<OutputMeter> ("meter");
    f.processor.peakLeft = 1.0f;
    f.processor.peakRight = 0.5f;
    // Each tick takes the peaks and resets them to 0. A peak of 1.0 reads 0 dB, and 0.5 reads 20
    // log10 0.5 = -6.0206 dB.
    f.ticks (1);
    EXPECT_NEAR (meter.getLeft().level, 0.0f, 1.0e-4f);
    EXPECT_NEAR (meter.getRight().level, -6.0206f, 1.0e-3f);
    EXPECT_EQ (f.processor.peakLeft.load(), 0.0f) << "taken and reset";

    // With no new signal the level falls 1.6 dB per tick, 0 - 3 × 1.6 = -4.8, while the hold has
    // fallen only to -1.05. After 200 more ticks both rest at the -60 floor.
    f.ticks (3);
    EXPECT_NEAR (meter.getLeft().level, -4.8f, 1.0e-4f);
    EXPECT_NEAR (meter.getLeft().hold, -1.05f, 1.0e-4f);

    f.ticks (200);
    EXPECT_EQ (meter.getLeft().level, -60.0f);
    EXPECT_EQ (meter.getLeft().hold, -60.0f);
}

TEST (MainPanel, FrontAndBackAreKeptInTheState)
{
    PanelFixture f;
    auto& panel = f.make();
    auto& flip = f.child<juce::Button> ("flip");
    mouse::click (flip);
    EXPECT_TRUE (panel.isBackVisible());
    EXPECT_EQ (flip.getButtonText(), "FRONT");
    EXPECT_TRUE (flip.getToggleState());
    EXPECT_FALSE (f.child ("copy").isVisible());
    EXPECT_TRUE (f.child ("mutate").isVisible()) << "the bottom sections stay on both sides";
    // The side shown is kept in the state's showBack property, so the second make() below, over
    // the same processor, opens on the back.
    EXPECT_TRUE ((bool) f.processor.parameters.state["showBack"]);

    auto& again = f.make();
    EXPECT_TRUE (again.isBackVisible());
    EXPECT_FALSE (f.child ("fill").isVisible());
}

TEST (MainPanel, UndoRedoAndPasteEnableWithTheHistoryAndClipboard)
{
    PanelFixture f;
    f.make();
    auto& undo = f.child<juce::Button> ("undo");
    auto& paste = f.child<juce::Button> ("paste");
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FALSE (f.child ("redo").isEnabled());
    EXPECT_FALSE (paste.isEnabled());

    // COPY fills the clipboard and CLEAR makes one undo step. The buttons' enabled states follow
    // only once the change messages are delivered.
    mouse::click (f.child<juce::Button> ("copy"));
    mouse::click (f.child<juce::Button> ("clear"));
    f.deliver();
    EXPECT_TRUE (paste.isEnabled());
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_FALSE (f.processor.patterns().slots()[0].hasNotes());

    mouse::click (paste);
    // PASTE makes slot 0 equal the clipboard. Undoing the paste and the clear leaves history to
    // redo.
    EXPECT_EQ (f.processor.patterns().slots()[0], f.processor.patterns().clipboard());
    mouse::click (undo);
    mouse::click (undo);
    f.deliver();
    EXPECT_TRUE (f.child ("redo").isEnabled());
}

TEST (MainPanel, GeneratorBarsFollowTheParameterFromAnywhere)
{
    PanelFixture f;
    f.make();
    auto& one = f.child<juce::Button> ("oneBar");
    auto& two = f.child<juce::Button> ("twoBars");
    EXPECT_TRUE (one.getToggleState());

    // The buttons follow the parameter itself, so a value set from outside the panel lights TWO
    // BARS. Clicking ONE BAR writes 0 back.
    f.processor.setParameterValue ("gen_bars", 1.0f);
    EXPECT_TRUE (two.getToggleState()) << "lit by the host, without a click";
    EXPECT_FALSE (one.getToggleState());

    mouse::click (one);
    EXPECT_EQ (f.processor.parameters.getRawParameterValue ("gen_bars")->load(), 0.0f);
    EXPECT_TRUE (one.getToggleState());
}

TEST (MainPanel, StandalonePlayButtonTogglesTheTransportAndShowsStop)
{
    PanelFixture f (true);
    f.make();
    auto& play = f.child<juce::Button> ("play");
    // PLAY toggles the transport flag at once. The key's toggle state and its icon property follow
    // on the next tick.
    mouse::click (play);
    EXPECT_TRUE (f.processor.standalonePlay.load());
    f.ticks (1);
    EXPECT_TRUE (play.getToggleState());
    EXPECT_EQ (play.getProperties()["icon"].toString(), "stop");

    mouse::click (play);
    f.ticks (1);
    EXPECT_FALSE (f.processor.standalonePlay.load());
    EXPECT_EQ (play.getProperties()["icon"].toString(), "play");
}

TEST (MainPanel, GridShowsThePlayPositionOnlyWhilePlaying)
{
    PanelFixture f;
    f.make();
    auto& grid = f.child<StepGrid> ("grid");
    // The grid shows -1 while stopped, whatever the step position, and copies the position only
    // while the processor is playing.
    f.processor.stepPosition = 37;
    f.ticks (1);
    EXPECT_EQ (grid.playhead, -1);
    f.processor.playing = true;
    f.ticks (1);
    EXPECT_EQ (grid.playhead, 37);
}

TEST (MainPanel, WriteKeyPutsBothBarsInWriteMode)
{
    PanelFixture f;
    auto& panel = f.make();
    auto& write = f.child<juce::Button> ("write");
    mouse::click (write);
    EXPECT_TRUE (panel.isWriteMode());
    EXPECT_TRUE (write.getToggleState());
    EXPECT_TRUE (f.child<PatternBar> ("patternBar").isWriteMode());
    EXPECT_TRUE (f.child<ChainBar> ("chainBar").isWriteMode());
    mouse::click (write);
    EXPECT_FALSE (f.child<ChainBar> ("chainBar").isWriteMode());
}

TEST (MainPanel, EditedSlotFollowsThePlayingOrQueuedSlot)
{
    PanelFixture f;
    f.make();
    // On each tick the edited slot follows the queued slot while stopped, and the shown playing
    // slot while playing.
    f.processor.queuedSlot = 5;
    f.ticks (1);
    EXPECT_EQ (f.processor.patterns().editSlot(), 5);
    f.processor.playing = true;
    f.processor.playingSlotShown = 7;
    f.ticks (1);
    EXPECT_EQ (f.processor.patterns().editSlot(), 7);
}

//==============================================================================
TEST (MainPanel, SpacePlaysInTheStandaloneAndTheCommandKeyUndoesAndRedoes)
{
    const juce::KeyPress space (juce::KeyPress::spaceKey);
    {
        PanelFixture f (true);
        auto& panel = f.make();
        EXPECT_TRUE (panel.getWantsKeyboardFocus());
        // In the standalone, Space is consumed and toggles the transport each time.
        EXPECT_TRUE (panel.keyPressed (space));
        EXPECT_TRUE (f.processor.standalonePlay.load());
        EXPECT_TRUE (panel.keyPressed (space));
        EXPECT_FALSE (f.processor.standalonePlay.load());
    }

    PanelFixture f;
    auto& panel = f.make();
    EXPECT_FALSE (panel.keyPressed (space)) << "in a host, Space belongs to the host's transport";
    EXPECT_FALSE (f.processor.standalonePlay.load());

    const auto command = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;
    auto& grid = f.child<StepGrid> ("grid");
    const auto before = f.processor.patterns().slots()[0];
    // A click on lane 2, step 3 makes an edit, so that undo and redo have something to move
    // between.
    const auto key = StepGrid::keyBounds (2, 3).toFloat().getCentre();
    widgettest::click (grid, key.x, key.y);
    const auto edited = f.processor.patterns().slots()[0];
    ASSERT_NE (edited, before);

    struct Case { juce::KeyPress key; const char* what; bool editedAfter; };
    // The cases run in order against one history, so the slot alternates: undo gives the old
    // pattern, redo the edited one. Both capital Z and Y count.
    const Case cases[] = {
        { juce::KeyPress ('z', command, 0), "undo", false },
        { juce::KeyPress ('z', command | shift, 0), "redo", true },
        { juce::KeyPress ('Z', command, 0), "undo, capital", false },
        { juce::KeyPress ('y', command, 0), "redo", true },
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (panel.keyPressed (c.key)) << c.what;
        EXPECT_EQ (f.processor.patterns().slots()[0], c.editedAfter ? edited : before) << c.what;
    }
    // Neither a plain Z nor Command-X is handled. The slot stays as the last redo left it.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('z', 0, 0))) << "a plain Z is not undo";
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('x', command, 0)));
    EXPECT_EQ (f.processor.patterns().slots()[0], edited);
}

TEST (MainPanel, PlayWithoutAnAudioDeviceSaysSoInTheStatusLine)
{
    PanelFixture f (true);
    auto& panel = f.make();
    auto& play = f.child<juce::Button> ("play");

    bool deviceOpen = false;
    // Replaces the audio device check with one the test controls. It is cleared at the end with
    // setCheck (nullptr).
    audiodevice::setCheck ([&deviceOpen] { return deviceOpen; });
    mouse::click (play);
    EXPECT_TRUE (f.processor.standalonePlay.load()) << "the key still lights";
    EXPECT_EQ (panel.getStatusText(), MainPanel::noAudioDeviceText());
    EXPECT_TRUE (panel.getStatusText().startsWith ("NO AUDIO DEVICE"));

    panel.showStatus ({});
    // Only starting checks for a device, so the status line stays empty when stopping, and again
    // when starting with a device open.
    mouse::click (play);   // stopping needs no device
    EXPECT_TRUE (panel.getStatusText().isEmpty());

    deviceOpen = true;
    mouse::click (play);
    EXPECT_TRUE (panel.getStatusText().isEmpty());
    audiodevice::setCheck (nullptr);
}

TEST (MainPanel, AGeneratorChangeSaysThePatternWasMadeAgainAndUndoBringsItBack)
{
    PanelFixture f;
    auto& panel = f.make();

    struct Case { std::function<void()> change; const char* says; };
    // Each case changes a generator input from a different place: a parameter set from outside, a
    // click, or a triggered click. Each must produce the same three-part status message.
    const Case cases[] = {
        { [&] { f.processor.setParameterValue ("gen_density", 80.0f); }, "DENSITY 80 %" },
        { [&] { mouse::click (f.child<juce::Button> ("twoBars")); }, "2 BARS" },
        { [&] { f.child<juce::Button> ("poly").triggerClick(); }, "POLY ON" },
        { [&] { f.processor.setParameterValue ("gen_variation", 12.0f); }, "VARIATION 12 %" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.says);
        panel.showStatus ({});
        const auto old = f.processor.patterns().slots()[0];
        c.change();
        // The processor generates the pattern again within this 20 ms of message loop, and the
        // panel reports it on the next tick.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);   // the processor makes it again
        f.ticks (1);
        ASSERT_NE (f.processor.patterns().slots()[0], old);
        EXPECT_EQ (panel.getStatusText().upToFirstOccurrenceOf (":", false, false), c.says);
        EXPECT_TRUE (panel.getStatusText().contains ("PATTERN 1 GENERATED AGAIN")) << panel.getStatusText();
        EXPECT_TRUE (panel.getStatusText().endsWith ("UNDO BRINGS THE OLD ONE BACK")) << panel.getStatusText();

        // Undo brings back the old pattern. Redo then restores the new one, so that the next case
        // starts from a generated pattern.
        f.processor.undoPatterns();
        EXPECT_EQ (f.processor.patterns().slots()[0], old);
        f.processor.redoPatterns();
    }

    // Edits of one's own after a generator change are not reported as the generator's.
    panel.showStatus ({});
    f.processor.setParameterValue ("gen_density", 30.0f);
    auto own = f.processor.patterns().slots()[0];
    // Flips lane 4, step 9 between 0 and 100, so the slot surely differs from the generated one.
    // setSlot then records it as the user's own edit.
    own.lanes[4].velocity[9] = own.lanes[4].velocity[9] == 0 ? 100 : 0;
    f.processor.setSlot (0, own, true);
    f.ticks (1);
    EXPECT_TRUE (panel.getStatusText().isEmpty());
    // Runs the message loop once more before the fixture is destroyed.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST (MainPanel, CtrlClickOnAStepRingsItForItsSettings)
{
    PanelFixture f;
    auto& panel = f.make();
    auto& grid = f.child<StepGrid> ("grid");
    const auto before = f.processor.patterns().slots()[0];
    const auto key = StepGrid::keyBounds (10, 31).toFloat().getCentre();

    // A command-click opens the card for lane 10, step 31 and leaves the pattern as it was. A
    // plain click anywhere else closes it.
    widgettest::click (grid, key.x, key.y, widgettest::command);
    EXPECT_EQ (grid.cardLane, 10);
    EXPECT_EQ (grid.cardStep, 31);
    EXPECT_EQ (f.processor.patterns().slots()[0], before) << "the settings gesture edits nothing";

    const auto other = StepGrid::keyBounds (0, 0).toFloat().getCentre();
    widgettest::click (grid, other.x, other.y);
    EXPECT_EQ (grid.cardLane, -1) << "any other click closes it";

    // With the back shown, the same gesture opens no card.
    panel.setBackVisible (true);
    widgettest::click (grid, key.x, key.y, widgettest::command);
    EXPECT_EQ (grid.cardLane, -1) << "not while the back is shown";
}

TEST (MainPanel, TooltipsNameTheHostGenerically)
{
    PanelFixture f;
    f.make();
    // Checks that each of these tooltips leaves out the two host-specific names and uses one of
    // the generic words from wording.
    for (const auto* id : { "fill", "break", "outputs", "patternBar", "kitChip", "chip.3" })
    {
        const auto tooltip = dynamic_cast<juce::SettableTooltipClient&> (f.child (id)).getTooltip();
        EXPECT_FALSE (tooltip.contains ("Live")) << id << ": " << tooltip;
        EXPECT_FALSE (tooltip.contains ("Drum Rack")) << id << ": " << tooltip;
        EXPECT_TRUE (tooltip.contains (wording::host) || tooltip.contains (wording::daw)) << id << ": " << tooltip;
    }
    EXPECT_EQ (f.child<StepGrid> ("grid").getTooltip(), StepGrid::tooltipText());
}

// The widgets know only their narrow interfaces; these check that the panel's bridge carries
// their gestures to the processor and the processor's state back.
TEST (MainPanel, WidgetGesturesReachTheProcessor)
{
    PanelFixture f;
    f.make();
    auto& p = f.processor;

    auto& grid = f.child<StepGrid> ("grid");
    const auto key = StepGrid::keyBounds (5, 6).toFloat().getCentre();
    const int wasOn = p.patterns().slots()[0].lanes[5].velocity[6];
    widgettest::click (grid, key.x, key.y);
    // Each gesture becomes one undoable step. Toggling lane 5, step 6 makes the first, and a click
    // near the left of lane 5's length control shortens it by one step for the second.
    EXPECT_NE (p.patterns().slots()[0].lanes[5].velocity[6], wasOn);
    EXPECT_EQ (p.undoDepth(), 1u);

    auto& length = f.child<LengthControl> ("length.5");
    const int lanesLength = p.patterns().slots()[0].lanes[5].length;
    widgettest::click (length, 5.0f, 11.0f);
    EXPECT_EQ (p.patterns().slots()[0].lanes[5].length, lanesLength - 1);
    EXPECT_EQ (p.undoDepth(), 2u);

    auto& bar = f.child<PatternBar> ("patternBar");
    const auto keyOfSlot4 = juce::Point<float> (bar.keyX (3) + PatternBar::keyWidth / 2, 25.0f);
    // A click on key index 3 both edits and queues slot 3. The host's pattern parameter is
    // 1-based, so it reads 4.
    widgettest::click (bar, keyOfSlot4.x, keyOfSlot4.y);
    EXPECT_EQ (p.patterns().editSlot(), 3);
    EXPECT_EQ (p.queuedSlot.load(), 3);
    EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("pattern")->load(), 4.0f) << "the host sees the choice";

    bar.handleMenuResult (0, PatternBar::copyItem);
    EXPECT_TRUE (p.patterns().hasClipboard());
    EXPECT_EQ (p.patterns().clipboard(), p.patterns().slots()[0]);

    mouse::click (f.child<juce::Button> ("write"));
    // In write mode, clicks on keys 1, 1 and 2 append those slots to the chain, which is stored
    // 1-based as "2 2 3". Duplicating box 2 then repeats its pattern at the end.
    for (const int k : { 1, 1, 2 })
        widgettest::click (bar, bar.keyX (k) + 20.0f, 25.0f);
    EXPECT_EQ (p.parameters.state.getProperty ("chain").toString(), "2 2 3");
    auto& chainBar = f.child<ChainBar> ("chainBar");
    chainBar.handleMenuResult (2, ChainBar::duplicateItem);
    EXPECT_EQ (p.parameters.state.getProperty ("chain").toString(), "2 2 3 3");
    {
        // Dragging box 0 up 16 pixels raises its pattern from 2 to 4. The braces end the gesture,
        // releasing the mouse before the check.
        widgettest::Gesture drag (chainBar, ChainBar::boxBounds (0).getCentre());
        drag.by (0, -16);
    }
    EXPECT_EQ (p.parameters.state.getProperty ("chain").toString(), "4 2 3 3");

    // With box 1 shown as playing, the next box, index 2, holds pattern 3, which is slot 2 when
    // counted from 0.
    p.chainPositionShown = 1;
    bar.refreshAt (0);
    EXPECT_EQ (bar.nextSlot(), 2) << "the next box's pattern while the chain plays";
    p.chainPositionShown = -1;

    auto& tempo = f.child<TempoDisplay> ("tempo");
    p.setParameterValue ("tempo", 120.0f);
    {
        // Dragging up 40 pixels raises the tempo from 120 to 130, and the gesture ends at the
        // closing brace. After refresh() the display shows the host's tempo, 99.5, rather than the
        // parameter's 130.
        widgettest::Gesture drag (tempo, { 50, 17 });
        drag.by (0, -40);
    }
    EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("tempo")->load(), 130.0f);
    p.hostTempo = 99.5f;
    tempo.refresh();
    EXPECT_EQ (tempo.getValueText(), "99.5");
}

TEST (MainPanel, DragChipsHandOverTheProcessorsFiles)
{
    PanelFixture f;
    f.make();
    auto& p = f.processor;
    ProcessorBridge bridge (p);
    const auto bytesOf = [] (const juce::MidiFile& midi) {
        juce::MemoryOutputStream out;
        midi.writeTo (out);
        return out.getMemoryBlock();
    };

    // With CHAIN on but nothing in the chain the kit's MIDI is the edited pattern, not a song.
    p.setChainOn (true);
    // -1 asks for the whole kit. With CHAIN on but an empty chain, the written file's bytes must
    // equal the processor's export of the edited pattern.
    const auto kit = MidiDragChip::writeMidiFile (bridge, -1);
    EXPECT_EQ (kit.getFileName(), "Zumbrel - Full Kit.mid");
    juce::MemoryBlock written;
    ASSERT_TRUE (kit.loadFileAsData (written));
    EXPECT_EQ (written, bytesOf (p.exportMidi (-1)));
    kit.deleteFile();

    p.patterns().setChain ({ 2 }, 1);
    // Once the chain has content the names say Song. A custom name takes the place of the sound's
    // second name, in lower case.
    EXPECT_EQ (MidiDragChip::midiFileName (bridge, 0), "Zumbrel - Song - BD bass drum.mid");
    p.setCustomName (2, "Floor");
    EXPECT_EQ (MidiDragChip::midiFileName (bridge, 2),
               "Zumbrel - Song - " + p.getSoundName (2, true) + " " + p.getSoundName (2, false).toLowerCase() + ".mid");

    // The audio file is written under the processor's own name for sound 4. Both written files are
    // deleted after their checks.
    const auto audio = bridge.writeAudioFile (4);
    ASSERT_TRUE (audio.existsAsFile());
    EXPECT_EQ (audio.getFileName(), p.audioFileName (4));
    audio.deleteFile();
}

//==============================================================================
// The back and the lessons: the real back panel behind FLIP, the turn, the lessons over the front.
namespace
{
// Pumps the message loop in 10 ms steps while the turn overlay is visible, giving up after 5 s.
void waitForTurn (MainPanel& panel)
{
    const auto began = juce::Time::getMillisecondCounterHiRes();
    while (panel.getFlipOverlay().isVisible() && juce::Time::getMillisecondCounterHiRes() - began < 5000.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

// Asks every card for its scope and waits up to 20 s for the worker to finish. One tick then lets
// the cards take the results.
void waitForScopes (PanelFixture& f)
{
    auto& back = f.panel->getBackPanel();
    back.refreshCards();
    EXPECT_TRUE (back.scopes().waitUntilIdle (20000));
    f.ticks (1);
}
} // namespace

TEST (MainPanel, FlipTurnsToTheRealBackAndClosesWhatSatOnTheFront)
{
    PanelFixture f;
    auto& panel = f.make();
    panel.openStepCard (3, 5);
    ASSERT_EQ (f.child<StepGrid> ("grid").cardLane, 3);
    panel.toggleLessons();
    ASSERT_TRUE (panel.getLessonPanel().isVisible());

    // FLIP closes the step card and the lessons, and clears the lessons key. The overlay's bounds
    // match the area below the header.
    mouse::click (f.child<juce::Button> ("flip"));
    EXPECT_TRUE (panel.isBackVisible());
    EXPECT_TRUE (panel.getBackPanel().isVisible());
    EXPECT_FALSE (f.child ("grid").isVisible());
    EXPECT_EQ (f.child<StepGrid> ("grid").cardLane, -1) << "the step card closes";
    EXPECT_FALSE (panel.getLessonPanel().isVisible());
    EXPECT_FALSE (f.child<juce::Button> ("lessons").getToggleState());

    auto& overlay = panel.getFlipOverlay();
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.isTurning());
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (12, 70, 1376, 638));
    // Every ordinary child must sit below the overlay in z-order. Only always-on-top children may
    // be above it.
    for (auto* child : panel.getChildren())
    {
        if (child != &overlay && ! child->isAlwaysOnTop())
        {
            EXPECT_LT (panel.getIndexOfChildComponent (child), panel.getIndexOfChildComponent (&overlay))
                << "in front of " << child->getComponentID();
        }
    }

    // Nothing else starts while it turns.
    mouse::click (f.child<juce::Button> ("flip"));
    panel.toggleLessons();
    panel.openStepCard (1, 1);
    EXPECT_TRUE (panel.isBackVisible());
    EXPECT_FALSE (panel.getLessonPanel().isVisible());
    EXPECT_EQ (f.child<StepGrid> ("grid").cardLane, -1);

    waitForTurn (panel);
    EXPECT_FALSE (overlay.isVisible());
    mouse::click (f.child<juce::Button> ("flip"));
    EXPECT_FALSE (panel.isBackVisible());
    EXPECT_FALSE (panel.getBackPanel().isVisible());
    EXPECT_TRUE (f.child ("grid").isVisible());
    waitForTurn (panel);
}

TEST (MainPanel, ReopensOnTheBackWithEveryCardsScope)
{
    PanelFixture f;
    // The first panel turns to the back, and the second, built over the same processor, opens
    // there.
    f.make().setBackVisible (true);
    auto& panel = f.make();
    ASSERT_TRUE (panel.isBackVisible());
    ASSERT_TRUE (panel.getBackPanel().isVisible());
    waitForScopes (f);

    pictures::save (pictures::render (panel, 0.8f), "main-panel-back@0.8");
    const auto image = pictures::render (panel, 1.0f);
    pictures::save (image, "main-panel-back");
    // Each of the 11 cards must have a current scope that is drawn bright. Cells are in the back
    // panel's coordinates, so they are moved by (12, 70) into the panel's coordinates, the same
    // origin the overlay has.
    for (int i = 0; i < 11; ++i)
    {
        EXPECT_TRUE (panel.getBackPanel().card (i).isScopeCurrent()) << i;
        const auto scope = panel.getBackPanel().cell (i).toFloat().translated (12, 70);
        EXPECT_GT (widgettest::brightness (pictures::averageColour (image, { scope.getX() + 10, scope.getY() + 34, 40, 78 })), 0.1f)
            << "card " << i << " shows its hit";
    }
    const auto plate = panel.getBackPanel().cell (BackPanel::makersPlate).toFloat().translated (12, 70);
    EXPECT_GT (widgettest::brightness (pictures::averageColour (image, plate.withTrimmedTop (110).withHeight (10).reduced (20, 0))), 0.75f);
}

TEST (MainPanel, CardsSelectTheirSoundAndFollowTheParametersWhileShown)
{
    PanelFixture f;
    auto& panel = f.make();
    panel.setBackVisible (true);
    waitForScopes (f);
    auto& card = panel.getBackPanel().card (8);

    // Clicking card 8 selects sound 8 and also asks the processor to play it.
    widgettest::click (card, 60.0f, 12.0f);
    EXPECT_EQ (panel.getSelectedVoice(), 8);
    EXPECT_EQ (f.processor.auditionRequest.load(), 8);

    // A change from the host reaches the card on the next tick.
    const auto before = card.getScope();
    f.processor.setParameterValue ("oh_decay", 5.0f);
    f.ticks (1);
    // The worker may already have answered within that tick: then the new scope is in.
    EXPECT_TRUE (! card.isScopeCurrent() || card.getScope() != before) << "the card asked for a new scope";
    waitForScopes (f);
    EXPECT_NE (card.getScope(), before);
}

TEST (MainPanel, LessonsTakeOverTheFrontAndWaitWhenHidden)
{
    PanelFixture f;
    auto& panel = f.make();
    panel.setBackVisible (true);
    panel.openStepCard (2, 2);

    // LESSONS from the back first turns the machine to its front and closes the open step card.
    // The lesson panel covers only the top 186 pixels of the area below the header.
    mouse::click (f.child<juce::Button> ("lessons"));
    auto& lessons = panel.getLessonPanel();
    EXPECT_TRUE (lessons.isVisible());
    EXPECT_FALSE (panel.isBackVisible()) << "the machine turns to its front first";
    EXPECT_TRUE (f.child<juce::Button> ("lessons").getToggleState());
    EXPECT_EQ (f.child<StepGrid> ("grid").cardLane, -1);
    EXPECT_EQ (lessons.getBounds(), juce::Rectangle<int> (12, 70, 1376, 186));

    // Lesson 2's next step selects the snare. Its tempo shows on the front only after a tick.
    mouse::click (lessons.lessonButton (2));
    mouse::click (lessons.button ("NEXT"));
    EXPECT_EQ (panel.getSelectedVoice(), zb::SD) << "the part's sound is selected";
    f.ticks (1);
    EXPECT_EQ (f.child<TempoDisplay> ("tempo").getValueText(), "132.0") << "the front shows the lesson's tempo";
    pictures::save (pictures::render (panel, 0.8f), "main-panel-lesson@0.8");
    pictures::save (pictures::render (panel, 1.0f), "main-panel-lesson");

    // Closing with X only hides the lesson. Reopening resumes at step 2, and BACK TO MY SET closes
    // it and restores the set's selection of sound 0.
    mouse::click (lessons.button ("X"));
    EXPECT_FALSE (lessons.isVisible());
    EXPECT_FALSE (f.child<juce::Button> ("lessons").getToggleState());
    mouse::click (f.child<juce::Button> ("lessons"));
    EXPECT_EQ (lessons.player().getStepNumber(), 2) << "the lesson waited";
    EXPECT_TRUE (lessons.button ("BACK TO MY SET").isEnabled());

    mouse::click (lessons.button ("BACK TO MY SET"));
    EXPECT_FALSE (lessons.isVisible());
    EXPECT_EQ (panel.getSelectedVoice(), 0) << "the set's own selection is back";
}
