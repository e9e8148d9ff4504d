/*
 * Shows one sound's strip: a dark clickable head above a two-by-two grid of Knob children, each
 * bound to a parameter whose id is built from the sound index and a suffix. Two
 * ParameterAttachments drive the strip's state. The "source" parameter swaps DECAY and the third
 * knob between the synth and sample parameters. The "type" parameter picks the third knob's label
 * and the switch handle's position. Callers push selection, drag and light state in from outside,
 * and refreshSample rebuilds the tooltip when the sound's samples change. Clicks on the head
 * either open the menu, turn the TYPE switch, or audition and select the sound.
 */
#include "widgets/VoiceStrip.h"

#include "engine/ParameterTable.h"
#include "engine/core/VoiceTypes.h"
#include "sound/SoundNaming.h"
#include "widgets/KeptPicture.h"
#include "widgets/Theme.h"

namespace
{
// The same value as theme::colours::accent, used for the selection bar, a lit name, the loaded
// badge and the hit light.
const juce::Colour accentYellow { 0xffffd21a };

// The full parameter id for a suffix of this sound, e.g. the "tune" of sound 3.
juce::String parameterOf (int sound, const char* suffix)
{
    return zb::voiceParameterId (sound, suffix);
}

// The knobs' parameters in SYNTH and in SAMPLE mode.
constexpr const char* synthDecay = "decay";
// The sample-mode twins of synthDecay and synthTone; applySource swaps each knob between its pair.
constexpr const char* sampleDecay = "sdecay";
constexpr const char* synthTone = "tone";
constexpr const char* sampleStart = "sstart";

// The switch's slot and where a press counts as a press on the switch.
const juce::Rectangle<float> switchSlot { 5.0f, 7.5f, 19.0f, 9.0f };
// The hit zone is larger than the drawn slot (x 5..24, y 7.5..16.5), so a press a little outside
// the slot still counts.
constexpr float switchLeft = 2.0f, switchRight = 27.0f, switchTop = 1.5f, switchBottom = 22.5f;
} // namespace

// The sound is clamped before any parameter id is built from it. The tone knob starts with the
// sound's default label until the attachments below correct it.
VoiceStrip::VoiceStrip (SoundView& v, int soundIndex)
    : view (v),
      sound (zb::clampSound (soundIndex)),
      tune (view.parameterState(), parameterOf (sound, "tune"), "TUNE", true),
      decay (view.parameterState(), parameterOf (sound, synthDecay), "DECAY", false),
      level (view.parameterState(), parameterOf (sound, "level"), "LEVEL", false),
      tone (view.parameterState(), parameterOf (sound, synthTone), zb::info (sound).toneLabel, false)
{
    // All four knobs are children, so clicks on them go to the knobs and never reach this strip's
    // mouseDown.
    for (auto* k : { &tune, &decay, &level, &tone })
        addAndMakeVisible (*k);

    // Eleven strips of four knobs each would double what a repaint of the front costs; kept as a
    // picture, an unchanged strip is one blit, and a turned knob or the hit light paints only its
    // own part again.
    setCachedComponentImage (new KeptPicture (*this));

    auto& state = view.parameterState();
    // Type is set up before source on purpose: applySource builds the third knob's label from the
    // current type, so the type must already hold the parameter's value. Sounds without a switch
    // keep type at 0.
    if (hasTypeSwitch (sound))
        if (auto* parameter = state.getParameter (parameterOf (sound, "type")))
        {
            // sendInitialUpdate runs the callback once with the parameter's present value, so the
            // strip matches the parameter before the user touches anything.
            typeAttachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float value) { applyType (value); });
            typeAttachment->sendInitialUpdate();
        }

    if (auto* parameter = state.getParameter (parameterOf (sound, "source")))
    {
        sourceAttachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float value) { applySource (value); });
        sourceAttachment->sendInitialUpdate();
    }
    else
    {
        // Without a source parameter applySource never runs, so the tooltip it would have set is
        // set here instead.
        setTooltip (tooltipText());
    }
}

VoiceStrip::~VoiceStrip()
{
    // The attachments call back into the knobs; they go before anything else.
    sourceAttachment.reset();
    typeAttachment.reset();
}

bool VoiceStrip::hasTypeSwitch (int s) noexcept
{
    return zb::hasVoiceType (s);
}

Knob& VoiceStrip::knob (int index) noexcept
{
    Knob* knobs[] { &tune, &decay, &level, &tone };
    // Out-of-range indices are clamped rather than rejected: -1 gives TUNE, 7 gives the third
    // knob.
    return *knobs[juce::jlimit (0, 3, index)];
}

juce::String VoiceStrip::toneLabel (int s, int t)
{
    // Only TYPE 1 and 2 of these sounds get their own labels; TYPE 0 and all other sounds fall
    // through to the sound's stock label. For example, sound RS at type 2 gives "RING", and any
    // tom at type 1 or 2 gives "SLAP".
    if (t == 1 || t == 2)
    {
        if (s == zb::RS)
            return t == 1 ? "BODY" : "RING";
        if (s == zb::CY)
            return t == 1 ? "JINGLE" : "SHAKE";
        if (s == zb::LT || s == zb::MT || s == zb::HT)
            return "SLAP";
    }
    return zb::info (s).toneLabel;
}

//==============================================================================
void VoiceStrip::applySource (float value)
{
    // Any value above 0.5 counts as SAMPLE, so a two-state source parameter reads 0 as SYNTH and 1
    // as SAMPLE.
    sampleMode = value > 0.5f;
    auto& state = view.parameterState();
    // Both knobs are re-attached, so the same on-screen knob now reads and writes a different
    // parameter, and each keeps its own value per mode.
    decay.attachTo (state, parameterOf (sound, sampleMode ? sampleDecay : synthDecay));
    tone.attachTo (state, parameterOf (sound, sampleMode ? sampleStart : synthTone));
    tone.setLabel (sampleMode ? juce::String ("START") : toneLabel (sound, type));
    setTooltip (tooltipText());
    // Only the head is repainted here, since the badge and the name's room both live in it.
    repaint (0, 0, getWidth(), headHeight);
}

void VoiceStrip::applyType (float value)
{
    // Rounded and clamped, so a stray value such as 2.6 still gives a valid TYPE of 2.
    type = juce::jlimit (0, 2, juce::roundToInt (value));
    // In SAMPLE mode the third knob stays labelled START whatever the TYPE.
    if (! sampleMode)
        tone.setLabel (toneLabel (sound, type));
    // The whole strip is repainted because both the switch handle in the head and the tone knob's
    // label can change.
    repaint();
}

void VoiceStrip::setSelected (bool shouldBeSelected)
{
    // The strip is kept as a cached picture, so a repeated call with the same value skips an
    // invalidating repaint.
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    // A full repaint is needed because the selection changes both the name's colour and the bar
    // drawn below the head.
    repaint();
}

void VoiceStrip::setDropTarget (bool isUnderADrag)
{
    if (dropTarget == isUnderADrag)
        return;
    dropTarget = isUnderADrag;
    repaint();
}

void VoiceStrip::refreshSample()
{
    // Called on every change of the machine; the tooltip names each sample and the mode, so an
    // unchanged tooltip means an unchanged head and the knobs need not be painted again.
    const auto text = tooltipText();
    if (text == getTooltip())
        return;
    setTooltip (text);
    repaint (0, 0, getWidth(), headHeight);
}

juce::String VoiceStrip::tooltipText() const
{
    // Appended when samples are present but SOURCE is SYNTH, so the user learns why the samples
    // are not heard.
    const juce::String synthNote = sampleMode ? juce::String() : juce::String ("  (SOURCE is SYNTH)");
    const juce::String longName = zb::info (sound).name;
    juce::String text;

    if (hasTypeSwitch (sound))
    {
        juce::StringArray entries;
        // Each of the three TYPEs can hold its own sample; only those with a file are listed, e.g.
        // "Samples: TYPE-A: kick.wav".
        for (int t = 0; t < 3; ++t)
            if (const auto file = view.sampleFileName (sound, t); file.isNotEmpty())
                entries.add (zb::typedName (sound, t).name + ": " + file);

        text = "The switch on the left (or right-click the name): " + zb::typeNames (sound).joinIntoString (" / ")
               + " as on the 808.";
        // The drop hint is used only when no TYPE holds a sample at all.
        text += entries.isEmpty() ? juce::String (" Drop a sample here to play it instead.")
                                  : "  Samples: " + entries.joinIntoString (", ") + synthNote;
    }
    else if (const auto file = view.sampleFileName (sound, type); file.isNotEmpty())
    {
        // For sounds without a switch, type stays 0, so this looks up the sample for TYPE 0.
        text = longName + ": " + file + synthNote;
    }
    else
    {
        text = "Drop a sample here to play it on the " + longName.toLowerCase();
    }
    return "Right-click the name to rename it. " + text;
}

//==============================================================================
juce::Rectangle<int> VoiceStrip::nameArea() const noexcept
{
    // Sounds with a switch keep the name editor clear of the switch on the left and of the lamp on
    // the right, by the same amount.
    const int inset = hasTypeSwitch (sound) ? 24 : 4;
    // The height is capped by the head. For example, a strip 80 wide with a switch gives {24, 2,
    // 32, 20}; jmax keeps tiny strips from producing negative sizes.
    return { inset, 2, juce::jmax (getWidth() - 2 * inset, 0), juce::jmax (juce::jmin (getHeight(), headHeight) - 4, 0) };
}

void VoiceStrip::resized()
{
    const int half = getWidth() / 2;
    // The knobs share what is left below headBand in two equal rows. For example, a strip 80 x 130
    // gives knobs of 40 x 50 at y 30 and y 80.
    const int row = juce::jmax (getHeight() - headBand, 0) / 2;
    tune.setBounds (0, headBand, half, row);
    decay.setBounds (half, headBand, half, row);
    level.setBounds (0, headBand + row, half, row);
    tone.setBounds (half, headBand + row, half, row);
}

void VoiceStrip::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    // Only presses inside the head count. The band between headHeight and headBand, and anything
    // outside, is ignored.
    if (p.x < 0.0f || p.x >= (float) getWidth() || p.y < 0.0f || p.y >= (float) juce::jmin (getHeight(), headHeight))
        return;

    // The menu is checked first, so a right-click anywhere on the head, the switch included, opens
    // the menu.
    if (e.mods.isPopupMenu())
    {
        if (onMenu != nullptr)
            onMenu (sound, *this, nameArea());
        return;
    }

    // The switch turns the TYPE round and plays it; the selection stays where it is.
    if (typeAttachment != nullptr && p.x >= switchLeft && p.x < switchRight && p.y >= switchTop && p.y < switchBottom)
    {
        // The TYPE cycles 0 → 1 → 2 → 0 as one complete gesture. The new value comes back through
        // applyType by way of the attachment.
        typeAttachment->setValueAsCompleteGesture ((float) ((type + 1) % 3));
        view.audition (sound);
        return;
    }

    // A plain head click always plays the sound, even when no onSelect is set.
    view.audition (sound);
    if (onSelect != nullptr)
        onSelect (sound);
}

//==============================================================================
void VoiceStrip::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    // Inset by half a pixel so the 1.2-pixel rim sits on the pixel grid instead of being clipped
    // at the edges.
    const juce::Rectangle<float> head (0.5f, 0.5f, w - 1.0f, (float) headHeight - 1.0f);

    // The recessed head: a soft dark rim, the glass, a faint lower lip of light.
    g.setColour (juce::Colour (0x40000000));
    g.drawRoundedRectangle (head, 4.0f, 1.2f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2a2a2e), head.getY(), juce::Colour (0xff0b0b0c),
                                                       head.getBottom()));
    g.fillRoundedRectangle (head, 4.0f);
    g.setColour (juce::Colour (0x24ffffff));
    g.fillRect (head.getX() + 4.0f, head.getBottom() + 0.25f, head.getWidth() - 8.0f, 0.5f);

    paintName (g);
    if (hasTypeSwitch (sound))
        paintTypeSwitch (g);
    paintLight (g);

    if (selected)
    {
        g.setColour (accentYellow);
        // The selection bar sits 2 pixels under the head, in the gap before the knobs start at
        // headBand.
        g.fillRect (10.0f, (float) headHeight + 2.0f, w - 20.0f, 2.0f);
    }

    if (sampleMode)
    {
        // The badge shows whether the current TYPE has a sample: yellow when one is loaded, grey
        // when SAMPLE mode has nothing to play.
        const bool loaded = view.sampleFileName (sound, type).isNotEmpty();
        // The 12-pixel badge ends at w - 18, just left of the lamp that starts at w - 14, and is
        // centred on the head's height.
        const auto badge = juce::Rectangle<float> (12.0f, 12.0f).withPosition (w - 30.0f, (float) headHeight / 2.0f - 6.0f);
        g.setColour (loaded ? accentYellow : juce::Colour (0xff8a8a8f));
        g.fillRoundedRectangle (badge, 2.5f);
        g.setColour (theme::colours::ink);
        g.setFont (theme::font (8.5f));
        g.drawText ("S", badge.translated (0.0f, 0.5f), juce::Justification::centred, false);
    }

    if (dropTarget)
    {
        g.setColour (accentYellow);
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 6.0f, 2.5f);
    }

    // A fine engraved line closes the strip off from the lanes below.
    g.setColour (juce::Colour (0xffc8c7c2));
    // Inset by 10 on each side, like the selection bar.
    g.fillRect (10.0f, (float) getHeight() - 1.0f, w - 20.0f, 1.0f);
}

void VoiceStrip::paintName (juce::Graphics& g) const
{
    // In SAMPLE mode the badge takes the head's right end, so the name keeps clear of it.
    const float left = hasTypeSwitch (sound) ? 31.0f : 6.0f;
    // The right margin clears the lamp, plus the badge in SAMPLE mode. For example, at width 80
    // with a switch, SAMPLE mode leaves 80 - 31 - 32 = 17 pixels for the name.
    const float right = sampleMode ? 32.0f : 16.0f;
    const juce::Rectangle<float> area (left, 0.0f, juce::jmax (0.0f, (float) getWidth() - left - right), (float) headHeight);
    const auto name = view.soundName (sound, false);

    auto font = theme::font (8.0f);
    // The largest size whose width fits wins. If none fits, 8.0 is used and drawText shortens the
    // name with an ellipsis.
    for (const float size : { 10.5f, 10.0f, 9.5f, 9.0f, 8.5f })
        if (const auto candidate = theme::font (size); candidate.getStringWidthFloat (name) <= area.getWidth())
        {
            font = candidate;
            break;
        }

    g.setColour (selected ? accentYellow : theme::colours::paper);
    g.setFont (font);
    g.drawText (name, area.translated (0.0f, 0.5f), juce::Justification::centred, true);
}

void VoiceStrip::paintTypeSwitch (juce::Graphics& g) const
{
    g.setColour (juce::Colour (0x1fffffff));
    g.drawRoundedRectangle (switchSlot.translated (0.0f, 0.6f), 2.0f, 0.6f);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (switchSlot, 2.0f);

    // The 7-pixel handle steps 5 pixels per TYPE: x 6, 11, 16. At TYPE 2 it spans 16..23 and so
    // stays inside the slot's 5..24.
    const juce::Rectangle<float> handle (6.0f + 5.0f * (float) type, 8.5f, 7.0f, 7.0f);
    // TYPE 0 shows a grey handle; TYPE 1 and 2 show a yellow one.
    const bool lit = type > 0;
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (lit ? 0xffffd21au : 0xffe9e9e5u), handle.getY(),
                                                       juce::Colour (lit ? 0xffb89400u : 0xff8f8f8bu), handle.getBottom()));
    g.fillRoundedRectangle (handle, 1.5f);
    g.setColour (juce::Colour (0x73000000));
    g.drawRoundedRectangle (handle, 1.5f, 0.8f);
}

void VoiceStrip::paintLight (juce::Graphics& g) const
{
    const juce::Rectangle<float> lamp ((float) getWidth() - 14.0f, (float) headHeight / 2.0f - 3.5f, 7.0f, 7.0f);
    g.setColour (juce::Colour (0xff222226));
    g.fillEllipse (lamp);
    // Levels of 0.01 and below leave only the dark lamp. Above that, a halo 3 pixels wider glows
    // at 30 % of the level, under a core drawn at the full level.
    if (lightLevel > 0.01f)
    {
        g.setColour (accentYellow.withAlpha (0.3f * lightLevel));
        g.fillEllipse (lamp.expanded (3.0f));
        g.setColour (accentYellow.withAlpha (lightLevel));
        g.fillEllipse (lamp);
    }
}
