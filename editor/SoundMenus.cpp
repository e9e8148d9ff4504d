/*
 * Builds the sound menu and the output menu with ticks taken from the processor's current values:
 * the current type, each sound's own output, and the MIDI out mode. It also applies a picked item
 * ID back to the processor. The apply functions map the item ID ranges from the header onto
 * setVoiceKind, setCustomName, setOwnOutput or the "midi_out" parameter.
 */
#include "editor/SoundMenus.h"

#include "engine/core/VoiceTypes.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "sound/SoundNaming.h"
#include "widgets/Wording.h"

namespace soundmenus
{
namespace
{
float valueOf (const ZumbrelProcessor& processor, const juce::String& id)
{
    const auto* value = processor.parameters.getRawParameterValue (id);
    // A missing parameter reads as 0, so an unknown ID shows as off or mode 0.
    return value != nullptr ? value->load() : 0.0f;
}

bool hasOwnOutput (const ZumbrelProcessor& processor, int sound)
{
    // Treated as a switch: any value above 0.5 counts as on.
    return valueOf (processor, ZumbrelProcessor::voiceParameter (sound, "out")) > 0.5f;
}

// Rounded to the nearest whole mode: 0 or below is off, 1 is MIDI with sound, and 2 or more is
// MIDI only, matching the ticks in outputMenu.
int midiOutMode (const ZumbrelProcessor& processor) { return juce::roundToInt (valueOf (processor, "midi_out")); }

juce::String inTheHost() { return juce::String ("In ") + wording::host + ": "; }
} // namespace

juce::PopupMenu soundMenu (const ZumbrelProcessor& processor, int sound)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (processor.getSoundName (sound, false));

    const int type = processor.currentType (sound);
    if (zb::hasVoiceType (sound))
    {
        const auto names = zb::typeNames (sound);
        // Item IDs are the type index plus 1, because a popup menu reports 0 when it is dismissed.
        for (int i = 0; i < names.size(); ++i)
            menu.addItem (i + 1, zb::typedName (sound, i).name, true, i == type);
        menu.addSeparator();
    }

    menu.addItem (renameItem, "Rename...");
    // The custom name is looked up under a key made from both the sound and its current type, so
    // "Reset name" is enabled only for the type being shown.
    const auto customName = processor.parameters.state[juce::Identifier (ZumbrelProcessor::nameKey (sound, type))].toString();
    menu.addItem (resetNameItem, "Reset name", customName.isNotEmpty());

    menu.addSeparator();
    menu.addItem (ownOutputItem, "Its own output in " + juce::String (wording::host) + " (" + ZumbrelProcessor::outputName (sound) + ")",
                  true, hasOwnOutput (processor, sound));
    return menu;
}

bool applySoundItem (ZumbrelProcessor& processor, int sound, int item)
{
    // IDs 1..3 map back to types 0..2; for example, ID 2 selects type 1.
    if (item >= 1 && item <= 3)
        processor.setVoiceKind (sound, item - 1);
    else if (item == renameItem)
        return true;
    else if (item == resetNameItem)
        processor.setCustomName (sound, {});
    else if (item == ownOutputItem)
        processor.setOwnOutput (sound, sound >= zb::numSounds || ! hasOwnOutput (processor, sound));
    return false;
}

juce::PopupMenu outputMenu (const ZumbrelProcessor& processor)
{
    const int mode = midiOutMode (processor);
    juce::PopupMenu menu;
    menu.addSectionHeader ("MIDI OUT: the pattern as MIDI notes (General MIDI drum notes)");
    menu.addItem (midiOffItem, "Off", true, mode < 1);
    menu.addItem (midiWithSoundItem, "MIDI and Zumbrel's sound", true, mode == 1);
    menu.addItem (midiOnlyItem, "MIDI only (Zumbrel stays quiet)", true, mode > 1);
    // Disabled lines of guidance; their negative IDs cannot be picked and fall outside every range
    // in applyOutputItem.
    menu.addItem (-1, inTheHost() + "a MIDI track with MIDI From = this track / Zumbrel", false);

    menu.addSectionHeader (juce::String ("OUTPUTS IN ") + juce::String (wording::host).toUpperCase());
    menu.addItem (allInMixItem, "Every sound in the main mix");
    menu.addItem (allOwnItem, "Every sound on its own output");
    juce::PopupMenu own;
    for (int i = 0; i < zb::numSounds; ++i)
        own.addItem (firstSoundItem + i, ZumbrelProcessor::outputName (i), true, hasOwnOutput (processor, i));
    menu.addSubMenu ("On its own output", own);
    menu.addItem (-2, inTheHost() + "an audio track with Audio From = this track / the sound's name", false);
    return menu;
}

void applyOutputItem (ZumbrelProcessor& processor, int item)
{
    if (item >= midiOffItem && item <= midiOnlyItem)
    {
        if (auto* midi = processor.parameters.getParameter ("midi_out"))
            midi->setValueNotifyingHost (midi->convertTo0to1 ((float) (item - midiOffItem)));
        // A change message is broadcast to the processor's listeners after the parameter is set.
        processor.sendChangeMessage();
    }
    else if (item == allInMixItem || item == allOwnItem)
    {
        for (int i = 0; i < zb::numSounds; ++i)
            processor.setOwnOutput (i, item == allOwnItem);
    }
    else if (item >= firstSoundItem && item < firstSoundItem + zb::numSounds)
    {
        // IDs from firstSoundItem map to sounds from 0 upward; for example, 23 toggles sound 3.
        const int sound = item - firstSoundItem;
        processor.setOwnOutput (sound, ! hasOwnOutput (processor, sound));
    }
}
} // namespace soundmenus
