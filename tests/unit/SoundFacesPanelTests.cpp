// The sound faces on the real panel over a real processor: selecting a sound through its strip and
// lane name, the sound and output menus, renaming, files dropped from the desktop, the step card,
// the hit lights, and the front with all of them as a picture.

#include "KitScratch.h"
#include "MessageLoop.h"
#include "PictureTesting.h"
#include "SampleFiles.h"
#include "SyntheticMouse.h"
#include "WidgetTesting.h"

#include "editor/MainPanel.h"
#include "editor/PanelLayout.h"
#include "editor/SampleDrops.h"
#include "editor/SoundMenus.h"
#include "engine/plugin/ZumbrelProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct Panel
{
    // The processor is declared before the panel, so it is built first and destroyed last; the
    // panel is built over a processor that already exists and goes away while that processor still
    // lives.
    Panel() { panel = std::make_unique<MainPanel> (processor); }

    // Finds a face by its component ID among the panel's direct children, since findChildWithID
    // does not search deeper, and casts it to the face's class; an ID that is missing or names
    // another class is reported with the ID as the message.
    template <typename Control = juce::Component>
    Control& child (const juce::String& id)
    {
        auto* c = dynamic_cast<Control*> (panel->findChildWithID (id));
        EXPECT_NE (c, nullptr) << id;
        return *c;
    }

    VoiceStrip& strip (int sound) { return child<VoiceStrip> ("strip." + juce::String (sound)); }
    LaneName& laneName (int sound) { return child<LaneName> ("laneName." + juce::String (sound)); }
    StepCard& card() { return child<StepCard> ("stepCard"); }
    juce::TextEditor& nameEditor() { return child<juce::TextEditor> ("nameEditor"); }
    StepGrid& grid() { return child<StepGrid> ("grid"); }

    // Calls the panel's timer callback directly, so each call is one frame of the panel's updates
    // with no waiting on a real timer; the hit lights below change by one step per call.
    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            panel->timerCallback();
    }

    // Reads the parameter's raw, unnormalised value, so a switch set to its second place reads
    // 1.0, unlike getValue, which gives the normalised 0 to 1.
    float value (const juce::String& id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    // The step details and velocities are read from the first pattern slot, the one the grid edits
    // in these tests; lane and step index that slot's lanes and steps.
    const zb::Step& detail (int lane, int step) const { return processor.patterns().slots()[0].lanes[(size_t) lane].steps[(size_t) step]; }
    int velocity (int lane, int step) const { return processor.patterns().slots()[0].lanes[(size_t) lane].velocity[(size_t) step]; }

    // A Ctrl-click (Cmd on a Mac) on a key of the grid.
    void settingsClick (int lane, int step)
    {
        // keyBounds is in the grid's own coordinates, which is what the click into the grid needs;
        // the step card test adds the grid's position to reach panel coordinates.
        const auto key = StepGrid::keyBounds (lane, step).toFloat().getCentre();
        widgettest::click (grid(), key.x, key.y, widgettest::command);
    }

    ZumbrelProcessor processor;
    std::unique_ptr<MainPanel> panel;
};

// The menu's items by id: text, enabled, ticked.
struct Item
{
    // enabled and ticked default to false, so looking up an ID that no item carries through
    // operator[] reads as a disabled, unticked item.
    juce::String text;
    bool enabled = false, ticked = false;
};

// The iterator also walks submenus, so items inside them are listed too; IDs of 0, which
// separators and headers carry, are skipped, and if two items share an ID the later one wins.
std::map<int, Item> itemsOf (const juce::PopupMenu& menu)
{
    std::map<int, Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.itemID != 0)
            items[item.itemID] = { item.text, item.isEnabled, item.isTicked };
    }
    return items;
}

// Drops arrive as full path names, so the files are turned into that form before they reach the
// panel's drag methods or drops::accepts.
juce::StringArray paths (std::initializer_list<juce::File> files)
{
    juce::StringArray list;
    for (const auto& f : files)
        list.add (f.getFullPathName());
    return list;
}

juce::Point<int> centreOf (const juce::Rectangle<int>& r) { return r.getCentre(); }
} // namespace

TEST (SoundFaces, AStripOrALaneNameSelectsItsSoundForTheSoundSection)
{
    Panel f;
    auto& panel = *f.panel;

    // The click at 60, 12 is in the strip's own coordinates.
    widgettest::click (f.strip (3), 60, 12);
    EXPECT_EQ (panel.getSelectedVoice(), 3);
    EXPECT_EQ (f.processor.auditionRequest.load(), 3) << "the click plays the sound";
    // The cutoff knob is a face of the panel itself, not of a strip, so its parameter shows which
    // sound the sound section is bound to.
    auto& cutoff = f.child<Knob> ("knob.cutoff").getSlider();
    // The change is sent synchronously, so the parameter has the knob's minimum before the next
    // line reads it.
    cutoff.setValue (cutoff.getMinimum(), juce::sendNotificationSync);
    // A normalised value of 0 on "mt_cutoff" shows that the knob acts on the mid tom's parameter,
    // the sound selected by clicking strip 3.
    EXPECT_EQ (f.processor.parameters.getParameter ("mt_cutoff")->getValue(), 0.0f) << "the sound section edits the mid tom";
    EXPECT_EQ (panel.soundPlateTitle(), "VOICE  /  MID TOM");

    widgettest::click (f.laneName (7), 10, 10);
    EXPECT_EQ (panel.getSelectedVoice(), 7);
    EXPECT_EQ (f.processor.auditionRequest.load(), 7);
    EXPECT_EQ (panel.soundPlateTitle(), "VOICE  /  CLOSED HAT");
    // Exactly one strip and one lane name may show as selected, the ones for sound 7.
    for (int s = 0; s < zb::numSounds; ++s)
    {
        EXPECT_EQ (f.strip (s).isSelected(), s == 7) << s;
        EXPECT_EQ (f.laneName (s).isSelected(), s == 7) << s;
    }
    EXPECT_EQ (f.grid().selectedLane, 7);
    // The selection is also written to the value tree state, so it is kept with the rest of the
    // state.
    EXPECT_EQ ((int) f.processor.parameters.state["selectedVoice"], 7);
}

TEST (SoundFaces, ARenameIsKeptWithTheStateAndEscapeKeepsTheOldName)
{
    Panel f;
    auto& panel = *f.panel;
    auto& editor = f.nameEditor();
    // The editor posts its Return and Escape to itself; they arrive with the message loop.
    const auto press = [&editor] (int key) {
        editor.keyPressed (juce::KeyPress (key));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };
    const int enter = juce::KeyPress::returnKey, escape = juce::KeyPress::escapeKey;

    // For the rename item, applySoundItem returns true without renaming; opening the editor is
    // left to the panel.
    EXPECT_TRUE (soundmenus::applySoundItem (f.processor, 2, soundmenus::renameItem)) << "the menu asks for the editor";
    // The name area is given in the strip's coordinates, and the panel converts it to its own.
    panel.startRename (2, f.strip (2), f.strip (2).nameArea());
    EXPECT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getText(), "LOW TOM");
    const auto name = panel.getLocalArea (&f.strip (2), f.strip (2).nameArea());
    // The editor sits 2 px beyond the name on the left and right and 1 px above and below; a name
    // at x 10, width 50 gives an editor at x 8, width 54.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (name.getX() - 2, name.getY() - 1, name.getWidth() + 4, name.getHeight() + 2))
        << "laid over the name";

    editor.selectAll();
    editor.insertTextAtCaret ("Floor tom of the back room, the big one");
    // The typed sentence has 39 characters, and the editor keeps only the first 24.
    EXPECT_EQ (editor.getText().length(), 24) << "at most 24 characters";
    editor.selectAll();
    editor.insertTextAtCaret ("Floor");
    press (enter);
    EXPECT_FALSE (editor.isVisible());
    // The name is stored in capitals; the short form asked for with true is "FLOO" here, the first
    // four letters.
    EXPECT_EQ (f.processor.getSoundName (2, false), "FLOOR");
    EXPECT_EQ (f.processor.getSoundName (2, true), "FLOO");

    // A rename can also start from the lane name, with the whole lane name as the area.
    panel.startRename (2, f.laneName (2), f.laneName (2).getLocalBounds());
    editor.selectAll();
    editor.insertTextAtCaret ("Something else");
    press (escape);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (f.processor.getSoundName (2, false), "FLOOR") << "escape leaves the old name";

    // A second rename while one is open keeps the first.
    panel.startRename (0, f.strip (0), f.strip (0).nameArea());
    editor.selectAll();
    editor.insertTextAtCaret ("Sub");
    // Opening a second rename commits the text of the first, so sound 0 becomes "SUB" and the
    // editor moves to sound 1.
    panel.startRename (1, f.strip (1), f.strip (1).nameArea());
    EXPECT_EQ (f.processor.getSoundName (0, false), "SUB");
    EXPECT_EQ (panel.getRenamedSound(), 1);
    // Escape closes the editor on sound 1, which keeps its default name.
    press (escape);

    // An overlay that takes the front keeps what was typed.
    panel.startRename (3, f.strip (3), f.strip (3).nameArea());
    editor.selectAll();
    editor.insertTextAtCaret ("Mid");
    // frontTakenOver hides the editor but commits its text first.
    panel.frontTakenOver();
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (f.processor.getSoundName (3, false), "MID");

    // The names must survive a save and load into a fresh processor: the two committed names come
    // back, and sound 1, which was left with Escape, keeps "SNARE".
    juce::MemoryBlock state;
    f.processor.getStateInformation (state);
    ZumbrelProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (reopened.getSoundName (2, false), "FLOOR");
    EXPECT_EQ (reopened.getSoundName (0, false), "SUB");
    EXPECT_EQ (reopened.getSoundName (1, false), "SNARE");
}

TEST (SoundFaces, SoundMenuTurnsTheTypeResetsTheNameAndRoutesTheSound)
{
    Panel f;
    auto& p = f.processor;

    // For the low tom the first three item IDs are its types, and the current type is the ticked
    // one.
    auto items = itemsOf (soundmenus::soundMenu (p, 2));
    EXPECT_EQ (items[1].text, "LOW TOM");
    EXPECT_EQ (items[2].text, "LOW CONGA");
    EXPECT_EQ (items[3].text, "LOW BONGO");
    EXPECT_TRUE (items[1].ticked);
    EXPECT_FALSE (items[soundmenus::resetNameItem].enabled) << "no name of its own yet";
    // The own output item carries the sound's name in title case, not capitals.
    EXPECT_EQ (items[soundmenus::ownOutputItem].text, "Its own output in your host (Low Tom)");
    // count is used so that looking up item 1 does not add it to the map.
    EXPECT_EQ (itemsOf (soundmenus::soundMenu (p, 0)).count (1), 0u) << "a sound without a switch has no TYPEs";

    // Choosing type item 2 sets "lt_type" to 1, since the item IDs start at 1 and the switch's
    // values at 0.
    soundmenus::applySoundItem (p, 2, 2);
    EXPECT_EQ (f.value ("lt_type"), 1.0f);
    EXPECT_TRUE (itemsOf (soundmenus::soundMenu (p, 2))[2].ticked);

    p.setCustomName (2, "Conga one");
    EXPECT_TRUE (itemsOf (soundmenus::soundMenu (p, 2))[soundmenus::resetNameItem].enabled);
    soundmenus::applySoundItem (p, 2, soundmenus::resetNameItem);
    // Resetting the name falls back to the name of the current type, which after the switch to
    // item 2 is the conga.
    EXPECT_EQ (p.getSoundName (2, false), "LOW CONGA");

    // The own output item toggles: the first call sets "lt_out" to 1 and marks the lane name, the
    // second sets it back to 0.
    soundmenus::applySoundItem (p, 2, soundmenus::ownOutputItem);
    EXPECT_EQ (f.value ("lt_out"), 1.0f);
    EXPECT_TRUE (f.laneName (2).hasOwnOutput());
    EXPECT_TRUE (itemsOf (soundmenus::soundMenu (p, 2))[soundmenus::ownOutputItem].ticked);
    soundmenus::applySoundItem (p, 2, soundmenus::ownOutputItem);
    EXPECT_EQ (f.value ("lt_out"), 0.0f);
}

TEST (SoundFaces, OutputMenuSetsMidiOutAndEverySoundsOutput)
{
    Panel f;
    auto& p = f.processor;
    auto& outputs = f.child<juce::Button> ("outputs");

    soundmenus::applyOutputItem (p, soundmenus::midiOnlyItem);
    // MIDI only puts the "midi_out" switch at its third value, 2.
    EXPECT_EQ (f.value ("midi_out"), 2.0f);
    auto items = itemsOf (soundmenus::outputMenu (p));
    EXPECT_TRUE (items[soundmenus::midiOnlyItem].ticked);
    EXPECT_FALSE (items[soundmenus::midiOffItem].ticked);
    EXPECT_FALSE (items[-1].enabled) << "the hint is no item";
    // The outputs button only follows the processor's state once the pending messages are
    // dispatched, which is why each check on it comes after a dispatch.
    p.dispatchPendingMessages();
    EXPECT_TRUE (outputs.getToggleState());

    soundmenus::applyOutputItem (p, soundmenus::midiOffItem);
    // Turning MIDI OUT off first leaves the button lit only through the per-sound outputs.
    soundmenus::applyOutputItem (p, soundmenus::allOwnItem);
    for (int s = 0; s < zb::numSounds; ++s)
        EXPECT_EQ (f.value (ZumbrelProcessor::voiceParameter (s, "out")), 1.0f) << s;
    // firstSoundItem + 4 toggles sound 4, the hi tom, so after all sounds were given their own
    // output this one goes back to the mix.
    soundmenus::applyOutputItem (p, soundmenus::firstSoundItem + 4);
    EXPECT_EQ (f.value ("ht_out"), 0.0f);
    EXPECT_FALSE (itemsOf (soundmenus::outputMenu (p))[soundmenus::firstSoundItem + 4].ticked);
    p.dispatchPendingMessages();
    EXPECT_TRUE (outputs.getToggleState());

    soundmenus::applyOutputItem (p, soundmenus::allInMixItem);
    // IDs 0 and 99 name no item; the check below still needs every sound in the mix and MIDI OUT
    // off.
    soundmenus::applyOutputItem (p, 0);
    soundmenus::applyOutputItem (p, 99);
    p.dispatchPendingMessages();
    EXPECT_FALSE (outputs.getToggleState()) << "nothing on an output of its own, MIDI OUT off";
}

//==============================================================================
using SoundDrops = KitScratch;

TEST_F (SoundDrops, AnAudioFileLoadsOntoTheSoundItIsDroppedOn)
{
    SampleFolder files;
    juce::FlacAudioFormat flac;
    const auto wav = writeWav (files.file ("Thing.wav"));
    const auto mp3 = files.file ("Thing.mp3");
    // The MP3 is copied from the test data folder, while the other formats are written here.
    juce::File (ZUMBREL_TEST_DATA_DIR).getChildFile ("tone-440-44k1-vbr.mp3").copyFileTo (mp3);
    // 4000 mono 16-bit samples alternating between +0.5 and −0.5, so the file holds audible audio;
    // an all-zero file counts as unreadable below.
    const auto flacFile = files.write (flac, "Thing.flac", 44100.0, 1, 16, 4000, [] (int, int i) { return i % 2 ? 0.5f : -0.5f; });
    const auto clap = writeWav (files.file ("Clap 2.wav"));

    struct Case
    {
        const char* where;
        juce::File file;
        juce::Point<int> at;
        int sound;
    };
    // Each case drops one file at one point: on a strip, on a lane name, on a grid row found from
    // laneTop, or on a point beside all of them, where a file named after a sound ("Clap 2" for
    // sound 6) goes to that sound and any other file goes to the selected sound.
    const Case cases[] {
        { "a WAV on the hi tom's strip", wav, centreOf (layout::voiceStrip (4)), 4 },
        { "an MP3 on the open hat's lane name", mp3, centreOf (layout::laneName (8)), 8 },
        { "a FLAC on the rim shot's row of the grid", flacFile, { 700, layout::laneTop (5) + 10 }, 5 },
        { "a named file beside everything", clap, { 700, 720 }, 6 },
        { "an unnamed file beside everything: the selected sound", wav, { 700, 720 }, 9 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        Panel f;
        // Sound 9 is selected first, so the case of the unnamed file has a known target.
        f.panel->selectVoice (9);
        EXPECT_TRUE (f.panel->isInterestedInFileDrag (paths ({ c.file })));
        f.panel->filesDropped (paths ({ c.file }), c.at.x, c.at.y);

        // The sample is looked up under the sound's current type, so a drop must land on the place
        // of the type that plays.
        EXPECT_EQ (samplePath (f.processor, c.sound, f.processor.currentType (c.sound)), c.file.getFullPathName());
        EXPECT_EQ (f.value (ZumbrelProcessor::voiceParameter (c.sound, "source")), 1.0f) << "it plays the sample";
        EXPECT_EQ (f.panel->getSelectedVoice(), c.sound);
        // The status reads the file name in capitals, then " ON THE " and the sound's name from
        // zb::info.
        EXPECT_EQ (f.panel->getStatusText(), c.file.getFileName().toUpperCase() + " ON THE " + zb::info (c.sound).name);
    }

    // A conga dropped on a tom goes on the tom's conga place and turns the switch to it.
    Panel f;
    const auto conga = writeWav (files.file ("Conga Lo.wav"));
    // A file whose name names another type of the sound under the point goes on that type's place
    // (type 1 for the conga of sound 2) and turns the switch to it, so the name follows the type.
    f.panel->filesDropped (paths ({ conga }), centreOf (layout::voiceStrip (2)).x, centreOf (layout::voiceStrip (2)).y);
    EXPECT_EQ (samplePath (f.processor, 2, 1), conga.getFullPathName());
    EXPECT_EQ (f.processor.currentType (2), 1);
    EXPECT_EQ (f.processor.getSoundName (2, false), "LOW CONGA");
}

TEST_F (SoundDrops, AFileThatIsNoAudioLeavesTheSoundAsItWas)
{
    SampleFolder files;
    // Each of the four files named below must be refused with the state unchanged: a WAV with a
    // bare header, a WAV of 2000 zero samples, an MP3 with text in place of frames, and a cut-off
    // FLAC.
    const auto broken = writeText (files.file ("Kick.wav"), "RIFF and then nothing a reader wants");
    juce::WavAudioFormat wav;
    const auto silent = files.write (wav, "Snare.wav", 44100.0, 1, 16, 2000, [] (int, int) { return 0.0f; });
    const auto noMp3 = writeText (files.file ("Kick.mp3"), "ID3 and then text where the frames should be");
    // A FLAC cut off after its header: the reader opens it and finds no audio.
    juce::FlacAudioFormat flac;
    const auto whole = files.write (flac, "Whole.flac", 44100.0, 1, 16, 4000, [] (int, int i) { return i % 2 ? 0.5f : -0.5f; });
    juce::MemoryBlock head;
    whole.loadFileAsData (head);
    const auto cutFlac = files.file ("Kick.flac");
    // Only the first 60 bytes are kept, or the whole file if it is shorter.
    cutFlac.replaceWithData (head.getData(), juce::jmin ((size_t) 60, head.getSize()));
    for (const auto& file : { broken, silent, noMp3, cutFlac })
    {
        Panel f;
        // A custom name gives the state something of its own, so a drop that reset the sound would
        // show up in the comparison.
        f.processor.setCustomName (0, "Mine");
        const auto before = stateOf (f.processor);
        f.panel->filesDropped (paths ({ file }), centreOf (layout::voiceStrip (0)).x, centreOf (layout::voiceStrip (0)).y);
        EXPECT_EQ (f.panel->getStatusText(), "COULDN'T READ " + file.getFileName().toUpperCase());
        // stateOf is compared whole, so nothing may change: no sample, no switch, no name.
        EXPECT_EQ (stateOf (f.processor), before) << file.getFileName();
        EXPECT_EQ (f.processor.getSoundName (0, false), "MINE");
    }

    EXPECT_FALSE (drops::accepts (paths ({ writeText (files.file ("notes.txt"), "x") })));
    // drops::accepts is false for a text file, for an empty list, and for a path that names no
    // file.
    EXPECT_FALSE (drops::accepts ({}));
    EXPECT_FALSE (drops::accepts (paths ({ files.file ("gone.wav") })));
}

TEST_F (SoundDrops, AFolderLoadsAsASampleKitAndNamesThePreset)
{
    // This folder lies outside the kits folder; readme.txt is there to show that files which are
    // not audio are skipped, leaving two sounds.
    const auto elsewhere = root.getChildFile ("Elsewhere").getChildFile ("Deep Kit");
    writeWav (elsewhere.getChildFile ("Kick.wav"));
    writeWav (elsewhere.getChildFile ("Closed Hat.wav"));
    writeText (elsewhere.getChildFile ("readme.txt"), "x");
    const auto listed = zb::kitsFolder().getChildFile ("Garage");
    writeWav (listed.getChildFile ("Snare.wav"));

    Panel f;
    EXPECT_TRUE (f.panel->isInterestedInFileDrag (paths ({ elsewhere })));
    // A folder loads as a kit wherever it is dropped; 700, 720 is the point beside all the faces.
    f.panel->filesDropped (paths ({ elsewhere }), 700, 720);
    EXPECT_EQ (f.panel->getStatusText(), "DEEP KIT: 2 SOUNDS FROM SAMPLES");
    EXPECT_EQ (samplePath (f.processor, zb::BD, 0), elsewhere.getChildFile ("Kick.wav").getFullPathName());
    EXPECT_EQ (samplePath (f.processor, zb::CH, 0), elsewhere.getChildFile ("Closed Hat.wav").getFullPathName());
    // A folder outside the kits folder is keyed by its full path, while a folder inside it is
    // keyed by its name, as "kit:Garage" shows below.
    EXPECT_EQ (f.processor.getPresetKey(), "folder:" + elsewhere.getFullPathName());
    EXPECT_EQ (f.processor.parameters.state["presetCategory"].toString(), "SAMPLE KITS");

    // Dropping the listed folder on a strip still loads it as a whole kit rather than onto the
    // strip's sound.
    f.panel->filesDropped (paths ({ listed }), centreOf (layout::voiceStrip (3)).x, centreOf (layout::voiceStrip (3)).y);
    EXPECT_EQ (f.processor.getPresetKey(), "kit:Garage");
    EXPECT_EQ (f.panel->getStatusText(), "GARAGE: 1 SOUNDS FROM SAMPLES");
}

TEST_F (SoundDrops, AFolderWithNothingToLoadChangesNothing)
{
    // "Loop 120" names no sound, and the files in "Broken" cannot be read, so neither folder has a
    // sample to load.
    const auto unnamed = root.getChildFile ("Loops");
    writeWav (unnamed.getChildFile ("Loop 120.wav"));
    const auto broken = root.getChildFile ("Broken");
    writeText (broken.getChildFile ("Kick.wav"), "not audio");
    writeText (broken.getChildFile ("Snare.wav"), "not audio either");

    for (const auto& folder : { unnamed, broken })
    {
        Panel f;
        // The tune change gives the state an edit of its own, which must survive the refused drop.
        f.processor.setParameterValue ("bd_tune", 5.0f);
        const auto before = stateOf (f.processor);
        f.panel->filesDropped (paths ({ folder }), 700, 720);
        EXPECT_EQ (f.panel->getStatusText(), drops::noKitSamplesText);
        EXPECT_EQ (stateOf (f.processor), before) << folder.getFileName() << ": the kit and the preset stay";
    }
}

TEST_F (SoundDrops, SeveralFilesAreSortedToTheSoundsTheirNamesName)
{
    SampleFolder files;
    const auto kick = writeWav (files.file ("Kick.wav"));
    const auto shaker = writeWav (files.file ("Shaker.wav"));
    const auto fx = writeWav (files.file ("FX.wav"));

    Panel f;
    // A drag with more than one file marks no strip, even when it is over one.
    f.panel->fileDragMove (paths ({ kick, fx }), 60, 100);
    EXPECT_EQ (f.panel->getDropVoice(), -1) << "two files light no strip";
    // The files are sorted by their names, not by the point: "Kick" goes to BD, "Shaker" to the
    // second type of CY, and "FX" names nothing, so 2 of 3 match.
    f.panel->filesDropped (paths ({ kick, shaker, fx }), 60, 100);
    EXPECT_EQ (f.panel->getStatusText(), "2 OF 3 SAMPLES MATCHED TO A SOUND BY NAME");
    EXPECT_EQ (samplePath (f.processor, zb::BD, 0), kick.getFullPathName());
    EXPECT_EQ (samplePath (f.processor, zb::CY, 1), shaker.getFullPathName());
}

TEST_F (SoundDrops, AKitFileLoadsTheWholeKit)
{
    Panel f;
    auto& p = f.processor;
    p.setParameterValue ("sd_tune", -7.0f);
    p.setCustomName (1, "Crack");
    // savePreset writes "Crack Kit.zbkit" into the presets folder; moving it under root means the
    // drop below loads it from a file, not from the preset list.
    ASSERT_TRUE (p.savePreset ("Crack Kit"));
    const auto kitFile = zb::presetsFolder().getChildFile ("Crack Kit.zbkit");
    ASSERT_TRUE (kitFile.existsAsFile());
    const auto moved = root.getChildFile ("Crack Kit.zbkit");
    ASSERT_TRUE (kitFile.moveFileTo (moved));

    // resetSound clears the tune and the name, so their return proves the kit file was read.
    p.resetSound();
    EXPECT_TRUE (f.panel->isInterestedInFileDrag (paths ({ moved })));
    f.panel->filesDropped (paths ({ moved }), 60, 100);
    EXPECT_EQ (f.value ("sd_tune"), -7.0f);
    EXPECT_EQ (p.getSoundName (1, false), "CRACK");
    EXPECT_EQ (f.panel->getStatusText(), "CRACK KIT: KIT LOADED");

    // A file with the kit extension but no kit inside is refused, and the state stays as it was.
    const auto junk = writeText (root.getChildFile ("Junk.zbkit"), "<NOTAKIT/>");
    const auto before = stateOf (p);
    f.panel->filesDropped (paths ({ junk }), 60, 100);
    EXPECT_EQ (f.panel->getStatusText(), "COULDN'T READ JUNK.ZBKIT");
    EXPECT_EQ (stateOf (p), before);
}

TEST_F (SoundDrops, OnlyTheStripUnderOneAudioFileLightsUp)
{
    SampleFolder files;
    const auto wav = writeWav (files.file ("Thing.wav"));
    const auto folder = root.getChildFile ("Kit");
    writeWav (folder.getChildFile ("Kick.wav"));

    Panel f;
    const auto onStrip = centreOf (layout::voiceStrip (6));
    // Dragging one audio file over a strip marks that strip as the drop target, and only that one.
    f.panel->fileDragMove (paths ({ wav }), onStrip.x, onStrip.y);
    EXPECT_EQ (f.panel->getDropVoice(), 6);
    for (int s = 0; s < zb::numSounds; ++s)
        EXPECT_EQ (f.strip (s).isDropTarget(), s == 6) << s;

    // Over the grid, the file's target is the sound of the lane row under it, and the strip marked
    // before is cleared.
    f.panel->fileDragMove (paths ({ wav }), 700, layout::laneTop (9) + 5);
    EXPECT_EQ (f.panel->getDropVoice(), 9) << "its lane row";
    EXPECT_FALSE (f.strip (6).isDropTarget());
    f.panel->fileDragMove (paths ({ folder }), onStrip.x, onStrip.y);
    // A folder loads as a kit, so it marks no single sound.
    EXPECT_EQ (f.panel->getDropVoice(), -1) << "a kit is for every sound";
    f.panel->fileDragMove (paths ({ wav }), onStrip.x, onStrip.y);
    // Leaving the panel clears the mark.
    f.panel->fileDragExit (paths ({ wav }));
    EXPECT_FALSE (f.strip (6).isDropTarget());

    // Points near the outer edges of the first and last strips map to their sounds; the points for
    // −1 fall on no strip, lane name or lane row.
    const struct { juce::Point<int> at; int sound; } points[] {
        { { 19, 74 }, 0 }, { { 1380, 249 }, 10 }, { { 16, 296 }, 0 }, { { 1383, 603 }, 10 }, { { 15, 400 }, -1 },
        { { 700, 604 }, -1 }, { { 140, 100 }, -1 }, { { 700, 260 }, -1 },
    };
    for (const auto& pt : points)
        EXPECT_EQ (f.panel->voiceAt (pt.at), pt.sound) << pt.at.toString();
}

//==============================================================================
TEST (SoundFaces, StepCardOpensOnCtrlClickBesideItsStepAndClosesEveryWay)
{
    Panel f;
    auto& panel = *f.panel;
    auto& card = f.card();
    EXPECT_FALSE (card.isVisible());

    // Each expected card is 392 by 176 and is placed beside its key, differently for each lane and
    // step.
    const struct { int lane, step; juce::Rectangle<int> bounds; } places[] {
        { 10, 31, { 971, 395, 392, 176 } }, { 0, 0, { 16, 329, 392, 176 } }, { 7, 9, { 291, 525, 392, 176 } },
        { 8, 9, { 291, 339, 392, 176 } },
    };
    for (const auto& pl : places)
    {
        f.settingsClick (pl.lane, pl.step);
        EXPECT_TRUE (card.isVisible());
        EXPECT_EQ (card.getBounds(), pl.bounds) << pl.lane << " " << pl.step;
        EXPECT_EQ (card.getLane(), pl.lane);
        EXPECT_EQ (card.getStep(), pl.step);
        EXPECT_EQ (f.grid().cardLane, pl.lane);
        // Adding the grid's position turns the key into panel coordinates, the space the card's
        // bounds are in.
        const auto key = StepGrid::keyBounds (pl.lane, pl.step) + layout::stepGrid().getPosition();
        EXPECT_FALSE (card.getBounds().intersects (key)) << "the ringed step stays in sight";
        EXPECT_TRUE (panel.getLocalBounds().contains (card.getBounds()));
    }

    // Each entry closes an open card in one of the ways the panel offers.
    const std::pair<const char*, std::function<void()>> closers[] {
        { "its X", [&] { mouse::click (*card.button ("X")); } },
        { "Escape", [&] { card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "a click elsewhere on the grid", [&] { widgettest::click (f.grid(), 40, 40); } },
        { "the turn to the back", [&] { mouse::click (f.child<juce::Button> ("flip")); } },
        { "another overlay taking the front", [&] { panel.frontTakenOver(); } },
    };
    for (const auto& [what, close] : closers)
    {
        SCOPED_TRACE (what);
        // A turn plays for half a second, and no card opens over it.
        ASSERT_TRUE (runUntil ([&] { return ! f.child<juce::Component> ("flipOverlay").isVisible(); }));
        panel.setBackVisible (false);
        f.settingsClick (2, 3);
        ASSERT_TRUE (card.isVisible());
        close();
        EXPECT_FALSE (card.isVisible());
        // Closing also clears the ring on the grid, which reads −1 when no card is open.
        EXPECT_EQ (f.grid().cardLane, -1) << "the ring on the grid goes too";
    }

    panel.setBackVisible (true);
    f.settingsClick (2, 3);
    // While the back is shown, a Ctrl-click opens no card.
    EXPECT_FALSE (card.isVisible()) << "not while the back is shown";
}

TEST (SoundFaces, StepCardEditsTheProcessorsStepAsOneUndoStepPerOpening)
{
    Panel f;
    auto& p = f.processor;
    auto& card = f.card();
    f.settingsClick (4, 6);
    // A copy of the slots and of the undo depth is taken so the undo below can be checked against
    // them.
    const auto before = p.patterns().slots();
    const auto depth = p.undoDepth();

    card.slider (StepCard::chance).setValue (60, juce::sendNotificationSync);
    card.slider (StepCard::nudge).setValue (-12, juce::sendNotificationSync);
    card.slider (StepCard::tune).setValue (7, juce::sendNotificationSync);
    card.slider (StepCard::decay).setValue (-40, juce::sendNotificationSync);
    // The combo box's IDs start at 1, so ID 7 is stored as condition 6 in the step.
    card.conditionBox().setSelectedId (7, juce::sendNotificationSync);
    mouse::click (*card.button ("ACCENT"));
    EXPECT_EQ (f.velocity (4, 6), 127);
    // The expected step is chance 60, condition 6, nudge −12, tune 7 and decay −40, after all the
    // edits made through the card.
    EXPECT_TRUE (f.detail (4, 6) == (zb::Step { 60, 6, -12, 7, -40 }));
    // All the edits made while the card was open count as a single undo step.
    EXPECT_EQ (p.undoDepth(), depth + 1);

    p.undoPatterns();
    EXPECT_EQ (p.patterns().slots(), before);
    // The card follows the undo only after the pending messages are dispatched; chance goes back
    // to 100.
    p.dispatchPendingMessages();
    EXPECT_EQ (card.slider (StepCard::chance).getValue(), 100.0) << "the open card follows the undo";

    mouse::click (*card.button ("X"));
    f.settingsClick (4, 6);
    mouse::click (*card.button ("GHOST"));
    // The undone step was taken off the stack, so the new step from this opening leaves the depth
    // one above the start again.
    EXPECT_EQ (p.undoDepth(), depth + 1) << "a new opening, a new step (the undone one was taken back)";
    EXPECT_EQ (f.velocity (4, 6), 58);
}

TEST (SoundFaces, HitLightsFlashAndFadeGeometrically)
{
    Panel f;
    auto& strip = f.strip (3);
    f.ticks (1);
    EXPECT_EQ (strip.getLightLevel(), 0.0f);

    // Raising the sound's hit count between two ticks is how the panel learns of a new hit.
    f.processor.hitCounts[3] += 1;
    f.ticks (1);
    EXPECT_EQ (strip.getLightLevel(), 1.0f);
    f.ticks (1);
    // On each tick the light is multiplied by 0.72, so one tick after a hit it reads 0.72.
    EXPECT_FLOAT_EQ (strip.getLightLevel(), 0.72f);
    f.processor.hitCounts[3] += 1;
    f.ticks (1);
    EXPECT_EQ (strip.getLightLevel(), 1.0f) << "a sound that keeps being hit keeps its light full";

    // 0.72 to the 14th power is still just above 0.01, and to the 15th it is about 0.007.
    f.ticks (15);   // 0.72 to the 15th is the first power below 0.01
    EXPECT_LE (strip.getLightLevel(), 0.01f);
    const float settled = strip.getLightLevel();
    f.ticks (5);
    // Once at or below 0.01 the level no longer changes with further ticks.
    EXPECT_EQ (strip.getLightLevel(), settled) << "below 0.01 it is left alone";
    // A sound that was never hit keeps its light at 0.
    EXPECT_EQ (f.strip (4).getLightLevel(), 0.0f);
}

// The strips are kept as pictures: a turned knob and the hit light must reach the picture, and what
// the panel shows must be what the strip painted directly shows, also at scales that put a strip's
// origin between two physical pixels.
TEST (SoundFaces, AStripKeptAsAPictureShowsWhatItWouldPaintDirectly)
{
    for (const float scale : { 1.0f, 0.8f, 1.5f })
    {
        SCOPED_TRACE (scale);
        Panel f;
        auto& strip = f.strip (3);
        // The strip's bounds are scaled to physical pixels and rounded outward, so at 0.8 or 1.5
        // the cut-out also takes in pixels the strip covers only in part.
        const auto pixels = (strip.getBounds().toFloat() * scale).getSmallestIntegerContainer();
        const auto stripIn = [&] (const juce::Image& panelPicture) { return panelPicture.getClippedImage (pixels).createCopy(); };
        // The largest colour distance between two pictures, and how many pixels differ at all.
        const auto compare = [] (const juce::Image& a, const juce::Image& b) {
            std::pair<int, int> worstAndCount {};
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                {
                    // The loops go by a's size, so both pictures must be the same size, as
                    // cut-outs of the same rectangle are.
                    const int d = pictures::colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y));
                    worstAndCount.first = std::max (worstAndCount.first, d);
                    worstAndCount.second += d > 0 ? 1 : 0;
                }
            return worstAndCount;
        };

        f.ticks (1);
        const auto before = stripIn (pictures::render (*f.panel, scale));
        f.processor.setParameterValue (ZumbrelProcessor::voiceParameter (3, "level"), 0.0f);
        f.processor.hitCounts[3] += 1;
        f.ticks (1);
        const auto kept = stripIn (pictures::render (*f.panel, scale));
        // Removing the cached image makes the panel paint the strip directly on the next render.
        strip.setCachedComponentImage (nullptr);
        const auto direct = stripIn (pictures::render (*f.panel, scale));

        // More than 100 pixels must differ between before and after, for the knob was turned to 0
        // and the light was lit.
        EXPECT_GT (compare (before, kept).second, 100) << "the knob and the light changed";
        // Painting onto a clear picture and then onto the panel rounds a little differently from
        // painting onto the panel; a picture off by half a pixel is off by far more.
        EXPECT_LE (compare (kept, direct).first, 16);
        // The lamp sits in the strip's own coordinates, 7 by 7 at 14 px from the right edge, and
        // averageColour is given the scale to find it in the picture.
        const auto lamp = juce::Rectangle<float> ((float) strip.getWidth() - 14.0f, 8.5f, 7.0f, 7.0f);
        const auto lampBrightness = [&] (const juce::Image& picture) { return widgettest::brightness (pictures::averageColour (picture, lamp, scale)); };
        EXPECT_GT (lampBrightness (kept), lampBrightness (before) + 0.25f) << "the hit light is lit";
    }
}

// The finished front: strips, lane names and a step card open over the grid, at the two scales
// the editor most often runs at.
TEST (SoundFaces, FrontWithStripsLaneNamesAndAnOpenCard)
{
    Panel f;
    auto& panel = *f.panel;
    panel.selectVoice (2);
    f.processor.setCustomName (6, "Big Clap");
    // The card opens over lane 1, step 4, and the single tick brings the panel's faces up to date
    // before the pictures are taken.
    f.settingsClick (1, 4);
    f.ticks (1);

    for (const float scale : { 1.0f, 0.8f })
    {
        SCOPED_TRACE (scale);
        const auto image = pictures::render (panel, scale);
        // The picture is saved under a name with the scale as a suffix for scales other than 1.
        pictures::save (image, scale == 1.0f ? "front-sounds" : "front-sounds@0.8");

        // Counts the pixels within a colour distance of 50 of the selection yellow inside a
        // rectangle given in panel coordinates, scaled to physical pixels the same way as the
        // strip cut-out above.
        const auto yellowIn = [&] (juce::Rectangle<int> r) {
            int n = 0;
            const auto pixels = (r.toFloat() * scale).getSmallestIntegerContainer();
            for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
                for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                    n += pictures::colourDistance (image.getPixelAt (x, y), juce::Colour (0xffffd21a)) < 50 ? 1 : 0;
            return n;
        };
        // Counts the pixels with a perceived brightness above 0.7, which the lettering of a name
        // gives.
        const auto brightIn = [&] (juce::Rectangle<int> r) {
            int n = 0;
            const auto pixels = (r.toFloat() * scale).getSmallestIntegerContainer();
            for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
                for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                    n += image.getPixelAt (x, y).getPerceivedBrightness() > 0.7f ? 1 : 0;
            return n;
        };

        for (int s = 0; s < zb::numSounds; ++s)
        {
            // The head of a strip, cut by 30 px at the sides and 5 px at the top and bottom, holds
            // the name.
            const auto head = layout::voiceStrip (s).withHeight (VoiceStrip::headHeight).reduced (30, 5);
            EXPECT_GT (brightIn (head), 15) << "a name in strip " << s;
            EXPECT_EQ (yellowIn (head) > 0, s == 2) << "only the selected sound's name is yellow, strip " << s;
            // Only the left 30 px of each lane name is checked for yellow.
            EXPECT_EQ (yellowIn (layout::laneName (s).withWidth (30)) > 0, s == 2) << "lane name " << s;
        }

        // The card lies over the grid, dark, titled in yellow.
        const auto card = f.card().getBounds();
        // The title is looked for in a strip 140 px wide and 28 px high near the card's top left
        // corner.
        EXPECT_GT (yellowIn (card.withHeight (28).withTrimmedLeft (16).withWidth (140)), 20);
        // The card's lower part, below 148 px, must average out dark.
        EXPECT_LT (widgettest::brightness (pictures::averageColour (image, card.toFloat().withTrimmedTop (148).reduced (20, 4), scale)), 0.25f);
    }

    // Every face in its own place: strips side by side off the plates, lane names on the lanes
    // plate, each strip's knobs inside it, the card's controls inside the card.
    for (int s = 0; s < zb::numSounds; ++s)
    {
        const auto strip = f.strip (s).getBounds();
        if (s > 0)
        {
            // Each strip is checked only against the one before it.
            EXPECT_FALSE (strip.intersects (f.strip (s - 1).getBounds()));
        }
        for (const auto& plate : layout::plates())
            EXPECT_FALSE (plate.intersects (strip.toFloat())) << "strip " << s;
        EXPECT_TRUE (layout::lanesPlate().contains (f.laneName (s).getBounds().toFloat()));
        for (auto* knob : f.strip (s).getChildren())
            EXPECT_TRUE (f.strip (s).getLocalBounds().contains (knob->getBounds())) << "strip " << s;
    }
    // Every control of the card lies at least 8 px inside the card's edges.
    for (auto* c : f.card().getChildren())
        EXPECT_TRUE (f.card().getLocalBounds().reduced (8).contains (c->getBounds()));
}
