/*
 * Exercises the processor's presets on scratch folders from KitScratch: the fixed list of sound
 * parameters, the factory kits, saving and loading user presets with their sample paths, file
 * names cut to fit a folder entry, kit files in several encodings or broken, the order of the
 * preset list, stepping through it, the current-preset label kept in the state, and descriptions
 * made without loading. The helpers build entries shaped as the list gives them, and a UTF-16 kit
 * document byte by byte.
 */
#include "ChangeCounter.h"
#include "KitScratch.h"

#include "storage/Favorites.h"
#include "storage/KitFile.h"
#include "storage/Presets.h"

#include <map>
#include <set>

namespace
{
using Presets = KitScratch;

zb::PresetEntry userEntry (const juce::File& file)
{
    return { "user:" + file.getFileName(), file.getFileNameWithoutExtension(), "MY PRESETS", file, {} };
}

// Factory kits have no file and the pack ZUMBREL; sample kits are keyed by folder name and carry
// the pack MY KITS.
zb::PresetEntry factoryEntry (const juce::String& name)
{
    return { "factory:" + name, name, "SYNTH KITS", {}, "ZUMBREL" };
}

zb::PresetEntry kitEntry (const juce::File& folder)
{
    return { "kit:" + folder.getFileName(), folder.getFileName(), "SAMPLE KITS", folder, "MY KITS" };
}

// A kit document naming the bass drum `name`, in UTF-16 with its byte order mark.
std::string utf16Kit (const std::u16string& name, bool bigEndian)
{
    // Each UTF-16 code unit becomes two bytes after the byte order mark, high byte first when
    // big-endian: "C", 0x0043, gives 00 43 big-endian and 43 00 little-endian; a character beyond
    // 0xFFFF is already two units in the u16string.
    const auto text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><ZUMBRELKIT><NAME voice=\"bd\" text=\"" + name + u"\"/></ZUMBRELKIT>";
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (const auto unit : text)
    {
        const char high = (char) (unit >> 8), low = (char) (unit & 0xff);
        bytes += bigEndian ? std::string { high, low } : std::string { low, high };
    }
    return bytes;
}

juce::StringArray keysOf (const std::vector<zb::PresetEntry>& list)
{
    juce::StringArray keys;
    // The pack goes in brackets so a whole list compares as text, as in "kit:Deep [DEEP HOUSE]".
    for (const auto& e : list)
        keys.add (e.key + (e.pack.isNotEmpty() ? " [" + e.pack + "]" : juce::String()));
    return keys;
}
} // namespace

//==============================================================================
TEST_F (Presets, SoundParametersAreTheTwoHundredSixtyTwoIdsInFileOrder)
{
    const auto ids = ZumbrelProcessor::soundParameterIds();
    ASSERT_EQ (ids.size(), 262);
    // Putting the ids into a set shows that none is repeated.
    EXPECT_EQ (std::set<juce::String> (ids.begin(), ids.end()).size(), 262u);

    ZumbrelProcessor p;
    for (const auto& id : ids)
        EXPECT_NE (p.parameters.getParameter (id), nullptr) << id;

    // The spot checks fix the layout: the bass drum's ids take 0 to 14, the snare starts at 15,
    // and the fifteen ids from 247 to 261 are fx_ ids that end the list.
    EXPECT_EQ (ids[0], "bd_tune");
    EXPECT_EQ (ids[14], "bd_sstart");
    EXPECT_EQ (ids[15], "sd_tune");
    EXPECT_EQ (ids[165], "bd_echo");
    EXPECT_EQ (ids[165 + 7 + 7], "lt_type");
    EXPECT_EQ (ids[247], "fx_drive_on");
    EXPECT_EQ (ids[261], "fx_space_amount");
    // None of these may be a sound parameter.
    for (const auto* outside : { "bd_mute", "bd_solo", "bd_out", "bd_type", "tempo", "swing", "fx_pump_on", "char_model", "gen_style" })
        EXPECT_FALSE (ids.contains (outside)) << outside;
}

TEST_F (Presets, FactoryKitsAreTheirDefaultsPlusTheirValues)
{
    const juce::StringArray names { "Warehouse 909", "Deep Velvet",   "Berlin Concrete", "Detroit Chrome",  "Tape Jack",
                                    "Dusty Garage",  "Acid Basement", "Minimal Glass",   "Afro Machine",    "Cowbell Carnival" };
    ASSERT_EQ ((int) zb::factoryKits().size(), names.size());

    ZumbrelProcessor p;
    const auto ids = ZumbrelProcessor::soundParameterIds();
    for (int k = 0; k < names.size(); ++k)
    {
        const auto& kit = zb::factoryKits()[(size_t) k];
        EXPECT_EQ (kit.name, names[k]);
        // bd_level is moved off its value before every load, so a kit must still bring it back to
        // its default if it does not set it.
        p.setParameterValue ("bd_level", 3.0f); // any earlier edit goes
        ASSERT_TRUE (p.loadPreset (factoryEntry (kit.name)));
        EXPECT_EQ (p.getPresetKey(), "factory:" + kit.name);

        std::map<juce::String, float> expected;
        // Every id a kit sets must be a sound parameter; every id it leaves out is checked against
        // its default, within 0.01.
        for (const auto& [id, v] : kit.values)
        {
            EXPECT_TRUE (ids.contains (id)) << kit.name << " " << id;
            expected[id] = v;
        }
        for (const auto& id : ids)
        {
            const auto found = expected.find (id);
            EXPECT_NEAR (value (p, id), found != expected.end() ? found->second : defaultOf (p, id), 0.01f) << kit.name << " " << id;
        }
    }
}

TEST_F (Presets, CowbellCarnivalThenWarehouseTurnsTheTypesBack)
{
    ZumbrelProcessor p;
    ASSERT_TRUE (p.loadPreset (factoryEntry ("Cowbell Carnival")));
    // Cowbell Carnival puts the three toms and the rim shot on type 2; loading Warehouse 909 after
    // it returns them to 0 and names RS RIM SHOT again.
    for (const auto sound : { zb::LT, zb::MT, zb::HT, zb::RS })
        EXPECT_EQ (p.currentType (sound), 2);
    EXPECT_EQ (p.getSoundName (zb::RS, false), "COWBELL");

    ASSERT_TRUE (p.loadPreset (factoryEntry ("Warehouse 909")));
    for (const auto sound : { zb::LT, zb::MT, zb::HT, zb::RS })
        EXPECT_EQ (p.currentType (sound), 0);
    EXPECT_EQ (p.getSoundName (zb::RS, false), "RIM SHOT");

    const auto before = stateOf (p);
    // A name that differs only in case finds no factory kit, and the failed load leaves the saved
    // state equal to the snapshot.
    EXPECT_FALSE (p.loadPreset (factoryEntry ("warehouse 909"))) << "factory names are compared exactly";
    EXPECT_EQ (stateOf (p), before);
}

//==============================================================================
TEST_F (Presets, SavedPresetsFindTheirSamplesAfterTheUserFolderMoves)
{
    // The kick lies under Kits, the clave under Kits in a folder starting with ~, and the snare
    // outside Kits.
    const auto kits = user.getChildFile ("Kits");
    const auto kick = writeWav (kits.getChildFile ("Acoustic").getChildFile ("Kick.wav"));
    const auto clave = writeWav (juce::File (kits.getFullPathName() + "/~odd/Clave.wav")); // getChildFile takes "~" as home
    const auto snare = writeWav (root.getChildFile ("elsewhere").getChildFile ("Snare.wav"));

    ZumbrelProcessor p;
    ASSERT_TRUE (p.loadSample (zb::BD, kick, true, 0));
    ASSERT_TRUE (p.loadSample (zb::SD, snare, true, 0));
    // The last argument is the slot samplePath reads back, so the clave goes to RS slot 1.
    ASSERT_TRUE (p.loadSample (zb::RS, clave, true, 1));
    p.setParameterValue ("bd_tune", 3.7f);
    p.setParameterValue ("fx_echo_time", 5.0f);
    p.setCustomName (zb::SD, "Crack");
    // Tempo is changed so the loaded copy can show that it was not saved.
    p.setParameterValue ("tempo", 99.0f);

    ChangeCounter changes (p);
    // The save must announce a change: the count delivered after it has to exceed the one taken
    // here.
    changes.delivered();
    const int before = changes.count;
    // Spaces round the name go and the slash is made legal as juce::File::createLegalFileName
    // does; that result is the file name, the key and the stored name.
    ASSERT_TRUE (p.savePreset ("  My/Kit  "));
    EXPECT_GT (changes.delivered(), before);

    const auto legal = juce::File::createLegalFileName ("My/Kit");
    const auto file = user.getChildFile ("Presets").getChildFile (legal + ".zbkit");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (p.getPresetKey(), "user:" + legal + ".zbkit");
    EXPECT_EQ (p.parameters.state["presetName"].toString(), legal);
    EXPECT_EQ (p.parameters.state["presetCategory"].toString(), "MY PRESETS");

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "ZUMBRELKIT");
    EXPECT_EQ (xml->getStringAttribute ("name"), legal);
    // 262 parameter children, one SAMPLE each for BD, SD and RS, and one NAME for the snare's
    // custom name.
    EXPECT_EQ (xml->getNumChildElements(), 262 + 3 + 1);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("id"), "bd_tune");
    EXPECT_EQ ((float) xml->getChildElement (0)->getDoubleAttribute ("value"), value (p, "bd_tune"));
    // A sample under Kits is kept relative to it; one outside Kits is kept by its full path.
    EXPECT_TRUE (file.loadFileAsString().contains ("path=\"Acoustic/Kick.wav\""));
    // A folder named "~odd" would read back as a home folder: its samples are kept by full path.
    EXPECT_TRUE (file.loadFileAsString().contains ("path=\"" + clave.getFullPathName() + "\""));
    EXPECT_TRUE (file.loadFileAsString().contains ("path=\"" + snare.getFullPathName() + "\""));

    // The whole user folder moves; the kit inside "Kits" is found at the new place.
    const auto moved = root.getChildFile ("moved user");
    ASSERT_TRUE (user.moveFileTo (moved));
    // The folders now point at the moved user folder, so a relative path resolves under the new
    // Kits.
    zb::redirectFoldersForTesting (root.getChildFile ("data"), moved, factory);

    ZumbrelProcessor q;
    ASSERT_TRUE (q.loadPreset (userEntry (moved.getChildFile ("Presets").getChildFile (legal + ".zbkit"))));
    EXPECT_EQ (samplePath (q, zb::BD, 0), moved.getChildFile ("Kits/Acoustic/Kick.wav").getFullPathName());
    EXPECT_EQ (samplePath (q, zb::SD, 0), snare.getFullPathName());
    EXPECT_EQ (samplePath (q, zb::RS, 1), "") << "kept by its old full path, which is gone";
    EXPECT_EQ (value (q, "bd_tune"), value (p, "bd_tune"));
    EXPECT_EQ (value (q, "fx_echo_time"), 5.0f);
    // bd_source reads 1 in the loaded copy, and the snare's custom name comes back in capitals.
    EXPECT_EQ (value (q, "bd_source"), 1.0f);
    EXPECT_EQ (q.getSoundName (zb::SD, false), "CRACK");
    EXPECT_NE (value (q, "tempo"), 99.0f) << "tempo is no part of a preset";
}

TEST_F (Presets, FailedSavesChangeNothing)
{
    ZumbrelProcessor p;
    ASSERT_TRUE (p.loadPreset (factoryEntry ("Tape Jack")));

    // An empty or illegal-only name, a "Presets" that is a plain file, a target that is a folder.
    EXPECT_FALSE (p.savePreset ("   "));
    // Blank and illegal-only names fail before anything is made: the user folder still does not
    // exist.
    EXPECT_FALSE (p.savePreset ("/:*?"));
    EXPECT_FALSE (user.exists());

    writeText (user.getChildFile ("Presets"), "in the way");
    // A plain file named Presets blocks the save and is left as it was.
    EXPECT_FALSE (p.savePreset ("Mine"));
    EXPECT_EQ (user.getChildFile ("Presets").loadFileAsString(), "in the way");

    user.getChildFile ("Presets").deleteFile();
    user.getChildFile ("Presets").getChildFile ("Mine.zbkit").createDirectory();
    // A folder that already has the target's name blocks the save too.
    EXPECT_FALSE (p.savePreset ("Mine"));
    EXPECT_TRUE (user.getChildFile ("Presets").getChildFile ("Mine.zbkit").isDirectory());

    // After three failed saves, the current preset is still the factory kit that was loaded.
    EXPECT_EQ (p.getPresetKey(), "factory:Tape Jack");
    EXPECT_EQ (p.parameters.state["presetName"].toString(), "Tape Jack");
}

// A preset's name is one file name: never a path, cut on whole characters to fit a folder entry
// with its extension, and saved whatever its length.
TEST_F (Presets, AnyNameSavesAsOneFileThatFitsItsFolder)
{
    // A file name may have 255 bytes, which leaves 249 for the name beside ".zbkit"; 漢 is 3 bytes
    // in UTF-8, so 83 of them make 249 and 84 are cut to 83, while 🥁 is 4 bytes, so 62 make 248
    // and a 63rd would pass 249; "a" plus 124 é is 1 + 248 = 249 exactly.
    const auto times = [] (const char* text, int n) { return juce::String::repeatedString (juce::String::fromUTF8 (text), n); };
    struct Case { const char* what; juce::String name, saved; };
    // For the space case, 82 漢 and a space fill 247 bytes and the next 漢 would reach 250, so the
    // cut falls after the space, which is then trimmed away.
    const Case cases[] = {
        { "home sign at both ends", "~ambient~", "~ambient~" },
        { "home sign and a slash", "~/evil", "~evil" },
        { "78 CJK characters, 240 bytes with the extension", times ("漢", 78), times ("漢", 78) },
        { "79 CJK characters", times ("漢", 79), times ("漢", 79) },
        { "83 CJK characters, the most that fit", times ("漢", 83), times ("漢", 83) },
        { "84 CJK characters", times ("漢", 84), times ("漢", 83) },
        { "70 emoji", times ("🥁", 70), times ("🥁", 62) },
        { "two-byte letters ending exactly at the limit", "a" + times ("é", 130), "a" + times ("é", 124) },
        { "a space left at the cut", times ("漢", 82) + " " + times ("漢", 2), times ("漢", 82) },
    };

    const auto presets = user.getChildFile ("Presets");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ZumbrelProcessor p;
        p.setParameterValue ("bd_tune", 2.0f);
        const bool saved = p.savePreset (c.name);
        EXPECT_TRUE (saved);

        const auto fileName = c.saved + ".zbkit";
        // Built by joining strings rather than with getChildFile, so a name that starts with ~ is
        // not read as the home folder.
        const juce::File file (presets.getFullPathName() + "/" + fileName);
        EXPECT_LE ((int) fileName.getNumBytesAsUTF8(), 255);
        // Exactly one entry remains after each save, with no temporary file beside it.
        EXPECT_EQ (presets.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1) << "nothing else, no temporary file";
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (p.getPresetKey(), "user:" + fileName);
        EXPECT_EQ (p.parameters.state["presetName"].toString(), c.saved);

        if (saved)
        {
            ZumbrelProcessor q;
            // The one user preset is the last entry of the list.
            EXPECT_TRUE (q.loadPreset (zb::listPresets().back()));
            EXPECT_EQ (q.getPresetKey(), "user:" + fileName);
            EXPECT_EQ (value (q, "bd_tune"), 2.0f);
        }
        presets.deleteRecursively();
    }
    // "~/evil" must not have been taken as a path that leads out of the folder.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("./~evil.zbkit").exists());
}

TEST_F (Presets, HandWrittenKitFilesLoadWhatTheyCan)
{
    const auto hat = writeWav (user.getChildFile ("Kits/Hats/Hat.wav"));
    // The root tag differs in case from ZUMBRELKIT and there is an EXTRA element, yet loading
    // still succeeds.
    const auto file = writeText (user.getChildFile ("Presets/Hand.zbkit"), R"(<ZumbrelKit>
        <PARAM id="ch_tune" value="2.5"/> <PARAM id="ch_mute" value="1"/> <PARAM id="sd_tune" value="nan"/>
        <PARAM id="bd_tune" value="1e999"/> <PARAM id="cy_type" value="-1e999"/> <PARAM id="mt_tune" value="-3 st"/>
        <SAMPLE voice="ch" kind="2" path="Hats/Hat.wav"/> <SAMPLE voice="sd" path="Missing.wav"/>
        <SAMPLE voice="CH" path="Hats/Hat.wav"/> <SAMPLE voice="lt" kind="9" path=")" + hat.getFullPathName() + R"("/>
        <NAME voice="lt" kind="7" text="Deep Bongo"/> <EXTRA/>
      </ZumbrelKit>)");

    ZumbrelProcessor p;
    // ch_mute starts at 0, so a load that took the file's 1 would show.
    p.setParameterValue ("ch_mute", 0.0f);
    ASSERT_TRUE (p.loadPreset (userEntry (file)));

    EXPECT_EQ (value (p, "ch_tune"), 2.5f);
    EXPECT_EQ (value (p, "ch_mute"), 0.0f) << "mute is no sound parameter";
    EXPECT_EQ (value (p, "sd_tune"), 0.0f) << "not a number reads as 0";
    // A value too large to hold ends at the top of bd_tune's range, and "-3 st" is read as -3 from
    // its leading number.
    EXPECT_EQ (value (p, "bd_tune"), p.parameters.getParameter ("bd_tune")->getNormalisableRange().end);
    EXPECT_EQ (value (p, "cy_type"), 0.0f);
    EXPECT_EQ (value (p, "mt_tune"), -3.0f);
    // A sound without a TYPE plays slot 0 whatever "kind" says; the preset leaves SOURCE as stored.
    EXPECT_EQ (samplePath (p, zb::CH, 0), hat.getFullPathName());
    EXPECT_EQ (value (p, "ch_source"), 0.0f);
    // Missing.wav does not exist, so the snare's first slot stays empty.
    EXPECT_EQ (p.samples().table()[zb::SD][0], nullptr);
    // The low tom's kind 9 lands in slot 2, and the NAME with kind 7 is stored under that same
    // slot's key.
    EXPECT_EQ (samplePath (p, zb::LT, 2), hat.getFullPathName());
    EXPECT_EQ (p.parameters.state[ZumbrelProcessor::nameKey (zb::LT, 2)].toString(), "Deep Bongo");
    EXPECT_EQ (p.getPresetKey(), "user:Hand.zbkit");
}

TEST_F (Presets, KitFilesAreReadInTheEncodingTheyDeclare)
{
    const std::string kit = R"(<ZUMBRELKIT><NAME voice="bd" text="Caf)";
    const std::string end = R"("/></ZUMBRELKIT>)";
    // The argument brings its own quotes, so both double-quoted and single-quoted names can be
    // tried.
    const auto declared = [] (const char* encoding) { return std::string ("<?xml version=\"1.0\" encoding=") + encoding + "?>\r\n"; };

    struct Case { const char* what; std::string bytes; const char* name; };   // the name as UTF-8; nullptr: refused
    // Undeclared text must be valid UTF-8; ISO-8859-1 and windows-1252 map each byte to one
    // character; another encoding is accepted only while its text is plain ASCII; and a document
    // that declares UTF-16 but has no byte order mark is read as UTF-8.
    const Case cases[] = {
        { "UTF-8", declared ("\"UTF-8\"") + kit + "\xc3\xa9" + end, "Café" },
        { "UTF-8 undeclared", kit + "\xc3\xa9" + end, "Café" },
        { "UTF-8 with its byte order mark", "\xef\xbb\xbf" + kit + "\xc3\xa9" + end, "Café" },
        { "ISO-8859-1", declared ("\"ISO-8859-1\"") + kit + "\xe9" + end, "Café" },
        { "ISO-8859-1 reads every byte as one character", declared ("'iso-8859-1'") + kit + "\xc3\xa9" + end, "CafÃ©" },
        { "Latin-1 by another name", declared ("\"latin1\"") + kit + "\xe9\xff" + end, "Caféÿ" },
        { "windows-1252", declared ("\"windows-1252\"") + kit + "\xe9 \x80\x92" + end, "Café €’" },
        { "UTF-16 little-endian", utf16Kit (u"Café 🥁", false), "Café 🥁" },
        { "UTF-16 big-endian", utf16Kit (u"Café 🥁", true), "Café 🥁" },
        { "a Latin-1 byte in undeclared UTF-8", kit + "\xe9" + end, nullptr },
        { "another encoding, plain ASCII", declared ("\"ISO-8859-15\"") + kit + end, "Caf" },
        { "another encoding, other bytes", declared ("\"ISO-8859-15\"") + kit + "\xe9" + end, nullptr },
        { "UTF-16 named but UTF-8 written", declared ("\"UTF-16\"") + kit + "\xc3\xa9" + end, "Café" },
        { "UTF-16 cut in a character", utf16Kit (u"Cafe", false).substr (0, 41), nullptr },
        { "UTF-16 with half a surrogate pair", utf16Kit (u"Caf\xd83e", true), nullptr },
    };
    // The cut case keeps 41 bytes: the 2-byte mark and 39 more, an odd count that splits the last
    // code unit; 0xD83E on its own is a high surrogate with no partner.
    for (const auto& c : cases)
    {
        // A refused document comes back as nullptr; otherwise the NAME's text must equal the
        // expected UTF-8 name.
        const auto document = zb::kitFromBytes (c.bytes.data(), c.bytes.size());
        if (c.name == nullptr)
        {
            EXPECT_EQ (document, nullptr) << c.what;
            continue;
        }
        ASSERT_NE (document, nullptr) << c.what;
        const auto* name = document->getChildByName ("NAME");
        ASSERT_NE (name, nullptr) << c.what;
        EXPECT_EQ (name->getStringAttribute ("text"), juce::String::fromUTF8 (c.name)) << c.what;
    }

    // A Latin-1 kit file loads as a preset, its name in capitals.
    const auto file = user.getChildFile ("Presets/Latin.zbkit");
    file.getParentDirectory().createDirectory();
    // The ISO-8859-1 case, written to disk.
    const auto latin1 = cases[3].bytes;
    ASSERT_TRUE (file.replaceWithData (latin1.data(), latin1.size()));
    ZumbrelProcessor p;
    ASSERT_TRUE (p.loadPreset (userEntry (file)));
    // Both the loaded sound name and the description show the name in capitals.
    EXPECT_EQ (p.getSoundName (zb::BD, false), juce::String::fromUTF8 ("CAFÉ"));
    EXPECT_EQ (zb::describePreset (userEntry (file)).sounds[zb::BD].name, juce::String::fromUTF8 ("CAFÉ"));
}

TEST_F (Presets, BrokenOrForeignKitFilesChangeNothing)
{
    const juce::File inputs (ZUMBREL_FUZZ_INPUTS_DIR);
    struct Case
    {
        const char* name;
        juce::String text; // "@name" copies a fuzz input; "-" leaves the file missing
    };
    const Case cases[] {
        { "missing", "-" },
        { "empty", "" },
        { "text", "just some words" },
        { "state document", R"(<ZUMBREL><PARAM id="bd_tune" value="5"/></ZUMBREL>)" },
        { "cut off", R"(<ZUMBRELKIT><PARAM id="bd_tune" value="5"/>)" },
        { "doctype", R"(<!DOCTYPE x [<!ENTITY a "b">]><ZUMBRELKIT/>)" },
        { "hang", "@juce705_xml_hang.bin" },
        { "invalid utf8", "@juce705_xml_invalid_utf8.bin" },
        { "value tree", "@juce705_valuetree_oom.bin" },
    };

    ZumbrelProcessor p;
    // Each broken file is loaded over Acid Basement, and afterwards the state must still equal
    // this snapshot.
    ASSERT_TRUE (p.loadPreset (factoryEntry ("Acid Basement")));
    const auto before = stateOf (p);

    for (const auto& c : cases)
    {
        const auto file = user.getChildFile ("Presets").getChildFile (juce::String (c.name) + ".zbkit");
        file.getParentDirectory().createDirectory();
        if (c.text.startsWithChar ('@'))
            inputs.getChildFile (c.text.substring (1)).copyFileTo (file);
        else if (c.text != "-")
            writeText (file, c.text);

        EXPECT_FALSE (p.loadPreset (userEntry (file))) << c.name;
        EXPECT_EQ (stateOf (p), before) << c.name;

        // Describing such a file does not fail either: it shows LOW TOM, no bass drum sample and
        // DRIVE alone.
        const auto info = zb::describePreset (userEntry (file));
        EXPECT_EQ (info.effects, juce::StringArray ({ "DRIVE" })) << c.name;
        EXPECT_EQ (info.sounds[zb::LT].name, "LOW TOM");
        EXPECT_FALSE (info.sounds[zb::BD].sample);
    }
}

//==============================================================================
TEST_F (Presets, ListHasFactoryKitsThenSampleKitsByPackThenUserPresets)
{
    const auto kits = user.getChildFile ("Kits");
    // "No Sound", holding only FX.wav, and "Nested", which keeps its kick one level down, do not
    // appear in the expected list.
    for (const auto* name : { "Dusty", "zed", "Deep", "Two", "Ten", "Alpha" })
        writeWav (kits.getChildFile (name).getChildFile ("BD.wav"));
    writeWav (kits.getChildFile ("No Sound").getChildFile ("FX.wav"));
    writeWav (kits.getChildFile ("Nested").getChildFile ("inner").getChildFile ("BD.wav"));
    // Pack names are trimmed and put in capitals; a kit file with another root tag, or a blank
    // pack, counts as no pack: MY KITS for the user's kits, ZUMBREL for the factory's.
    writeText (kits.getChildFile ("Deep/kit.zbkit"), R"(<ZUMBRELKIT pack=" deep house "/>)");
    writeText (kits.getChildFile ("Two/kit.zbkit"), R"(<ZUMBRELKIT pack="Kit 2"/>)");
    writeText (kits.getChildFile ("Ten/kit.zbkit"), R"(<ZUMBRELKIT pack="KIT 10"/>)");
    writeText (kits.getChildFile ("Alpha/kit.zbkit"), R"(<OTHER pack="AAA"/>)");

    for (const auto* name : { "dusty", "Basic", "Analog" })
        writeWav (factory.getChildFile (name).getChildFile ("Snare.wav"));
    writeText (factory.getChildFile ("Analog/kit.zbkit"), R"(<ZUMBRELKIT pack="   "/>)");

    // User presets are listed by file name whatever they hold; notes.txt lacks the extension and
    // is left out.
    writeText (user.getChildFile ("Presets/b.zbkit"), "x");
    writeText (user.getChildFile ("Presets/A.zbkit"), "x");
    writeText (user.getChildFile ("Presets/notes.txt"), "x");

    const auto list = zb::listPresets();
    juce::StringArray expected;
    for (const auto& kit : zb::factoryKits())
        expected.add ("factory:" + kit.name + " [ZUMBREL]");
    // Order: factory kits, then the user's kits without a pack, named packs, the factory folder's
    // kits, and last the user presets; names sort regardless of case and numbers by value, so KIT
    // 2 comes before KIT 10.
    expected.addArray ({ "kit:Alpha [MY KITS]", "kit:Dusty [MY KITS]", "kit:zed [MY KITS]", "kit:Deep [DEEP HOUSE]", "kit:Two [KIT 2]",
                         "kit:Ten [KIT 10]", "kit:Analog [ZUMBREL]", "kit:Basic [ZUMBREL]", "user:A.zbkit", "user:b.zbkit" });
    EXPECT_EQ (keysOf (list), expected);

    const auto dusty = std::find_if (list.begin(), list.end(), [] (const auto& e) { return e.key == "kit:Dusty"; });
    ASSERT_NE (dusty, list.end());
    EXPECT_EQ (dusty->file, kits.getChildFile ("Dusty")) << "the user's kit hides the factory kit of the same name";
    EXPECT_EQ (dusty->category, "SAMPLE KITS");
    EXPECT_EQ (list.back().name, "b");
    EXPECT_EQ (list.back().category, "MY PRESETS");
    EXPECT_EQ (list.front().category, "SYNTH KITS");
    EXPECT_EQ (list.front().file, juce::File());
}

TEST_F (Presets, SteppingSkipsWhatFailsAndWrapsAround)
{
    // A kit whose only sample is not audio and an unclosed preset both fail to load, so stepping
    // must pass over them.
    writeText (user.getChildFile ("Kits/Broken/BD.wav"), "not audio");
    writeText (user.getChildFile ("Presets/Bad.zbkit"), "<ZUMBRELKIT>");
    ZumbrelProcessor saver;
    ASSERT_TRUE (saver.savePreset ("Mine"));
    // The list: ten factory kits, kit:Broken, user:Bad.zbkit, user:Mine.zbkit.

    struct Case
    {
        const char* from; // null: no key stored yet
        int delta;
        const char* to;
    };
    // Thirteen entries, with Deep Velvet at index 1: +14 lands on (1 + 14) mod 13 = 2, Berlin
    // Concrete, and -27 on (1 - 27) mod 13 = 0, Warehouse 909. With no key, or a key not in the
    // list, +1 gives Deep Velvet, the step from the first entry.
    const Case cases[] {
        { nullptr, 1, "factory:Deep Velvet" },
        { "factory:Warehouse 909", -1, "user:Mine.zbkit" },
        { "factory:Cowbell Carnival", 1, "user:Mine.zbkit" },
        { "user:Mine.zbkit", 1, "factory:Warehouse 909" },
        { "user:Mine.zbkit", -1, "factory:Cowbell Carnival" },
        { "folder:/somewhere/Kit", 1, "factory:Deep Velvet" },
        { "factory:Deep Velvet", 14, "factory:Berlin Concrete" },
        { "factory:Deep Velvet", -27, "factory:Warehouse 909" },
    };
    for (const auto& c : cases)
    {
        ZumbrelProcessor p;
        // Stepping starts from the stored key; the name and category given here play no part.
        if (c.from != nullptr)
            p.setCurrentPreset (c.from, "x", "y");
        p.stepPreset (c.delta);
        EXPECT_EQ (p.getPresetKey(), c.to) << (c.from != nullptr ? c.from : "none") << " " << c.delta;
    }
}

TEST_F (Presets, CurrentPresetIsALabelInTheStateThatAnnouncesItself)
{
    ZumbrelProcessor p;
    EXPECT_EQ (p.getPresetKey(), "factory:Warehouse 909");

    ChangeCounter changes (p);
    const int start = changes.delivered();
    // Setting the label announces a change to listeners.
    p.setCurrentPreset ("user:A.zbkit", "A", "MY PRESETS");
    EXPECT_GT (changes.delivered(), start);

    // A rename of some other key leaves the current label alone; only a rename of the current key
    // moves the label to the new entry.
    p.notePresetRenamed ("user:Other.zbkit", userEntry (user.getChildFile ("Presets/B.zbkit")));
    EXPECT_EQ (p.getPresetKey(), "user:A.zbkit");
    p.notePresetRenamed ("user:A.zbkit", userEntry (user.getChildFile ("Presets/B.zbkit")));
    EXPECT_EQ (p.getPresetKey(), "user:B.zbkit");
    EXPECT_EQ (p.parameters.state["presetName"].toString(), "B");

    const int beforeToggle = changes.delivered();
    p.toggleFavorite (p.getPresetKey());
    EXPECT_GT (changes.delivered(), beforeToggle);

    // The label travels with the saved state.
    ZumbrelProcessor q;
    const auto state = stateOf (p);
    // The key is part of the saved state, so a second processor that restores it shows the same
    // preset.
    q.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (q.getPresetKey(), "user:B.zbkit");
}

//==============================================================================
TEST_F (Presets, DescriptionsShowWhatLoadingWouldWithoutLoading)
{
    const auto kit = user.getChildFile ("Kits/Latin");
    for (const auto* name : { "Rim.wav", "Conga Low.wav", "My Kick.wav", "Snare.wav" })
        writeWav (kit.getChildFile (name));
    // This kit file turns RS's sample off, renames the snare and turns crush on; its SAMPLE for cp
    // goes unused.
    writeText (kit.getChildFile ("kit.zbkit"), R"(<ZUMBRELKIT><PARAM id="rs_source" value="0"/><NAME voice="sd" text="fat snare"/>)"
                                               R"(<SAMPLE voice="cp" path="/x/Clap.wav"/><PARAM id="fx_crush_on" value="1"/></ZUMBRELKIT>)");
    // In this preset BD's sample names no sound, so its file name is shown; LT's type of 1.4 shows
    // as LOW CONGA; SD has a sample but no sd_source; echo time 9 shows as 1/2; and space at 0.6
    // counts as on.
    const auto preset = writeText (user.getChildFile ("Presets/P.zbkit"), R"(<ZUMBRELKIT>
        <SAMPLE voice="bd" kind="2" path="/x/01_boom-low.wav"/> <PARAM id="bd_source" value="1"/>
        <SAMPLE voice="lt" kind="1" path="Drums/Tumba.wav"/> <PARAM id="lt_type" value="1.4"/> <PARAM id="lt_source" value="1"/>
        <SAMPLE voice="sd" path="/x/Snare.wav"/> <PARAM id="fx_drive_on" value="0"/>
        <PARAM id="fx_echo_on" value="1"/> <PARAM id="fx_echo_time" value="9"/> <PARAM id="fx_space_on" value="0.6"/>
      </ZUMBRELKIT>)");

    struct Case
    {
        zb::PresetEntry entry;
        int sound;
        juce::String name;
        bool sample;
        juce::StringArray effects;
    };
    const Case cases[] {
        { factoryEntry ("Warehouse 909"), zb::LT, "LOW TOM", false, { "DRIVE" } },
        { factoryEntry ("Cowbell Carnival"), zb::RS, "COWBELL", false, { "DRIVE", "ECHO 1/8T" } },
        { factoryEntry ("Minimal Glass"), zb::MT, "MID TOM", false, { "ECHO 3/16", "SPACE" } },
        { kitEntry (kit), zb::RS, "RIM SHOT", false, { "DRIVE", "CRUSH" } },   // the kit file turns the sample off
        { kitEntry (kit), zb::LT, "LOW CONGA", true, {} },                     // the TYPE follows the filled slot
        { kitEntry (kit), zb::BD, "BASS DRUM", true, {} },                     // a kick named as a kick keeps the sound's name
        { kitEntry (kit), zb::SD, "FAT SNARE", true, {} },
        { kitEntry (kit), zb::CP, "HAND CLAP", false, {} },                    // a kit folder's SAMPLE elements are ignored
        { userEntry (preset), zb::BD, "BOOM LOW", true, { "ECHO 1/2", "SPACE" } }, // a file that names no sound shows its own name
        { userEntry (preset), zb::LT, "LOW CONGA", true, {} },
        { userEntry (preset), zb::SD, "SNARE", false, {} },                    // no "sd_source": not playing its sample
    };

    ZumbrelProcessor p;
    const auto before = stateOf (p);
    for (const auto& c : cases)
    {
        // describePreset reads the entry without loading it; each case checks one sound.
        const auto info = zb::describePreset (c.entry);
        const auto& sound = info.sounds[(size_t) c.sound];
        SCOPED_TRACE (c.entry.key + " " + zb::infos[(size_t) c.sound].code);
        EXPECT_EQ (sound.name, c.name);
        EXPECT_EQ (sound.sample, c.sample);
        // A case with an empty effect list does not check effects.
        if (! c.effects.isEmpty())
        {
            EXPECT_EQ (info.effects, c.effects);
        }
    }
    // The processor made before the descriptions is unchanged by them.
    EXPECT_EQ (stateOf (p), before);
}
