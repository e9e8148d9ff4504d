/*
 * Builds the front panel's controls in a fixed order in the constructor, binds them to the
 * processor's parameters through attachments, and places them from the layout functions. The
 * processor's change messages refresh the controls that depend on the edited pattern, while a 30
 * Hz timer polls the processor's atomics (play position, hits, meter peaks, holds, chain, play
 * state) and changes only what differs from its last look. Painting blits a cached faceplate image
 * at the display's pixel scale, then draws the sound title and status text over it. The selected
 * sound is kept in the parameter state, and every sound-bound knob and attachment is rebound
 * whenever it changes.
 */
#include "editor/MainPanel.h"

#include "editor/AudioDeviceCheck.h"
#include "editor/Faceplate.h"
#include "editor/PanelActions.h"
#include "editor/PanelLayout.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "groove/FeelLibrary.h"
#include "groove/GrooveGenerator.h"
#include "widgets/Theme.h"
#include "widgets/Wording.h"

#include <algorithm>

namespace
{
// The three tables share one effect order and are indexed together by effect number in
// createEffects; effectKnobTable's first field uses the same numbering (0 drive, 1 crush, 2 echo,
// 3 space, 4 pump).
constexpr const char* effectLabels[] { "DRIVE", "CRUSH", "ECHO", "SPACE", "PUMP" };
constexpr const char* effectParameters[] { "fx_drive_on", "fx_crush_on", "fx_echo_on", "fx_space_on", "fx_pump_on" };
constexpr const char* effectTooltips[] {
    "DRIVE: tape and console saturation on the whole kit (fat, warm, no squashing)",
    "CRUSH: an old 12-bit sampler's grit (fewer bits, a lower rate)",
    "ECHO: a tape echo in time with the song; each sound's ECHO send (VOICE) sets how much it gets",
    "SPACE: a plate reverb; each sound's SPACE send (VOICE) sets how much it gets",
    "PUMP: every kick pulls the rest of the kit down and lets it breathe back up, the house pump (the ECHO and SPACE "
    "pump with it). AMOUNT = how far down, TIME = how long it takes to come back",
};

// The sound section's knobs, bound to the selected sound: parameter suffix, label, tooltip.
struct SoundKnob
{
    const char* suffix;
    const char* label;
    const char* tooltip;
    bool bipolar;
};
// Row order is the order of soundKnobs, so selectVoice can rebind knob k using
// soundKnobTable[k].suffix; only PAN is bipolar, and an empty tooltip leaves the slider without
// one.
constexpr SoundKnob soundKnobTable[] {
    { "cutoff", "CUTOFF", "", false },     { "reso", "RESO", "", false },
    { "drive", "DRIVE", "", false },       { "pan", "PAN", "", true },
    { "plfo", "PITCH LFO", "", false },    { "flfo", "FILTER LFO", "", false },
    { "lforate", "LFO RATE", "", false },
    { "echo", "ECHO", "How much of this sound goes to the ECHO (when it's on)", false },
    { "space", "SPACE", "How much of this sound goes to the SPACE (when it's on)", false },
};

struct EffectKnob
{
    int effect;
    const char* parameter;
    const char* label;
};
// Listed drive, pump, crush, echo, space rather than by effect number; layOutKnobs places each
// knob by its effect and its rank among that effect's knobs, so this order only decides the order
// inside a box.
constexpr EffectKnob effectKnobTable[] {
    { 0, "fx_drive_amount", "AMOUNT" }, { 0, "fx_drive_tone", "TONE" },     { 4, "fx_pump_amount", "AMOUNT" },
    { 4, "fx_pump_time", "TIME" },      { 1, "fx_crush_bits", "BITS" },     { 1, "fx_crush_rate", "RATE" },
    { 1, "fx_crush_mix", "MIX" },       { 2, "fx_echo_time", "TIME" },      { 2, "fx_echo_feedback", "FEEDBACK" },
    { 2, "fx_echo_amount", "AMOUNT" },  { 3, "fx_space_size", "SIZE" },     { 3, "fx_space_tone", "TONE" },
    { 3, "fx_space_amount", "AMOUNT" },
};

void setLook (juce::Component& c, const juce::Identifier& property, const juce::var& value)
{
    c.getProperties().set (property, value);
}

// A button's toggle state set from the model, repainting only when it changes.
void follow (juce::Button& button, bool on)
{
    if (button.getToggleState() != on)
        button.setToggleState (on, juce::dontSendNotification);
}

// The generator's controls as the status line names them after a change.
juce::String generatorSetting (const juce::String& parameterId, float value)
{
    // gen_bars reads below 0.5 as one bar. Density and variation are rounded percentages, e.g.
    // 42.6 gives "DENSITY 43 %"; any id other than the three named ones is labelled VARIATION.
    if (parameterId == "gen_bars")
        return value < 0.5f ? "1 BAR" : "2 BARS";
    if (parameterId == "gen_poly")
        return value > 0.5f ? "POLY ON" : "POLY OFF";
    const auto label = parameterId == "gen_density" ? "DENSITY" : "VARIATION";
    return label + juce::String (" ") + juce::String (juce::roundToInt (value)) + " %";
}

// How long the panel waits for the processor's new pattern after a generator change; it comes
// with the next turn of the message loop.
constexpr int generatorWaitTicks = 15;
} // namespace


// The create calls only build and register children. collectFrontComponents needs the lane rows
// and pattern controls to exist already. The stored state is restored after that: the side from
// "showBack", and the selected sound from "selectedVoice", clamped to the sound range.
MainPanel::MainPanel (ZumbrelProcessor& p)
    : processor (p), standalone (p.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
{
    setLookAndFeel (&lookAndFeel);
    setWantsKeyboardFocus (true);

    createHeader();
    createSoundFaces();
    createLaneRows();
    createPatternControls();
    createSoundSection();
    createGrooveAndGenerator();
    createEffects();
    createOutput();
    createPresetsAndFooter();
    collectFrontComponents();
    createBackAndLessons();

    setBackVisible ((bool) processor.parameters.state.getProperty ("showBack", false));
    // Registered before syncEditSlot, which sends a change message when the stored edit slot
    // differs from the playing or queued one.
    processor.addChangeListener (this);
    syncEditSlot();
    selectVoice (juce::jlimit (0, zb::numSounds - 1, (int) processor.parameters.state.getProperty ("selectedVoice", 0)));
    refreshPatternControls();
    refreshOutputSettings();
    startAutomaticUpdateCheck();

    // setSize comes only after every child exists, since the resize lays out all of them.
    setSize (layout::width, layout::height);
    startTimerHz (30);
}

MainPanel::~MainPanel()
{
    // The timer is stopped and the listener removed first, so no callback reaches a panel being
    // destroyed; the look-and-feel is cleared before the panel's own lookAndFeel object goes away
    // with it.
    stopTimer();
    processor.removeChangeListener (this);
    setLookAndFeel (nullptr);
}

void MainPanel::addControl (juce::Component& control, const juce::String& id, const juce::String& tooltip)
{
    control.setComponentID (id);
    // The tooltip is set only when the control accepts tooltips and the text is not empty.
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&control); client != nullptr && tooltip.isNotEmpty())
        client->setTooltip (tooltip);
    addAndMakeVisible (control);
}

Knob& MainPanel::addKnob (juce::OwnedArray<Knob>& knobs, const juce::String& parameterId, const juce::String& label,
                          const juce::String& id, bool bipolar)
{
    // The OwnedArray owns the knob; the returned reference stays valid for as long as the array
    // holds it.
    auto* knob = knobs.add (new Knob (processor.parameters, parameterId, label, bipolar));
    addControl (*knob, id);
    return *knob;
}

//==============================================================================
void MainPanel::createHeader()
{
    setLook (playButton, "accent", true);
    setLook (playButton, "icon", "play");
    playButton.onClick = [this] { togglePlay(); };
    addControl (playButton, "play", "Play the pattern (the standalone app has no transport of its own)");
    // Play is created in every wrapper but shown only in the standalone app.
    playButton.setVisible (standalone);

    setLook (undoButton, "icon", "undo");
    undoButton.onClick = [this] { processor.undoPatterns(); };
    addControl (undoButton, "undo", "Undo (the patterns)");

    setLook (redoButton, "icon", "redo");
    redoButton.onClick = [this] { processor.redoPatterns(); };
    addControl (redoButton, "redo", "Redo");

    addControl (exportButton, "export",
                "Save every sound as its own MIDI or audio file, plus the whole kit (Music/Zumbrel/MIDI or Audio)");

    setLook (browseButton, "fontSize", 11.0);
    addControl (browseButton, "browse", "The kit browser: every kit and preset, by pack, with search and favourites");

    setLook (lessonsButton, "fontSize", 11.0);
    addControl (lessonsButton, "lessons",
                "Lessons: famous grooves (Chicago, Detroit, Berlin, garage ...) built up one sound at a time, each part explained");

    tempoDisplay.setComponentID ("tempo");
    addAndMakeVisible (tempoDisplay);

    // Item ids start at 1, so 1 BAR is id 1 and 8 BARS is id 4; lengthItemForBars and
    // setExportBars translate between these ids and bar counts.
    exportLength.addItemList ({ "1 BAR", "2 BARS", "4 BARS", "8 BARS" }, 1);
    exportLength.setSelectedId (actions::lengthItemForBars (processor.getExportBars()), juce::dontSendNotification);
    exportLength.onChange = [this] { actions::setExportBars (processor, exportLength.getSelectedId()); };
    addControl (exportLength, "exportLength", "How long the exported MIDI is (polyrhythms keep running over it)");

    addControl (kitChip, "kitChip");

    setLook (flipButton, "fontSize", 10.5);
    flipButton.onClick = [this] { flip(); };
    addControl (flipButton, "flip",
                "Turn the machine round: every sound's card with its waveform, LOAD your own samples, PITCH ENV, ATTACK, REVERSE");
}

void MainPanel::createLaneRows()
{
    // Array index i is the sound number, which layOutLaneRows, refreshPatternControls and
    // collectFrontComponents rely on. Mute and solo are bound through attachments kept in owned
    // arrays, roll and lock call actions with i captured by value, and ids carry the row, e.g.
    // "mute.3".
    for (int i = 0; i < zb::numSounds; ++i)
    {
        const juce::String row (i);
        auto* mute = muteButtons.add (new LaneButton (LaneButton::Mute, "Mute"));
        addControl (*mute, "mute." + row);
        muteAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (
            processor.parameters, ZumbrelProcessor::voiceParameter (i, "mute"), *mute));

        auto* solo = soloButtons.add (new LaneButton (LaneButton::Solo, "Solo"));
        addControl (*solo, "solo." + row);
        soloAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (
            processor.parameters, ZumbrelProcessor::voiceParameter (i, "solo"), *solo));

        auto* roll = rollButtons.add (new LaneButton (LaneButton::Roll, "Roll a new lane in the chosen style"));
        roll->onClick = [this, i] { actions::rollLane (processor, i, actions::drawSeed()); };
        addControl (*roll, "roll." + row);

        auto* lock = lockButtons.add (new LaneButton (LaneButton::Lock, "Lock: GENERATE, MUTATE and CLEAR leave this lane alone"));
        lock->onClick = [this, i] { actions::toggleLaneLock (processor, i); };
        addControl (*lock, "lock." + row);

        addControl (*lengthControls.add (new LengthControl (bridge, i)), "length." + row);
        addControl (*laneChips.add (new MidiDragChip (bridge, i, "MIDI")), "chip." + row);
    }

    // A step's settings request opens the step card for that cell; a plain click on the grid
    // closes it.
    stepGrid.onStepSettings = [this] (int lane, int step, juce::Rectangle<int>) { openStepCard (lane, step); };
    stepGrid.onClick = [this] { closeStepCard(); };
    addControl (stepGrid, "grid");
}

void MainPanel::createPatternControls()
{
    addControl (patternBar, "patternBar");

    copyButton.onClick = [this] { actions::copyPattern (processor); };
    addControl (copyButton, "copy", "Copy this pattern (then pick another and PASTE, or right-click a key: paste as a variation)");

    pasteButton.onClick = [this] { actions::pastePattern (processor); };
    addControl (pasteButton, "paste", "Paste the copied pattern here");

    addControl (chainBar, "chainBar");

    setLook (chainButton, "accent", true);
    chainButton.onClick = [this]
    {
        // toggleChain returns a hint only when it has something to say; an empty hint leaves the
        // status line as it is.
        if (const auto hint = actions::toggleChain (processor); hint.isNotEmpty())
            showStatus (hint);
    };
    addControl (chainButton, "chain",
                "Play the chain: the patterns in the boxes one after the other (the MIDI drags and EXPORT then write the whole song)");

    setLook (writeButton, "fontSize", 10.5);
    writeButton.onClick = [this] { toggleWriteMode(); };
    addControl (writeButton, "write", "WRITE: pattern keys add to the chain instead of switching");

    // These act while held: the flags follow the button's state, never its clicks.
    setLook (fillButton, "accent", true);
    setLook (fillButton, "fontSize", 11.5);
    fillButton.onStateChange = [this] { processor.fillHold = fillButton.isDown(); };
    addControl (fillButton, "fill",
                "Hold: a fill plays over the pattern, beat by beat (a whole bar builds up, a tap on beat 4 is a pickup), and the "
                "steps set to FILL play. Automatable in " + juce::String (wording::host) + " as \"Fill\", or MIDI note E4");

    setLook (breakButton, "accent", true);
    setLook (breakButton, "fontSize", 11.5);
    breakButton.onStateChange = [this] { processor.breakHold = breakButton.isDown(); };
    addControl (breakButton, "break",
                "Hold: the kick drops out and SPACE opens; let go and the kick comes back on the next 1. Automatable in "
                    + juce::String (wording::host) + " as \"Break\", or MIDI note F4");
}

void MainPanel::createSoundSection()
{
    // Every sound knob is created bound to sound 0; selectVoice in the constructor rebinds each
    // one to the stored selected sound.
    for (const auto& k : soundKnobTable)
    {
        auto& knob = addKnob (soundKnobs, ZumbrelProcessor::voiceParameter (0, k.suffix), k.label,
                              juce::String ("knob.") + k.suffix, k.bipolar);
        knob.getSlider().setTooltip (k.tooltip);
    }

    lfoShape.addItemList ({ "Drift", "Sine", "Triangle", "S&H", "Per Hit" }, 1);
    addControl (lfoShape, "lfoShape", "Drift = a slow random wander (the analog feel), Per Hit = a new value on every hit");

    setLook (synthButton, "fontSize", 9.5);
    // The synth and sample keys only write the source parameter; their lit state follows from its
    // callback in applySource, and they do nothing while the selected sound has no source
    // parameter.
    synthButton.onClick = [this]
    {
        if (sourceAttachment != nullptr)
            sourceAttachment->setValueAsCompleteGesture (0.0f);
    };
    addControl (synthButton, "synth", "This sound from the analog-style circuit");

    setLook (sampleButton, "fontSize", 9.5);
    sampleButton.onClick = [this] { clickSample(); };
    addControl (sampleButton, "sample", "This sound from its sample (drop one on its strip, or load a SAMPLE KIT)");
}

void MainPanel::createGrooveAndGenerator()
{
    addKnob (grooveKnobs, "swing", "SWING", "knob.swing").getSlider().setTooltip (
        "Swing on the off 1/16s, MPC style: 50 % straight, 58 % a deep house shuffle, 66 % triplets");
    addKnob (grooveKnobs, "dynamics", "DYNAMICS", "knob.dynamics");
    addKnob (grooveKnobs, "human_vel", "HUMAN VEL", "knob.human_vel");
    addKnob (grooveKnobs, "human_time", "HUMAN TIME", "knob.human_time");

    // One bar writes 0 and two bars writes 1 to gen_bars as one complete gesture; the toggles
    // change only through barsAttachment's callback below.
    oneBarButton.onClick = [this]
    {
        if (barsAttachment != nullptr)
            barsAttachment->setValueAsCompleteGesture (0.0f);
    };
    addControl (oneBarButton, "oneBar");

    twoBarsButton.onClick = [this]
    {
        if (barsAttachment != nullptr)
            barsAttachment->setValueAsCompleteGesture (1.0f);
    };
    addControl (twoBarsButton, "twoBars", "Two bars: bar 2 varies and ends in a fill");

    addControl (polyButton, "poly", "Polyrhythms: toms, rim, ride (and busy hats) get odd lane lengths");
    polyAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameters, "gen_poly",
                                                                                             polyButton);

    addKnob (generatorKnobs, "gen_density", "DENSITY", "knob.gen_density");
    addKnob (generatorKnobs, "gen_variation", "VARIATION", "knob.gen_variation");

    generateButton.onClick = [this] { showStatus (actions::generateGroove (processor, actions::drawSeed())); };
    addControl (generateButton, "generate",
                "A new groove: house, deep, garage, Detroit, Berlin, minimal, jack, electro, afro, tribal - each roll its own "
                "(locked lanes stay)");

    mutateButton.onClick = [this] { actions::mutateGroove (processor, actions::drawSeed()); };
    addControl (mutateButton, "mutate",
                "Move a few notes and change a few velocities (more with VARIATION); never fuller, the backbone stays");

    clearButton.onClick = [this] { actions::clearPattern (processor); };
    addControl (clearButton, "clear");

    // sendInitialUpdate lights the matching key from the current value right away.
    if (auto* bars = processor.parameters.getParameter ("gen_bars"))
    {
        barsAttachment = std::make_unique<juce::ParameterAttachment> (*bars, [this] (float value)
        {
            follow (oneBarButton, value < 0.5f);
            follow (twoBarsButton, value >= 0.5f);
        });
        barsAttachment->sendInitialUpdate();
    }

    // No initial update is sent to these watches, so construction alone posts no generator status.
    for (const auto* id : { "gen_bars", "gen_poly", "gen_density", "gen_variation" })
        watchGenerator (id);
}

void MainPanel::createEffects()
{
    for (int e = 0; e < layout::numEffects; ++e)
    {
        // Toggle e shares its index with effectLabels, effectParameters and effectTooltips; ids
        // look like "fx.DRIVE".
        auto* toggle = effectSwitches.add (new juce::ToggleButton (effectLabels[e]));
        addControl (*toggle, juce::String ("fx.") + effectLabels[e], effectTooltips[e]);
        effectSwitchAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (processor.parameters,
                                                                                                effectParameters[e], *toggle));
    }
    for (const auto& k : effectKnobTable)
    {
        addKnob (effectKnobs, k.parameter, k.label, juce::String ("knob.") + k.parameter);
        // effectOfKnob[k] records knob k's effect, kept in step with effectKnobs for layOutKnobs.
        effectOfKnob.push_back (k.effect);
    }
}

void MainPanel::createOutput()
{
    // Kept apart from the knob arrays and laid out on its own by layOutKnobs.
    outputKnob = std::make_unique<Knob> (processor.parameters, "master_output", "OUTPUT", false);
    setLook (outputKnob->getSlider(), "logo", true);
    addControl (*outputKnob, "knob.master_output");

    setLook (outputsButton, "icon", "gear");
    outputsButton.onClick = [this] { showOutputMenu(); };
    addControl (outputsButton, "outputs",
                "MIDI OUT (play another instrument in " + juce::String (wording::host) + " from Zumbrel) and the outputs in "
                    + wording::host + " (every sound on its own output)");

    addControl (outputMeter, "meter");
}

// Only these components are hidden when the back shows; the header, sound, groove, effect and
// output controls are not listed, so they stay visible on both sides.
void MainPanel::collectFrontComponents()
{
    for (auto* strip : strips)
        frontComponents.push_back (strip);
    for (auto* name : laneNames)
        frontComponents.push_back (name);
    for (auto* rows : { &muteButtons, &soloButtons, &rollButtons, &lockButtons })
        for (auto* b : *rows)
            frontComponents.push_back (b);
    for (auto* c : lengthControls)
        frontComponents.push_back (c);
    for (auto* c : laneChips)
        frontComponents.push_back (c);
    for (auto* c : std::initializer_list<juce::Component*> { &stepGrid, &patternBar, &copyButton, &pasteButton, &chainBar,
                                                             &chainButton, &writeButton, &fillButton, &breakButton })
        frontComponents.push_back (c);
}

//==============================================================================
void MainPanel::resized()
{
    flipButton.setBounds (layout::flip());
    // The browse and lessons keys get a standalone-dependent place, matching the play key shown
    // only there.
    browseButton.setBounds (layout::browse (standalone));
    lessonsButton.setBounds (layout::lessons (standalone));
    playButton.setBounds (layout::play());
    tempoDisplay.setBounds (layout::tempo());
    undoButton.setBounds (layout::undo());
    redoButton.setBounds (layout::redo());
    exportLength.setBounds (layout::exportLength());
    kitChip.setBounds (layout::kitChip());
    exportButton.setBounds (layout::exportButton());

    layOutSoundFaces();
    layOutLaneRows();
    stepGrid.setBounds (layout::stepGrid());
    patternBar.setBounds (layout::patternBar());
    // The pattern bar receives a horizontal span from the layout constants and is repainted
    // explicitly after it.
    patternBar.setGridSpan ((float) layout::patternBarGridX, (float) layout::patternBarGridWidth);
    patternBar.repaint();
    chainBar.setBounds (layout::chainBar());

    copyButton.setBounds (layout::copyButton());
    pasteButton.setBounds (layout::pasteButton());
    chainButton.setBounds (layout::chainButton());
    writeButton.setBounds (layout::writeButton());
    fillButton.setBounds (layout::fillButton());
    breakButton.setBounds (layout::breakButton());

    lfoShape.setBounds (layout::lfoShape());
    synthButton.setBounds (layout::synthButton());
    sampleButton.setBounds (layout::sampleButton());

    oneBarButton.setBounds (layout::oneBar());
    twoBarsButton.setBounds (layout::twoBars());
    polyButton.setBounds (layout::poly());
    generateButton.setBounds (layout::generate());
    mutateButton.setBounds (layout::mutate());
    clearButton.setBounds (layout::clear());

    for (int e = 0; e < effectSwitches.size(); ++e)
        effectSwitches[e]->setBounds (layout::effectSwitch (e));
    layOutKnobs();

    outputsButton.setBounds (layout::outputsButton());
    outputMeter.setBounds (layout::outputMeter());
    layOutPresetsAndFooter();
    // Laying out the back side also starts the back cards' refresh.
    layOutBackAndLessons();
}

void MainPanel::layOutLaneRows()
{
    for (int i = 0; i < zb::numSounds; ++i)
    {
        muteButtons[i]->setBounds (layout::muteButton (i));
        soloButtons[i]->setBounds (layout::soloButton (i));
        rollButtons[i]->setBounds (layout::rollButton (i));
        lockButtons[i]->setBounds (layout::lockButton (i));
        lengthControls[i]->setBounds (layout::lengthControl (i));
        laneChips[i]->setBounds (layout::laneChip (i));
    }
}

void MainPanel::layOutKnobs()
{
    for (int k = 0; k < soundKnobs.size(); ++k)
        soundKnobs[k]->setBounds (layout::soundKnob (k));
    for (int k = 0; k < grooveKnobs.size(); ++k)
        grooveKnobs[k]->setBounds (layout::grooveKnob (k));
    generatorKnobs[0]->setBounds (layout::density());
    generatorKnobs[1]->setBounds (layout::variation());

    // Each box lays out its knobs by count and rank. For echo (e = 2), inBox is 3, and walking
    // effectKnobs in table order places TIME at 0, FEEDBACK at 1 and AMOUNT at 2; drive and pump
    // get 2 knobs each, crush and space 3.
    for (int e = 0; e < layout::numEffects; ++e)
    {
        const int inBox = (int) std::count (effectOfKnob.begin(), effectOfKnob.end(), e);
        for (int k = 0, placed = 0; k < effectKnobs.size(); ++k)
            if (effectOfKnob[(size_t) k] == e)
                effectKnobs[k]->setBounds (layout::effectKnob (e, inBox, placed++));
    }
    outputKnob->setBounds (layout::outputKnob());
}

//==============================================================================
void MainPanel::paint (juce::Graphics& g)
{
    // The context's physical pixel scale, floored at 0.25 so that a zero or tiny scale never gives
    // an empty image.
    const float pixelScale = std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f);

    // The first paint renders the faceplate at once. Later, a scale change of more than 0.01 (the
    // plate made at 1, now painting at 2) only starts a countdown if none is running; until it
    // runs out the old image is drawn scaled, then timerCallback drops it so the next paint
    // renders it afresh.
    if (! faceplateImage.isValid())
    {
        faceplateScale = pixelScale;
        faceplateImage = faceplate::render (pixelScale);
    }
    else if (std::abs (faceplateScale - pixelScale) > 0.01f && faceplateCountdown == 0)
    {
        faceplateCountdown = faceplateRenderDelayTicks;
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        // Scaling by 1/faceplateScale maps the image's pixels back to design units: a plate
        // rendered at 2 is twice the design width and draws at exactly the design width.
        g.addTransform (juce::AffineTransform::scale (1.0f / faceplateScale));
        g.drawImageAt (faceplateImage, 0, 0);
    }
    // The parts that change are drawn over the blitted plate on every paint, so they never go into
    // the cache.
    paintDynamicLayer (g);
}

void MainPanel::paintDynamicLayer (juce::Graphics& g)
{
    theme::drawPanelTitle (g, layout::soundPlate(), soundPlateTitle());

    if (statusText.isNotEmpty())
    {
        g.setColour (theme::colours::ink);
        g.setFont (theme::font (9.5f));
        g.drawText (statusText, layout::statusText(), juce::Justification::centredRight, false);
    }
}

juce::String MainPanel::soundPlateTitle() const
{
    const int sound = selectedVoice;
    // The sample's file name is shown only while the sample key is lit and a sample is loaded for
    // this sound's current type, e.g. ".../Kick 909.wav" gives the sound name, then "  /  Kick
    // 909"; otherwise the title is "VOICE  /  " and the name.
    if (sampleButton.getToggleState())
    {
        const auto& sample = processor.samples().table()[(size_t) sound][(size_t) processor.currentType (sound)];
        if (sample != nullptr)
        {
            const auto file = juce::File::createFileWithoutCheckingPath (sample->path).getFileNameWithoutExtension();
            if (file.isNotEmpty())
                return processor.getSoundName (sound, false) + "  /  " + file;
        }
    }
    return "VOICE  /  " + processor.getSoundName (sound, false);
}

void MainPanel::repaintSoundTitle()
{
    // Only the title band is repainted, not the whole panel.
    repaint (layout::soundTitleBand());
}

//==============================================================================
void MainPanel::showStatus (const juce::String& text)
{
    // Each new status replaces the old one and restarts its countdown; tickStatus clears it when
    // the countdown reaches zero.
    statusText = text;
    statusCountdown = statusTicks;
    repaint (layout::statusBand());
}

void MainPanel::selectVoice (int sound)
{
    // The clamped value is the one stored and used for everything below.
    selectedVoice = zb::clampSound (sound);
    processor.parameters.state.setProperty ("selectedVoice", selectedVoice, nullptr);

    for (auto* strip : strips)
        strip->setSelected (strip->getSound() == selectedVoice);
    for (auto* name : laneNames)
        name->setSelected (name->getSound() == selectedVoice);

    stepGrid.selectedLane = selectedVoice;
    stepGrid.repaint();

    // Each knob keeps its place and is rebound to the same suffix for the new sound.
    for (int k = 0; k < soundKnobs.size(); ++k)
        soundKnobs[k]->attachTo (processor.parameters, ZumbrelProcessor::voiceParameter (selectedVoice, soundKnobTable[k].suffix));

    // The old attachment is destroyed before the new one is made, so two attachments never drive
    // the combo box at once.
    lfoShapeAttachment.reset();
    lfoShapeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        processor.parameters, ZumbrelProcessor::voiceParameter (selectedVoice, "lfoshape"), lfoShape);

    sourceAttachment.reset();
    // A sound without a "source" parameter leaves sourceAttachment null, so the synth and sample
    // keys do nothing and keep their last state.
    if (auto* source = processor.parameters.getParameter (ZumbrelProcessor::voiceParameter (selectedVoice, "source")))
    {
        sourceAttachment = std::make_unique<juce::ParameterAttachment> (*source, [this] (float value) { applySource (value); });
        sourceAttachment->sendInitialUpdate();
    }
    repaintSoundTitle();
}

void MainPanel::applySource (float value)
{
    follow (synthButton, value < 0.5f);
    follow (sampleButton, value >= 0.5f);
    repaintSoundTitle();
}

void MainPanel::clickSample()
{
    // The hint is shown when there is one, but the source is switched to sample either way.
    if (const auto hint = actions::missingSampleHint (processor, selectedVoice); hint.isNotEmpty())
        showStatus (hint);
    if (sourceAttachment != nullptr)
        sourceAttachment->setValueAsCompleteGesture (1.0f);
}

void MainPanel::toggleWriteMode()
{
    // Write mode lives only in the panel; it is not stored in the parameter state.
    writeMode = ! writeMode;
    follow (writeButton, writeMode);
    patternBar.setWriteMode (writeMode);
    chainBar.setWriteMode (writeMode);
}

void MainPanel::setBackVisible (bool back)
{
    // The side is also written to "showBack", which the constructor reads back when the editor
    // opens again.
    backVisible = back;
    for (auto* c : frontComponents)
        c->setVisible (! back);

    backPanel.setVisible (back);
    if (back)
    {
        frontTakenOver();
        backPanel.refreshCards();
    }

    follow (flipButton, back);
    // The text is set only when it changes.
    const juce::String text = back ? "FRONT" : "FLIP";
    if (flipButton.getButtonText() != text)
        flipButton.setButtonText (text);

    processor.parameters.state.setProperty ("showBack", back, nullptr);
}

void MainPanel::openStepCard (int lane, int step)
{
    // No step card while the back or the turn shows. Lane and step are clamped; cardLane and
    // cardStep tell the grid which cell is open, with -1 meaning none.
    if (backVisible || flipOverlay.isVisible())
        return;
    stepGrid.cardLane = juce::jlimit (0, zb::numSounds - 1, lane);
    stepGrid.cardStep = juce::jlimit (0, zb::maxSteps - 1, step);
    stepCard.editStep (stepGrid.cardLane, stepGrid.cardStep);
    stepCard.setBounds (layout::stepCard (stepGrid.cardLane, stepGrid.cardStep));
    stepCard.setVisible (true);
    stepCard.toFront (true);
    stepGrid.repaint();
}

void MainPanel::closeStepCard()
{
    stepCard.setVisible (false);
    // When both are already -1 the grid needs no repaint.
    if (stepGrid.cardLane < 0 && stepGrid.cardStep < 0)
        return;
    stepGrid.cardLane = -1;
    stepGrid.cardStep = -1;
    stepGrid.repaint();
}

void MainPanel::togglePlay()
{
    // The compare-exchange loop inverts the flag even if another thread writes it meanwhile;
    // afterwards `was` holds the value just replaced. Example: was is false, so play has just
    // started, and in the standalone app with no open device the status explains why nothing
    // moves.
    auto& flag = processor.standalonePlay;
    bool was = flag.load();
    while (! flag.compare_exchange_weak (was, ! was)) {}

    // Without a device nothing calls the processor, so the key would light and nothing move.
    if (! was && standalone && ! audiodevice::isOpen())
        showStatus (noAudioDeviceText());
}

bool MainPanel::keyPressed (const juce::KeyPress& key)
{
    // Space without modifiers plays only in the standalone app; a plug-in returns false so the key
    // goes on to its parents. Command+Z undoes, Command+Shift+Z or Command+Y redoes; anything with
    // Alt, and Command+Shift+Y, is not taken.
    const auto mods = key.getModifiers().withoutMouseButtons();
    if (key.getKeyCode() == juce::KeyPress::spaceKey && ! mods.isAnyModifierKeyDown())
    {
        if (! standalone)
            return false;
        togglePlay();
        return true;
    }

    if (! mods.isCommandDown() || mods.isAltDown())
        return false;

    // Lowercased so that a key code of 'Z' while Shift is held still matches.
    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    if (letter == 'z')
    {
        if (mods.isShiftDown())
            processor.redoPatterns();
        else
            processor.undoPatterns();
        return true;
    }
    if (letter == 'y' && ! mods.isShiftDown())
    {
        processor.redoPatterns();
        return true;
    }
    return false;
}

//==============================================================================
void MainPanel::watchGenerator (const juce::String& parameterId)
{
    // A parameter that doesn't exist gets no watch.
    if (auto* parameter = processor.parameters.getParameter (parameterId))
        generatorWatches.push_back (std::make_unique<juce::ParameterAttachment> (
            *parameter, [this, parameterId] (float value) { noteGeneratorChange (parameterId, value); }));
}

void MainPanel::noteGeneratorChange (const juce::String& parameterId, float value)
{
    // Each change restarts the wait and takes the snapshot again, so during a knob drag only the
    // last setting is named.
    generatorChange = generatorSetting (parameterId, value);
    patternBeforeGenerating = bridge.editedPattern();
    generatorTicksLeft = generatorWaitTicks;
}

// The processor makes the edited pattern again from the generator's settings, over the user's own
// steps; say so once the new pattern is in, and how to get the old one back.
void MainPanel::tickGeneratorStatus()
{
    if (generatorTicksLeft <= 0)
        return;
    --generatorTicksLeft;

    // Reports only when the edited pattern has changed and equals what generating from the current
    // settings over the snapshot with the stored seed produces; any other change keeps it waiting
    // until the 15 ticks (half a second at 30 Hz) run out, and then nothing is shown.
    const auto& now = bridge.editedPattern();
    if (now == patternBeforeGenerating
        || now != zb::generate (processor.getGeneratorSettings(), patternBeforeGenerating, processor.patterns().seed()))
        return;

    generatorTicksLeft = 0;
    // A feel index outside the library reads "your own"; the slot is shown from 1, so edit slot 0
    // is PATTERN 1.
    const juce::String feel = zb::isValidFeel (now.feel) ? zb::feels()[(size_t) now.feel].name : juce::String ("your own");
    showStatus (generatorChange + ": PATTERN " + juce::String (bridge.editSlot() + 1) + " GENERATED AGAIN ("
                + feel.toUpperCase() + ")  -  UNDO BRINGS THE OLD ONE BACK");
}

void MainPanel::refreshPatternControls()
{
    // The edit slot is clamped before it indexes the slots.
    const auto& pattern = processor.patterns().slots()[(size_t) juce::jlimit (0, zb::numSlots - 1, processor.patterns().editSlot())];
    for (int i = 0; i < zb::numSounds; ++i)
    {
        follow (*lockButtons[i], pattern.lanes[(size_t) i].locked);
        lengthControls[i]->repaint();
    }

    undoButton.setEnabled (processor.canUndo());
    redoButton.setEnabled (processor.canRedo());
    pasteButton.setEnabled (processor.patterns().hasClipboard());
    patternBar.refresh();
    stepGrid.repaint();
}

void MainPanel::refreshOutputSettings()
{
    bool any = false;
    // Lit when any sound's output is above 0.5 (the scan stops at the first) or MIDI out rounds
    // above 0; a missing parameter counts as off.
    for (int s = 0; s < zb::numSounds && ! any; ++s)
        if (const auto* out = processor.parameters.getRawParameterValue (ZumbrelProcessor::voiceParameter (s, "out")))
            any = out->load() > 0.5f;
    if (const auto* midi = processor.parameters.getRawParameterValue ("midi_out"))
        any = any || juce::roundToInt (midi->load()) > 0;
    follow (outputsButton, any);
    for (auto* name : laneNames)
        name->repaint();
}

void MainPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Runs for every change the processor announces, including the one syncEditSlot sends after
    // moving the edit slot.
    refreshPatternControls();
    presetBar.refresh();
    refreshOutputSettings();
    if (isBrowserOpen())
        kitBrowser.refreshFavourites();
    if (stepCard.isVisible())
        stepCard.refresh();
    for (auto* strip : strips)
        strip->refreshSample();
    repaintSoundTitle();
}

//==============================================================================
void MainPanel::syncEditSlot()
{
    // While playing, the edit slot follows the slot shown as playing; when stopped, the queued
    // one. Example: stopped with slot 3 queued while slot 1 is edited, the edit slot becomes 3 and
    // a change message refreshes the controls.
    const int slot = juce::jlimit (0, zb::numSlots - 1, processor.playing.load() ? processor.playingSlotShown.load()
                                                                                 : processor.queuedSlot.load());
    if (slot != processor.patterns().editSlot())
    {
        processor.patterns().setEditSlot (slot);
        processor.sendChangeMessage();
    }
}

void MainPanel::timerCallback()
{
    // Back cards are refreshed on every tick while the back shows.
    if (backVisible)
        backPanel.refreshCards();

    // The countdown is started by paint after a scale change; at zero the image is dropped and a
    // full repaint renders it at the new scale.
    if (faceplateCountdown > 0 && --faceplateCountdown == 0)
    {
        faceplateImage = {};
        repaint();
    }

    // The standalone application's window takes the keys from the start, so Space plays at once.
    if (standalone && ! focusTaken && isShowing())
    {
        focusTaken = true;
        grabKeyboardFocus();
    }

    tickNames();
    // The edit slot is synced before the pattern bar refreshes, so the bar shows the slot just
    // chosen.
    syncEditSlot();
    patternBar.refresh();
    chainBar.refresh();
    tickChain();
    tickHolds();
    tickPlayPosition();
    tickHitLights();
    tickMeter();
    tempoDisplay.refresh();
    tickPlayButton();
    tickGeneratorStatus();
    tickStatus();
}

void MainPanel::tickNames()
{
    for (int s = 0; s < zb::numSounds; ++s)
    {
        // Each name is compared with the last one seen; only a changed name repaints its strip,
        // its lane name and, for the selected sound, the title.
        auto name = processor.getSoundName (s, false);
        if (name == lastNames[(size_t) s])
            continue;
        lastNames[(size_t) s] = std::move (name);
        strips[s]->repaint();
        laneNames[s]->repaint();
        if (s == selectedVoice)
            repaintSoundTitle();
    }
}

void MainPanel::tickChain()
{
    // The export length is disabled while the chain plays, and the export key then reads EXPORT
    // SONG.
    const bool on = processor.chainOn.load();
    if (chainButton.getToggleState() == on)
        return;
    chainButton.setToggleState (on, juce::dontSendNotification);
    exportLength.setEnabled (! on);
    const juce::String text = on ? "EXPORT SONG" : "EXPORT";
    if (exportButton.getButtonText() != text)
        exportButton.setButtonText (text);
}

void MainPanel::tickHolds()
{
    // The keys light from the processor's active flags, not from whether they are held.
    follow (fillButton, processor.fillActive.load());
    follow (breakButton, processor.breakActive.load());
}

void MainPanel::tickPlayPosition()
{
    // -1 while stopped, so the grid shows no playhead.
    const std::int64_t position = bridge.isPlaying() ? bridge.stepPosition() : -1;
    if (position != stepGrid.playhead)
    {
        stepGrid.playhead = position;
        stepGrid.repaint();
    }
}

void MainPanel::tickHitLights()
{
    // A changed hit count relights the strip fully; otherwise the light shrinks by 0.72 per tick
    // (from 1 it is under 0.01 after about 15 ticks, half a second) and stops repainting there.
    // Only the strip's head band is repainted.
    for (size_t s = 0; s < lastHitCounts.size(); ++s)
    {
        auto& strip = *strips[(int) s];
        const int count = processor.hitCounts[s].load();
        if (count != lastHitCounts[s])
        {
            lastHitCounts[s] = count;
            strip.setLightLevel (1.0f);
        }
        else if (strip.getLightLevel() > 0.01f)
        {
            strip.setLightLevel (strip.getLightLevel() * 0.72f);
        }
        else
        {
            continue;
        }
        strip.repaint (0, 0, strip.getWidth(), VoiceStrip::headHeight);
    }
}

void MainPanel::tickMeter()
{
    // exchange reads each peak and resets it to zero in one step, so no peak is read twice and
    // each tick starts the next from zero.
    outputMeter.tick (processor.peakLeft.exchange (0.0f), processor.peakRight.exchange (0.0f));
}

void MainPanel::tickPlayButton()
{
    const bool on = processor.standalonePlay.load();
    // Only the standalone app touches the key, and only when the flag differs, swapping the icon
    // between play and stop.
    if (! standalone || playButton.getToggleState() == on)
        return;
    playButton.setToggleState (on, juce::dontSendNotification);
    setLook (playButton, "icon", on ? "stop" : "play");
    playButton.repaint();
}

void MainPanel::tickStatus()
{
    // The status clears on the tick its countdown reaches zero; a countdown already at zero does
    // nothing.
    if (statusCountdown > 0 && --statusCountdown == 0)
    {
        statusText.clear();
        repaint (layout::statusBand());
    }
}
