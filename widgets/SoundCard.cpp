/*
 * Edits one drum sound on a card: six knobs bound to the sound's parameters, SYNTH/SAMPLE buttons
 * that set its source, sample loading from a file chooser or a dropped file, and a scope with
 * draggable START and DECAY handles. refresh() reads the sound's current values, folds every input
 * the scope depends on into a signature string, and only when that string changes sends a new
 * request to the shared soundscope worker; every call also collects any finished result. The
 * source parameter's attachment calls applySource, which rebinds the DECAY knob and clears the
 * signature so that the next refresh redraws. Handle drags turn the mouse position back into
 * parameter values using the inverse of the mappings that place the handles, inside a change
 * gesture that is ended on mouse up or in the destructor.
 */
#include "widgets/SoundCard.h"

#include "engine/core/PatternModel.h"
#include "engine/core/VoiceTypes.h"
#include "sound/DecayRanges.h"
#include "sound/SoundNaming.h"
#include "storage/Folders.h"
#include "widgets/Theme.h"

#include <cmath>

namespace
{
// One knob of the card: its label, the suffix that becomes the sound's parameter id, whether it is
// centred at zero, and its tooltip.
struct CardKnob
{
    const char* label;
    const char* suffix;
    bool bipolar;
    const char* tooltip;
};

// In this order along the card's foot; the second one follows the source (DECAY of the circuit or
// of the sample), the last only matters under a sample.
constexpr CardKnob cardKnobs[SoundCard::numKnobs] {
    { "TUNE", "tune", true, "" },
    { "DECAY", "decay", false, "" },
    { "PITCH ENV", "pitchenv", true,
      "PITCH ENV: every hit starts this far off its pitch and sweeps to it (up = a 909 thump, a lot = a laser)" },
    { "ENV TIME", "pitchtime", false, "ENV TIME: how long the pitch sweep takes" },
    { "ATTACK", "attack", false, "ATTACK: fades the hit in (a soft or swelling sound)" },
    { "LAYER", "layer", false,
      "LAYER: the circuit under the sample, e.g. the 909 kick under a sampled kick for more low end (0 = the sample alone; "
      "SAMPLE only)" },
};

// Indices into cardKnobs: DECAY is rebound when the source changes, and LAYER is only enabled
// under a sample.
constexpr int decayKnob = 1, layerKnob = 5;

const juce::Colour nameColour { 0xfff6f5f1 };
const juce::Colour gridColour { 0x0dffffff };
const juce::Colour waveEdge { 0x38ffd21a };
const juce::Colour waveFill { 0xe6ffd21a };
const juce::Colour cutShade { 0x8c000000 };
const juce::Colour informationColour { 0xff8a8a8f };

// Scope geometry in card coordinates: the display window, and the band the trace and handles use.
constexpr float traceLeft = 10.0f, traceTop = 34.0f, traceHeight = 78.0f, centreY = 73.0f, amplitude = 39.0f;

// Writes the listed fields of the voice as text, floats to six decimals, so that a change in any
// of them changes the signature refresh compares.
juce::String describe (const zb::VoiceParams& p)
{
    juce::String text;
    for (const float v : { p.tune, p.decay, p.level, p.tone, p.cutoff, p.resonance, p.drive, p.pan, p.pitchLfo,
                           p.filterLfo, p.lfoRate, p.sampleDecay, p.sampleStart, p.echoSend, p.spaceSend, p.pitchEnv,
                           p.pitchEnvTime, p.attack, p.stepTune, p.layer })
        text << juce::String (v, 6) << ' ';
    // The shape, type and the two flags follow as integers.
    text << p.lfoShape << ' ' << p.type << ' ' << (int) p.useSample << ' ' << (int) p.reverse;
    return text;
}

// Tries sizes from 11 down to 8.5 in half steps and returns the first at which the name fits the
// width; if none fits it falls back to 8, and drawText then cuts the name with an ellipsis.
juce::Font fittedNameFont (const juce::String& name, float width)
{
    for (const float size : { 11.0f, 10.5f, 10.0f, 9.5f, 9.0f, 8.5f })
    {
        const auto font = theme::font (size);
        if (font.getStringWidthFloat (name) <= width)
            return font;
    }
    return theme::font (8.0f);
}
} // namespace

// The knobs are made before the source attachment because its first update, through applySource,
// rebinds knobs[decayKnob].
SoundCard::SoundCard (SoundCardModel& m, soundscope::Worker& w, int soundIndex)
    : model (m), worker (w), sound (zb::clampSound (soundIndex)), hasTypeSwitch (zb::hasVoiceType (sound))
{
    auto& state = model.parameterState();
    for (const auto& k : cardKnobs)
    {
        auto* knob = knobs.add (new Knob (state, model.parameterId (sound, k.suffix), k.label, k.bipolar));
        knob->setOnDark (true);
        knob->getSlider().setTooltip (k.tooltip);
        addAndMakeVisible (knob);
    }

    reverse.getProperties().set ("onDark", true);
    reverse.setTooltip ("Plays the sample backwards");
    // The reverse toggle is only attached when the sound has a reverse parameter; otherwise it
    // stays unbound.
    if (state.getParameter (model.parameterId (sound, "reverse")) != nullptr)
        reverseAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            state, model.parameterId (sound, "reverse"), reverse);
    addAndMakeVisible (reverse);

    const auto setUp = [this] (juce::TextButton& b, const char* tooltip, std::function<void()> click)
    {
        b.getProperties().set ("fontSize", 9.0);
        b.setTooltip (tooltip);
        b.onClick = std::move (click);
        addAndMakeVisible (b);
    };
    // The source buttons do not toggle themselves: they set the source parameter as one complete
    // gesture, and its attachment calls applySource, which sets both toggles. Without a source
    // parameter a click does nothing.
    setUp (synthButton, "This sound from the analog-style circuit", [this]
    {
        if (sourceAttachment != nullptr)
            sourceAttachment->setValueAsCompleteGesture (0.0f);
    });
    setUp (sampleButton, "This sound from its sample", [this]
    {
        if (sourceAttachment != nullptr)
            sourceAttachment->setValueAsCompleteGesture (1.0f);
    });
    setUp (loadButton, "Load your own sample onto this sound (or drop one on the card)", [this] { chooseFile(); });
    setUp (playButton, "Hear it", [this] { model.audition (sound); });
    // Refreshes at once so that the scope and tooltip show the circuit again.
    setUp (removeButton, "Take this TYPE's sample out (the circuit plays again)", [this]
    {
        model.removeSample (sound);
        refresh();
    });
    // Stepping by 2 goes back one, because stepType wraps modulo 3: from type 0, (0 + 2) % 3 = 2.
    setUp (previousButton, "The 808 switch: the previous TYPE", [this] { stepType (2); });
    setUp (nextButton, "The 808 switch: the next TYPE", [this] { stepType (1); });
    previousButton.setVisible (hasTypeSwitch);
    nextButton.setVisible (hasTypeSwitch);

    // sendInitialUpdate runs applySource with the current value, which ends in refresh; without a
    // source parameter refresh is called directly so that the card still requests its first scope.
    if (auto* source = parameter ("source"))
    {
        sourceAttachment = std::make_unique<juce::ParameterAttachment> (*source, [this] (float value) { applySource (value); });
        sourceAttachment->sendInitialUpdate();
    }
    else
    {
        refresh();
    }
}

// Ends a drag gesture that is still open, and tells the worker to forget this card so no pending
// result is kept for it.
SoundCard::~SoundCard()
{
    if (gestureParameter != nullptr)
        gestureParameter->endChangeGesture();
    worker.forget (this);
}

juce::RangedAudioParameter* SoundCard::parameter (const juce::String& suffix) const
{
    return model.parameterState().getParameter (model.parameterId (sound, suffix));
}

// Finds a button by its text; when no text matches it returns the reverse toggle.
juce::Button& SoundCard::button (const juce::String& text)
{
    for (auto* b : { &synthButton, &sampleButton, &loadButton, &playButton, &removeButton, &previousButton, &nextButton })
        if (b->getButtonText() == text)
            return *b;
    return reverse;
}

//==============================================================================
void SoundCard::applySource (float value)
{
    const bool fromSample = value >= 0.5f;
    synthButton.setToggleState (! fromSample, juce::dontSendNotification);
    sampleButton.setToggleState (fromSample, juce::dontSendNotification);
    knobs[decayKnob]->attachTo (model.parameterState(), model.parameterId (sound, fromSample ? "sdecay" : "decay"));
    reverse.setEnabled (fromSample);
    knobs[layerKnob]->setEnabled (fromSample);
    signature.clear();
    refresh();
}

void SoundCard::refresh()
{
    shown = model.voiceParams (sound);
    // Without a type switch the type is always 0; otherwise the model's type is kept within 0 to
    // 2.
    type = hasTypeSwitch ? juce::jlimit (0, 2, model.currentType (sound)) : 0;
    auto slotSample = model.sample (sound, type);
    const int width = getWidth();

    // The signature covers the voice, the dynamics, the width and, for a sample, its path, the
    // address of its object and its length, so loading the same file again into a new object still
    // changes it.
    juce::String inputs = describe (shown);
    inputs << '|' << model.dynamics() << '|' << width << '|';
    if (slotSample != nullptr)
        inputs << slotSample->path << '|' << juce::String::toHexString ((juce::pointer_sized_int) slotSample.get()) << '|'
               << slotSample->length();

    if (inputs != signature)
    {
        signature = inputs;
        // A sample is only shown when the source is the sample, this type has one and it is not
        // empty.
        showingSample = shown.useSample && slotSample != nullptr && slotSample->length() > 0;
        sampleShown = showingSample ? slotSample : nullptr;
        // For a sample the scope spans its whole length, e.g. 44100 frames at 44100 Hz is 1 s; the
        // rate is floored at 1 to avoid dividing by zero.
        scopeSeconds = showingSample ? (double) sampleShown->length() / std::max (1.0, sampleShown->sampleRate)
                                     : soundscope::circuitSeconds (sound, type);

        soundscope::Request request;
        request.sound = sound;
        request.type = type;
        // One column per pixel of the trace, which paint draws across the width less 20, e.g. 280
        // columns on a 300 px card; at least 1 on a very narrow card.
        request.columns = width < 22 ? 1 : width - 20;
        request.params = shown;
        request.dynamics = model.dynamics();
        request.sample = sampleShown;
        // The signature goes along as the request's tag; the result's tag is kept as
        // shownSignature.
        worker.request (this, signature, std::move (request));

        setTooltip (showingSample ? juce::File::createFileWithoutCheckingPath (sampleShown->path).getFileName()
                                        + "  -  drag START and the DECAY handle on the scope; drop another sample to replace it. "
                                          "Right-click the name to rename it"
                                  : juce::String ("Drop a sample here, or LOAD one. On the scope: drag to set DECAY. Right-click "
                                                  "the name to rename it"));
        repaint();
    }

    // A result is collected on every call, even when nothing changed, so a scope requested earlier
    // is only picked up by a later refresh.
    soundscope::Worker::Result result;
    if (worker.take (this, result))
    {
        scope = std::move (result.columns);
        shownSignature = result.tag;
        repaint (scopeArea());
    }
}

//==============================================================================
void SoundCard::loadFile (const juce::File& file)
{
    // A file name may name a slot; only with a type switch and a nonzero slot is the sample loaded
    // onto that type, which then becomes the current type if the load succeeded. Otherwise -1 is
    // passed.
    const auto named = zb::sampleSlotForName (file.getFileName());
    const int target = hasTypeSwitch && named.slot != 0 ? named.slot : -1;
    const bool loaded = model.loadSample (sound, file, target);
    if (loaded && target >= 0)
        model.setType (sound, target);

    if (onSelect != nullptr)
        onSelect (sound);
    // Auditions and rescans whether or not the load succeeded.
    model.audition (sound);
    signature.clear();
    refresh();
}

void SoundCard::chooseFile()
{
    // Starts in the kits folder when it exists, else in the user's music folder.
    const auto kits = zb::kitsFolder();
    const auto startIn = kits.isDirectory() ? kits : juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    chooser = std::make_unique<juce::FileChooser> ("A sample for the " + juce::String (zb::info (sound).name).toLowerCase(),
                                                   startIn, "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg;*.m4a;*.caf");
    // The chooser is kept as a member so that it lives while open; the SafePointer drops the
    // result if the card is gone by then.
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe = juce::Component::SafePointer<SoundCard> (this)] (const juce::FileChooser& done)
                          {
                              const auto file = done.getResult();
                              if (safe != nullptr && file.existsAsFile())
                                  safe->loadFile (file);
                          });
}

void SoundCard::stepType (int delta)
{
    // Wraps within the three types, e.g. type 2 stepped by 1 becomes 0.
    const int now = juce::jlimit (0, 2, model.currentType (sound));
    model.setType (sound, (now + delta) % 3);
    model.audition (sound);
    refresh();
}

//==============================================================================
bool SoundCard::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Accepts only a single existing file whose extension, without its dot and in lower case, is
    // in sampleFileExtensions.
    if (files.size() != 1)
        return false;
    const juce::File file (files[0]);
    if (! file.existsAsFile())
        return false;
    const auto extension = file.getFileExtension().trimCharactersAtStart (".").toLowerCase();
    return extension.isNotEmpty() && juce::StringArray::fromTokens (sampleFileExtensions, ";", {}).contains (extension);
}

void SoundCard::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void SoundCard::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void SoundCard::filesDropped (const juce::StringArray& files, int, int)
{
    // The drop highlight is cleared before loading; only the first file is loaded.
    dragOver = false;
    repaint();
    if (! files.isEmpty())
        loadFile (juce::File (files[0]));
}

//==============================================================================
juce::Rectangle<int> SoundCard::scopeArea() const { return { 8, 30, std::max (0, getWidth() - 16), 86 }; }

// With a type switch the name sits between the previous and next buttons (at 8 and 106), so its
// area is narrower.
juce::Rectangle<int> SoundCard::nameArea() const
{
    return hasTypeSwitch ? juce::Rectangle<int> { 28, 4, 76, 20 } : juce::Rectangle<int> { 8, 4, 116, 20 };
}

// Maps a card x to a fraction of the scope's width, e.g. on a 216 px card x = 108 gives 100 / 200
// = 0.5. It is not clamped; dragHandle clamps.
float SoundCard::scopePosition (float x) const
{
    return (x - 8.0f) / (float) std::max (1, getWidth() - 16);
}

double SoundCard::circuitDecaySeconds() const
{
    return zb::decaySecondsFor (sound, type, shown.decay);
}

// The start covers at most the first half of the sample: a start of 1 gives 0.5 and 0.5 gives
// 0.125. Reversed, it is measured from the right end.
float SoundCard::startPosition() const
{
    const float s = shown.sampleStart;
    const float st = 0.5f * s * s;
    return shown.reverse ? 1.0f - st : st;
}

// For the circuit, the decay time as a share of the scope, e.g. 0.3 s on a 1.2 s scope gives 0.25.
float SoundCard::decayPosition() const
{
    if (! showingSample)
        return (float) juce::jlimit (0.0, 1.0, circuitDecaySeconds() / std::max (1.0e-9, scopeSeconds));

    const float s = shown.sampleStart;
    const float st = 0.5f * s * s;
    const float d = shown.sampleDecay;
    // For a sample, the decay is d to the power 1.5 of the part after the start, treated as the
    // whole part from 0.995 up; e.g. start 0 and d = 0.64 gives 0.512.
    const float e = d >= 0.995f ? 1.0f : std::pow (std::max (0.0f, d), 1.5f);
    return shown.reverse ? e * (1.0f - st) : st + e * (1.0f - st);
}

// The start handle is only grabbed under a sample and within 8 px of its line; any other press in
// the scope grabs the decay handle.
SoundCard::Handle SoundCard::handleAt (float x) const
{
    if (showingSample && std::abs (x - (8.0f + startPosition() * (float) (getWidth() - 16))) < 8.0f)
        return start;
    return decay;
}

juce::RangedAudioParameter* SoundCard::parameterOf (Handle handle) const
{
    if (handle == start)
        return parameter ("sstart");
    if (handle == decay)
        return parameter (showingSample ? "sdecay" : "decay");
    return nullptr;
}

void SoundCard::setHovered (Handle handle)
{
    // Repaints only when the hovered handle changes.
    if (handle == hovered)
        return;
    hovered = handle;
    setMouseCursor (handle == none ? juce::MouseCursor::NormalCursor : juce::MouseCursor::LeftRightResizeCursor);
    repaint (scopeArea());
}

void SoundCard::mouseMove (const juce::MouseEvent& e)
{
    setHovered (scopeArea().toFloat().contains (e.position) ? handleAt (e.position.x) : none);
}

void SoundCard::mouseDown (const juce::MouseEvent& e)
{
    // A press in the scope grabs a handle, opens a change gesture on its parameter and moves the
    // handle straight to the mouse.
    if (scopeArea().toFloat().contains (e.position))
    {
        dragged = handleAt (e.position.x);
        gestureParameter = parameterOf (dragged);
        if (gestureParameter != nullptr)
            gestureParameter->beginChangeGesture();
        dragHandle (scopePosition (e.position.x));
        return;
    }

    // Outside the scope only the name strip reacts: a popup-menu click asks for the menu at the
    // name, any other press auditions and selects the sound.
    if (e.position.y >= (float) nameStripHeight)
        return;
    if (e.mods.isPopupMenu())
    {
        if (onMenu != nullptr)
            onMenu (sound, *this, nameArea());
        return;
    }
    model.audition (sound);
    if (onSelect != nullptr)
        onSelect (sound);
}

void SoundCard::mouseDrag (const juce::MouseEvent& e)
{
    if (dragged != none)
        dragHandle (scopePosition (e.position.x));
}

void SoundCard::mouseUp (const juce::MouseEvent&)
{
    // Clearing the parameter keeps the destructor from ending the gesture a second time.
    if (gestureParameter != nullptr)
        gestureParameter->endChangeGesture();
    gestureParameter = nullptr;
    if (dragged != none)
    {
        dragged = none;
        repaint (scopeArea());
    }
}

void SoundCard::dragHandle (float position)
{
    // set converts a plain value to the parameter's 0 to 1 range and notifies the host.
    const float p = juce::jlimit (0.0f, 1.0f, position);
    const auto set = [] (juce::RangedAudioParameter* target, float value)
    {
        if (target != nullptr)
            target->setValueNotifyingHost (target->convertTo0to1 (value));
    };

    if (dragged == start)
    {
        // The handle covers the first half of the sample (the last half reversed): 100 % starts
        // the sound at the middle.
        const float v = shown.reverse ? 1.0f - p : p;
        // Inverse of startPosition, capped at 100 past the middle: p = 0.125 gives sqrt(0.25) =
        // 0.5, i.e. 50.
        set (parameter ("sstart"), v < 0.0f ? 0.0f : 100.0f * std::sqrt (2.0f * std::min (v, 0.5f)));
    }
    else if (dragged == decay && showingSample)
    {
        const float s = shown.sampleStart;
        const float st = 0.5f * s * s;
        // Inverse of decayPosition: q is the share of the part after the start (reversed it starts
        // at the left edge), e.g. q = 0.512 gives 0.64, i.e. 64. Above 0.985 it snaps to 100 so
        // the end can be reached.
        const float q = juce::jlimit (0.0f, 1.0f, (shown.reverse ? p : p - st) / std::max (1.0f - st, 0.001f));
        set (parameter ("sdecay"), q > 0.985f ? 100.0f : 100.0f * std::pow (q, 2.0f / 3.0f));
    }
    else if (dragged == decay)
    {
        // The decay knob is exponential in time: find the setting whose decay ends under the mouse.
        const auto range = zb::decayRangeFor (sound, type);
        // Bisects the knob's fraction 24 times so that minSeconds * (maxSeconds / minSeconds) ^
        // fraction meets the target time; e.g. a 0.1 to 10 s range and a 1 s target give 0.5, i.e.
        // 50. Targets outside the range end at 0 or 1.
        const double target = (double) p * scopeSeconds;
        double low = 0.0, high = 1.0;
        for (int i = 0; i < 24; ++i)
        {
            const double middle = 0.5 * (low + high);
            if (range.minSeconds * std::pow (range.maxSeconds / range.minSeconds, middle) < target)
                low = middle;
            else
                high = middle;
        }
        set (parameter ("decay"), (float) (100.0 * 0.5 * (low + high)));
    }
    // Refreshes so that the scope and handles follow the new value.
    refresh();
}

//==============================================================================
void SoundCard::resized()
{
    // A fixed layout: the header buttons from the right edge, the knobs 54 px apart along the
    // foot. Clearing the signature makes the next refresh request columns for the new width.
    const int w = getWidth();
    previousButton.setBounds (8, 4, 18, 20);
    nextButton.setBounds (106, 4, 18, 20);
    synthButton.setBounds (w - 208, 4, 44, 20);
    sampleButton.setBounds (w - 162, 4, 48, 20);
    loadButton.setBounds (w - 112, 4, 40, 20);
    playButton.setBounds (w - 70, 4, 38, 20);
    removeButton.setBounds (w - 30, 4, 24, 20);
    for (int k = 0; k < knobs.size(); ++k)
        knobs[k]->setBounds (4 + 54 * k, 134, 54, 64);
    reverse.setBounds (w - 64, 33, 54, 18);
    signature.clear();
}

void SoundCard::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float inner = std::max (0.0f, w - 20.0f);

    const auto name = model.soundName (sound);
    const auto nameBox = hasTypeSwitch ? juce::Rectangle<float> (28.0f, 5.0f, 76.0f, 20.0f)
                                       : juce::Rectangle<float> (10.0f, 5.0f, 110.0f, 20.0f);
    g.setColour (nameColour);
    g.setFont (fittedNameFont (name, nameBox.getWidth()));
    g.drawText (name, nameBox, hasTypeSwitch ? juce::Justification::centred : juce::Justification::centredLeft, true);

    theme::drawDisplay (g, { 8.0f, 30.0f, w - 16.0f, 86.0f });
    g.setColour (gridColour);
    // Seven lines divide the trace into eighths; one more marks the centre.
    for (int k = 1; k <= 7; ++k)
        g.fillRect (traceLeft + (float) k * inner / 8.0f, traceTop, 1.0f, traceHeight);
    g.fillRect (traceLeft, centreY, inner, 1.0f);

    paintScope (g, inner);
    paintHandles (g, inner);

    // The source is the sample but this type has none, so the circuit is drawn.
    if (shown.useSample && ! showingSample)
    {
        g.setColour (juce::Colour (0xccf6f5f1));
        g.setFont (theme::font (9.0f));
        g.drawText ("NO SAMPLE ON THIS TYPE: THE CIRCUIT PLAYS", juce::Rectangle<float> (traceLeft, 98.0f, inner, 14.0f),
                    juce::Justification::centred, true);
    }

    paintInformation (g);

    if (dragOver)
    {
        g.setColour (theme::colours::accent);
        g.drawRoundedRectangle (1.5f, 1.5f, std::max (0.0f, w - 3.0f), std::max (0.0f, h - 3.0f), 6.0f, 2.5f);
    }
}

void SoundCard::paintScope (juce::Graphics& g, float inner) const
{
    if (scope.empty())
        return;
    // Each column sits in the middle of its share of the width, and values clamped to plus or
    // minus 1 span 39 px either side of 73, i.e. from 34 to 112, the trace's band.
    const auto n = (float) scope.size();
    const auto x = [&] (size_t i) { return traceLeft + ((float) i + 0.5f) * inner / n; };
    const auto y = [] (float v) { return centreY - amplitude * juce::jlimit (-1.0f, 1.0f, v); };

    // Forward along the highs, back along the lows; the lows stay a hair below the centre so that
    // silence still leaves a line.
    juce::Path trace;
    trace.startNewSubPath (x (0), y (scope[0].high));
    for (size_t i = 1; i < scope.size(); ++i)
        trace.lineTo (x (i), y (scope[i].high));
    // Lows are kept at or below -0.004, about 0.16 px under the centre, so silence still draws a
    // line.
    for (size_t i = scope.size(); i-- > 0;)
        trace.lineTo (x (i), y (std::min (scope[i].low, -0.004f)));
    trace.closeSubPath();

    g.setColour (waveEdge);
    g.strokePath (trace, juce::PathStrokeType (2.5f));
    g.setColour (waveFill);
    g.fillPath (trace);
}

void SoundCard::paintHandles (juce::Graphics& g, float inner) const
{
    // Shades the part the start cuts away: left of the handle forward, right of it reversed.
    if (showingSample)
    {
        const float x = traceLeft + startPosition() * inner;
        g.setColour (cutShade);
        if (shown.reverse)
            g.fillRect (juce::Rectangle<float> (x, traceTop, traceLeft + inner - x, traceHeight));
        else
            g.fillRect (juce::Rectangle<float> (traceLeft, traceTop, x - traceLeft, traceHeight));

        const bool lit = hovered == start || dragged == start;
        g.setColour (lit ? juce::Colours::white : juce::Colour (0xbfffffff));
        g.fillRect (x - 0.75f, traceTop, 1.5f, traceHeight);
        juce::Path flag;
        flag.addTriangle (x - 4.0f, traceTop, x + 4.0f, traceTop, x, traceTop + 6.0f);
        g.fillPath (flag);
    }

    const float x = traceLeft + decayPosition() * inner;
    const bool lit = hovered == decay || dragged == decay;
    g.setColour (juce::Colour (lit ? 0x99ffffff : 0x4cffffff));
    // The decay line is 16 dashes of 2.5 px every 5 px down the trace, with a dot at its top.
    for (int k = 0; k < 16; ++k)
        g.fillRect (x - 0.5f, traceTop + 5.0f * (float) k, 1.0f, 2.5f);
    g.setColour (lit ? juce::Colours::white : juce::Colour (0xccffffff));
    g.fillEllipse (x - 4.0f, 35.0f, 8.0f, 8.0f);
}

// E.g. a 44100 Hz sample reads "44.1 kHz", and 0.25 s reads "250 ms".
juce::String SoundCard::informationLine() const
{
    if (showingSample)
    {
        juce::String line = juce::File::createFileWithoutCheckingPath (sampleShown->path).getFileName() + "  -  "
                            + juce::String (sampleShown->sampleRate / 1000.0, 1) + " kHz  -  "
                            + juce::String (juce::roundToInt (scopeSeconds * 1000.0)) + " ms";
        if (shown.reverse)
            line << "  -  REVERSED";
        return line;
    }
    return "SYNTH  -  " + zb::typedName (sound, type).name + " CIRCUIT  -  "
           + juce::String (juce::roundToInt (circuitDecaySeconds() * 1000.0)) + " ms";
}

void SoundCard::paintInformation (juce::Graphics& g) const
{
    g.setColour (informationColour);
    g.setFont (theme::font (8.5f));
    // Drawn in the strip between the scope and the knobs.
    g.drawText (informationLine(), juce::Rectangle<float> (10.0f, 118.0f, (float) getWidth() - 20.0f, 13.0f),
                juce::Justification::centredLeft, true);
}
