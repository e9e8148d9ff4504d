/*
 * Table-driven tests of how sample file names become sound slots, percussion names, display names
 * and short codes, and of how ZumbrelProcessor builds automatic, custom and kit-file names from
 * them. The first tests call the free functions in zb directly on literal names. The later tests
 * build a fresh ZumbrelProcessor and set each sound's TYPE with setVoiceKind. They load generated
 * WAV files from a SampleFolder and read names back through getAutomaticName and getSoundName.
 * Custom names are checked through the "name_…" properties of parameters.state, whose keys come
 * from nameKey.
 */
#include <gtest/gtest.h>

#include "SampleFiles.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "sound/SoundNaming.h"
#include "sound/TextCase.h"

// Which sound and TYPE slot a file name belongs to, and the percussion instrument it names.
TEST (SoundNaming, FileNamesFindTheirSoundSlotAndPercussionName)
{
    // One expected outcome per file name. A voice of -1 means the name belongs to no sound, and
    // slot is then 0. The percussion fields stay empty unless a percussion word matches.
    struct Case
    {
        const char* file;
        int voice;
        // The TYPE index within the sound. In this table, 1 goes with congas, clave, woodblock and
        // shakers, and 2 with bongos, cowbell, agogo and tambourine. Timbales and the plain drums
        // stay on 0.
        int slot;
        const char* percussion; // name and code, or "" for none
        const char* code;
    };
    // Some rows that are easy to break: "kick01" finds nothing because words only match whole,
    // "Open Closed Hat" and "CH OH" land on CH, and "Tamb|Shake?" picks the shaker over the
    // tambourine. Any character a legal file name cannot hold splits words just as a space does,
    // so "Conga;Lo" still reads as a low conga.
    const Case cases[] = {
        { "Kick.wav", zb::BD, 0, "", "" },
        { "kick_01.aif", zb::BD, 0, "", "" },
        { "BD 909.wav", zb::BD, 0, "", "" },
        { "808 Kick BD.wav", zb::BD, 0, "", "" },
        { "kick01.wav", -1, 0, "", "" },               // whole words only
        { "01 kick.wav", zb::BD, 0, "", "" },
        { "Sub Bass.flac", zb::BD, 0, "", "" },
        { "Conga Hi.wav", zb::HT, 1, "HIGH CONGA", "HC" },
        { "Conga Low 02.wav", zb::LT, 1, "LOW CONGA", "LC" },
        { "conga low.wav", zb::LT, 1, "LOW CONGA", "LC" },
        { "Conga.wav", zb::MT, 1, "CONGA", "CG" },
        { "Tumba.wav", zb::LT, 1, "LOW CONGA", "LC" },
        { "Quinto.wav", zb::HT, 1, "HIGH CONGA", "HC" },
        { "Low Bongo.wav", zb::MT, 2, "LOW BONGO", "LB" },
        { "Bongo.wav", zb::HT, 2, "BONGO", "BG" },
        { "bongos-high.wav", zb::HT, 2, "HIGH BONGO", "HB" },
        { "Timbale.wav", zb::LT, 0, "TIMBALE", "TI" },
        { "Timbales Hi.wav", zb::HT, 0, "TIMBALE", "TI" },
        { "Clave.wav", zb::RS, 1, "CLAVE", "CL" },
        { "Woodblock.wav", zb::RS, 1, "WOODBLOCK", "WB" },
        { "Cowbell.wav", zb::RS, 2, "COWBELL", "CB" },
        { "Agogo.wav", zb::RS, 2, "AGOGO", "AG" },
        { "Tamb 3.wav", zb::CY, 2, "TAMBOURINE", "TB" },
        { "Shaker.wav", zb::CY, 1, "SHAKER", "SH" },
        { "Maracas.wav", zb::CY, 1, "MARACAS", "MA" },
        { "Cabasa.wav", zb::CY, 1, "CABASA", "CA" },
        { "Finger-Snap.wav", zb::CP, 0, "SNAP", "SN" },
        { "Triangle.wav", zb::RD, 0, "TRIANGLE", "TR" },
        { "Perc 2.wav", zb::RD, 0, "PERC", "PC" },
        { "Perc Ride.wav", zb::RD, 0, "PERC", "PC" },  // rule 7 falls through to the ride
        { "FX.wav", -1, 0, "", "" },
        { "BD SD.wav", zb::SD, 0, "", "" },             // two codes: the word rules decide
        { "bd sd loop.wav", zb::SD, 0, "", "" },
        { "Hi Hat.wav", zb::CH, 0, "", "" },
        { "HiHat.wav", zb::CH, 0, "", "" },
        { "Hi-Hat Closed.aif", zb::CH, 0, "", "" },
        { "Hat.wav", zb::CH, 0, "", "" },
        { "Open HiHat.wav", zb::OH, 0, "", "" },
        { "hihat open.wav", zb::OH, 0, "", "" },
        { "Open Hat 1.wav", zb::OH, 0, "", "" },
        { "Open Closed Hat.wav", zb::CH, 0, "", "" },
        { "CH OH.wav", zb::CH, 0, "", "" },
        { "OH.wav", zb::OH, 0, "", "" },
        { "Ride Bell.wav", zb::RD, 0, "", "" },
        { "Crash Cymbal.wav", zb::CY, 0, "", "" },
        { "Handclap.wav", zb::CP, 0, "", "" },
        { "Rim Shot.wav", zb::RS, 0, "", "" },
        { "Stick.wav", zb::RS, 0, "", "" },
        { "Low Tom.wav", zb::LT, 0, "", "" },
        { "Floor Tom.wav", zb::LT, 0, "", "" },
        { "Low.wav", -1, 0, "", "" },
        { "High Tom 2.wav", zb::HT, 0, "", "" },
        { "Hi.wav", -1, 0, "", "" },
        { "Mid.wav", zb::MT, 0, "", "" },
        { "Toms.wav", zb::MT, 0, "", "" },
        { "Snare (rim).wav", zb::RS, 0, "", "" },
        { "Tight Snare.wav", zb::SD, 0, "", "" },
        { "SNR_02.wav", zb::SD, 0, "", "" },
        { "Kick#1.wav", zb::BD, 0, "", "" },            // characters no legal file name holds part words
        { "Clap,Tight.wav", zb::CP, 0, "", "" },
        { "Snare@120.wav", zb::SD, 0, "", "" },
        { "Conga;Lo.wav", zb::LT, 1, "LOW CONGA", "LC" },
        { "Tamb|Shake?.wav", zb::CY, 1, "SHAKER", "SH" },
        { "Open:HH*2.wav", zb::OH, 0, "", "" },
    };

    // Each name goes through three functions. voiceForSampleName and sampleSlotForName must agree
    // on the voice, so a word added to one matcher but not the other fails here.
    for (const auto& c : cases)
    {
        // The loop reports only values, so the trace names the file behind any failure.
        SCOPED_TRACE (c.file);
        EXPECT_EQ (zb::voiceForSampleName (c.file), c.voice);
        const auto slot = zb::sampleSlotForName (c.file);
        EXPECT_EQ (slot.voice, c.voice);
        EXPECT_EQ (slot.slot, c.slot);
        const auto percussion = zb::percussionName (c.file);
        EXPECT_EQ (percussion.name, c.percussion);
        EXPECT_EQ (percussion.code, c.code);
    }
}

// wordsOf lowercases the name, turns every separator into a space, drops the extension and pads
// both ends. "(Open)" therefore leaves two spaces on each side, and every spelling of hi-hat
// collapses to "hat". has() matches whole words only, so "ope" is not found inside "open".
TEST (SoundNaming, WordsAreWholeAndEveryHiHatSpellingIsAHat)
{
    const auto words = zb::wordsOf ("01_Hi-Hat (Open)[x].v2.wav");
    EXPECT_EQ (words.text, " 01 hat  open  x  v2 ");
    EXPECT_TRUE (words.has ("hat"));
    EXPECT_TRUE (words.has ("v2"));
    EXPECT_FALSE (words.has ("wav"));
    EXPECT_FALSE (words.has ("ope"));
    EXPECT_TRUE (zb::wordsOf ("hihats").has ("hats"));
    // Every punctuation mark here is a separator and becomes exactly one space; only the final
    // ".wav" is removed as the extension.
    EXPECT_EQ (zb::wordsOf ("a\"b#c@d,e;f:g<h>i*j^k|l?m\\n/o.wav").text, " a b c d e f g h i j k l m n o ");
}

TEST (SoundNaming, LongNamesAreMatchedWhole)
{
    // Far beyond the 128 characters the framework keeps of a legal file name.
    const auto longName = juce::String::repeatedString ("x", 192) + " Snare.wav";
    // 192 padding characters plus the 10 of " Snare.wav" give 202. The only sound word therefore
    // starts well past the 128th character.
    ASSERT_EQ (longName.length(), 202);
    EXPECT_EQ (zb::voiceForSampleName (longName), zb::SD);
    // Sixty "long " words put 300 characters before "conga", yet the result must equal what
    // "Conga.wav" gives in the first table: MT, slot 1.
    EXPECT_EQ (zb::sampleSlotForName (juce::String::repeatedString ("long ", 60) + "conga.wav"), (zb::SampleSlot { zb::MT, 1 }));
    EXPECT_EQ (zb::percussionName (juce::String::repeatedString ("y", 300) + " cowbell.aif").name, "COWBELL");
}

TEST (TextCase, CapitalsAndSmallLettersByUnicodesRules)
{
    // A source text with its expected capitals and small letters, all written as UTF-8 literals.
    struct Case { const char* text; const char* upper; const char* lower; };
    const Case cases[] = {
        { "café kick", "CAFÉ KICK", "café kick" },
        { "бочка Бас", "БОЧКА БАС", "бочка бас" },
        { "Ελληνικά", "ΕΛΛΗΝΙΚΆ", "ελληνικά" },
        { "straße", "STRASSE", "straße" },              // one letter becomes two
        { "ﬁll", "FILL", "ﬁll" },
        { "İstanbul", "İSTANBUL", "i\xcc\x87stanbul" },  // a dot above stays as its own mark
        { "ǅemal", "ǄEMAL", "ǆemal" },                  // title-case digraph
        { "Ŋaŋ ĳ", "ŊAŊ Ĳ", "ŋaŋ ĳ" },
        { "Kick 909 (x)", "KICK 909 (X)", "kick 909 (x)" },
        { "漢字 🥁", "漢字 🥁", "漢字 🥁" },             // no case at all
        { "", "", "" },
    };
    for (const auto& c : cases)
    {
        // The literals hold UTF-8 bytes, so each one is decoded with fromUTF8 before the
        // comparison.
        const auto text = juce::String::fromUTF8 (c.text);
        EXPECT_EQ (zb::upperCase (text), juce::String::fromUTF8 (c.upper)) << c.text;
        EXPECT_EQ (zb::lowerCase (text), juce::String::fromUTF8 (c.lower)) << c.text;
    }
}

TEST (SoundNaming, DisplayNamesFromFileNames)
{
    // Worked cases for nameFromFile. "01 02 Snare" loses every leading number word, but "123"
    // keeps its only word. ".wav" keeps "WAV" because nothing else is left. Inner dots in
    // "my.kick.v2" become spaces. The result is cut to 20 characters: "A VERY LONG SAMPLE N" is
    // exactly 20. For "abcdefghijklmnopqrs tail", the 20th character is a space and is dropped,
    // leaving 19. "Große" upper-cases to "GROSSE" by the full Unicode rules.
    const std::pair<const char*, const char*> cases[] = {
        { "01_deep-kick (hard).wav", "DEEP KICK HARD" },
        { "01 02 Snare.wav", "SNARE" },
        { "123.wav", "123" },
        { "kick", "KICK" },
        { ".wav", "WAV" },
        { "my.kick.v2.wav", "MY KICK V2" },
        { "A Very Long Sample Name Indeed.wav", "A VERY LONG SAMPLE N" },
        { "abcdefghijklmnopqrs tail.wav", "ABCDEFGHIJKLMNOPQRS" },
        { "[Conga]__Low--.aif", "CONGA LOW" },
        { "café kick.wav", "CAFÉ KICK" },
        { "бочка.wav", "БОЧКА" },
        { "01 Große Trommel.wav", "GROSSE TROMMEL" },
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ (zb::nameFromFile (juce::String::fromUTF8 (file)), juce::String::fromUTF8 (name)) << file;
}

TEST (SoundNaming, StandardNamesPerSoundAndType)
{
    struct Case
    {
        int voice, type;
        const char* name;
        const char* code;
    };
    // Sounds without types ignore the type, as BD with type 2 shows. Out-of-range values still
    // give a name: CY with -1 gives its type-0 CRASH, RS with 9 gives the type-2 COWBELL, voice 42
    // gives RIDE and voice -2 gives BASS DRUM.
    const Case cases[] = {
        { zb::BD, 0, "BASS DRUM", "BD" }, { zb::BD, 2, "BASS DRUM", "BD" },   { zb::LT, 0, "LOW TOM", "LT" },
        { zb::LT, 1, "LOW CONGA", "LC" }, { zb::LT, 2, "LOW BONGO", "LB" },   { zb::MT, 1, "MID CONGA", "MC" },
        { zb::MT, 2, "BONGO", "BG" },     { zb::HT, 1, "HIGH CONGA", "HC" },  { zb::HT, 2, "HIGH BONGO", "HB" },
        { zb::HT, 0, "HI TOM", "HT" },    { zb::RS, 1, "CLAVE", "CL" },       { zb::RS, 2, "COWBELL", "CB" },
        { zb::CY, 1, "SHAKER", "SH" },    { zb::CY, 2, "TAMBOURINE", "TB" },  { zb::CY, -1, "CRASH", "CY" },
        { zb::CH, 1, "CLOSED HAT", "CH" }, { 42, 0, "RIDE", "RD" },           { -2, 1, "BASS DRUM", "BD" },
        { zb::RS, 9, "COWBELL", "CB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (zb::typedName (c.voice, c.type), (zb::NamePair { c.name, c.code })) << c.voice << " " << c.type;

    // Only sounds that have a TYPE choice get a list of three names. SD and the invalid voice -1
    // get an empty list.
    EXPECT_EQ (zb::typeNames (zb::MT), juce::StringArray ({ "TOM", "CONGA", "BONGO" }));
    EXPECT_EQ (zb::typeNames (zb::RS), juce::StringArray ({ "RIM", "CLAVE", "COWBELL" }));
    EXPECT_EQ (zb::typeNames (zb::CY), juce::StringArray ({ "CRASH", "SHAKER", "TAMBOURINE" }));
    EXPECT_TRUE (zb::typeNames (zb::SD).isEmpty());
    EXPECT_TRUE (zb::typeNames (-1).isEmpty());
}

TEST (SoundNaming, Abbreviations)
{
    // Worked rules for abbreviateName. Several words give up to three initials ("A B C D" → "ABC",
    // "MY VERY LONG…" → "MVL"). A single word gives its first four letters ("LONGWORD" → "LONG").
    // Numbers lose leading zeros ("KICK 01" → "K1"), but an all-zero number keeps one ("X 000" →
    // "X0"). Codes stop at four characters, even for a 20-digit number ("X999"). Empty or blank
    // names give "--".
    const std::pair<const char*, const char*> cases[] = {
        { "DEEP KICK 02", "DK2" }, { "SUB", "SUB" },          { "TIGHT SNARE", "TS" },         { "", "--" },
        { "   ", "--" },           { "LONGWORD", "LONG" },    { "A B C D", "ABC" },            { "KICK 123456", "K123" },
        { "KICK 01", "K1" },       { "X 000", "X0" },         { "X 99999999999999999999", "X999" },
        { "MY VERY LONG NAME HERE", "MVL" },
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ (zb::abbreviateName (name), code) << name;
}

//==============================================================================
TEST (SoundNames, NameKeysNameTheSoundAndSlot)
{
    // A key is "name_" plus the lower-case sound code, with "_<slot>" only when the slot is not 0.
    // Out-of-range voices map the same way typedName maps them: -1 to bd and 12 to rd.
    const std::tuple<int, int, const char*> cases[] = {
        { zb::SD, 0, "name_sd" }, { zb::LT, 2, "name_lt_2" }, { zb::CY, 1, "name_cy_1" }, { -1, 1, "name_bd_1" }, { 12, 0, "name_rd" },
    };
    for (const auto& [voice, slot, key] : cases)
        EXPECT_EQ (ZumbrelProcessor::nameKey (voice, slot), key);
}

// The automatic and shown names, long and short, of sounds playing samples of various names.
TEST (SoundNames, AutomaticNamesFollowTheTypeAndTheSampleThatPlays)
{
    // The folder holds the generated files for the whole test. Only their names matter here, and
    // the samples just alternate between 0.5 and -0.5.
    SampleFolder files;
    juce::WavAudioFormat wav;
    auto write = [&] (const char* name) { return files.write (wav, name, 44100.0, 1, 16, 441, [] (int, int i) { return i % 2 == 0 ? 0.5f : -0.5f; }); };

    struct Case
    {
        const char* file; // loaded as a new sound into the current TYPE's slot, or none
        int voice, type;
        const char* name;
        const char* shortName;
    };
    // Cases without a file must give typedName. A sample that belongs to the sound with no
    // percussion word, like "Kick 01" on BD, also gives the standard name. A percussion word wins
    // over the standard name. Any other sample shows nameFromFile, with abbreviateName as its
    // short form: "DEEP SUB 02" → "DS2", "SNARE" → "SNAR", "TOM 3" → "T3".
    const Case cases[] = {
        { nullptr, zb::BD, 0, "BASS DRUM", "BD" },
        { nullptr, zb::LT, 1, "LOW CONGA", "LC" },
        { nullptr, zb::CY, 2, "TAMBOURINE", "TB" },
        { "conga low.wav", zb::LT, 1, "LOW CONGA", "LC" },
        { "Conga.wav", zb::LT, 1, "CONGA", "CG" },       // its percussion name, though LT's standard is LOW CONGA
        { "Kick 01.wav", zb::BD, 0, "BASS DRUM", "BD" }, // belongs here: the standard name
        { "Deep Sub 02.wav", zb::BD, 0, "DEEP SUB 02", "DS2" },
        { "Snare.wav", zb::BD, 0, "SNARE", "SNAR" },     // belongs elsewhere: its own name
        { "Cowbell.wav", zb::LT, 0, "COWBELL", "CB" },
        { "Tom 3.wav", zb::LT, 1, "TOM 3", "T3" },       // a tom sample on the conga slot
        { "Low Tom.wav", zb::LT, 0, "LOW TOM", "LT" },
        { "Clap.wav", zb::CP, 0, "HAND CLAP", "CP" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file != nullptr ? c.file : "no sample");
        // A fresh processor per case keeps one case's sample and TYPE from leaking into the next.
        ZumbrelProcessor p;
        p.setVoiceKind (c.voice, c.type);
        if (c.file != nullptr)
        {
            // Every later expectation assumes the sample is in place, so a failed load stops this
            // case.
            ASSERT_TRUE (p.loadSample (c.voice, write (c.file), true, -1));
        }
        EXPECT_EQ (p.getAutomaticName (c.voice), c.name);
        EXPECT_EQ (p.getSoundName (c.voice, false), c.name);
        EXPECT_EQ (p.getSoundName (c.voice, true), c.shortName);

        // With SOURCE SYNTH the sample is ignored.
        p.setParameterValue (ZumbrelProcessor::voiceParameter (c.voice, "source"), 0.0f);
        // Once the sound is switched to synth, both names fall back to the standard pair even with
        // a sample loaded. For example, "Snare.wav" on BD reads BASS DRUM and BD again.
        EXPECT_EQ (p.getAutomaticName (c.voice), zb::typedName (c.voice, c.type).name);
        EXPECT_EQ (p.getSoundName (c.voice, true), zb::typedName (c.voice, c.type).code);
    }
}

TEST (SoundNames, CustomNamesPerTypeSlot)
{
    ZumbrelProcessor p;
    // This reads the raw stored property, so trimming, cutting and the typed case can be checked
    // apart from getSoundName, which shows names in capitals.
    auto stored = [&p] (const char* key) { return p.parameters.state[key].toString(); };

    p.setCustomName (zb::SD, "  my very long name here and more ");
    // The text is trimmed at both ends, then cut to 24 characters. "my very long name here and
    // more" becomes "my very long name here a", exactly 24.
    EXPECT_EQ (stored ("name_sd"), "my very long name here a");
    EXPECT_EQ (p.getSoundName (zb::SD, false), "MY VERY LONG NAME HERE A");
    EXPECT_EQ (p.getSoundName (zb::SD, true), "MVL");
    EXPECT_EQ (p.getAutomaticName (zb::SD), "SNARE");

    p.setCustomName (zb::SD, "sNaRe");
    EXPECT_FALSE (p.parameters.state.hasProperty ("name_sd")) << "the automatic name in any case stores nothing";
    // "Crack" is stored first, so the blank name that follows must remove an existing property,
    // not just skip writing one.
    p.setCustomName (zb::SD, "Crack");
    p.setCustomName (zb::SD, "   ");
    EXPECT_FALSE (p.parameters.state.hasProperty ("name_sd"));
    EXPECT_EQ (p.getSoundName (zb::SD, false), "SNARE");

    // A tom has its own name as tom, conga and bongo.
    p.setCustomName (zb::LT, "Floor");
    p.setVoiceKind (zb::LT, 1);
    EXPECT_EQ (p.getSoundName (zb::LT, false), "LOW CONGA");
    p.setCustomName (zb::LT, "Big Tumba");
    EXPECT_EQ (stored ("name_lt_1"), "Big Tumba");
    EXPECT_EQ (p.getSoundName (zb::LT, true), "BT");
    p.setVoiceKind (zb::LT, 0);
    EXPECT_EQ (p.getSoundName (zb::LT, false), "FLOOR");
    EXPECT_EQ (p.getSoundName (zb::LT, true), "FLOO");

    // Capitals of any script; typing the automatic name in another case still stores nothing.
    p.setCustomName (zb::BD, juce::String::fromUTF8 ("бочка"));
    EXPECT_EQ (p.getSoundName (zb::BD, false), juce::String::fromUTF8 ("БОЧКА"));
    p.setCustomName (zb::BD, juce::String::fromUTF8 ("café"));
    EXPECT_EQ (p.getSoundName (zb::BD, false), juce::String::fromUTF8 ("CAFÉ"));
    p.setCustomName (zb::BD, "bAss dRum");
    EXPECT_FALSE (p.parameters.state.hasProperty ("name_bd"));

    // Unlike nameKey, which maps voice 12 to rd, setCustomName writes nothing for an out-of-range
    // voice.
    p.setCustomName (42, "Nowhere");
    EXPECT_FALSE (p.parameters.state.hasProperty ("name_rd"));
}

TEST (SoundNames, KitFileNamesGoToTheirSlotsAndTouchNothingElse)
{
    ZumbrelProcessor p;
    // Names set beforehand on slots the kit does not mention must survive applyNames unchanged.
    p.parameters.state.setProperty ("name_lt", "Floor", nullptr);
    p.parameters.state.setProperty ("name_sd_2", "Keep", nullptr);

    // Matching rules in this kit: the tag matches in either case, the voice must be a lower-case
    // code, and a missing kind means slot 0. Kind 9 lands on slot 2, text is cut to 24 characters
    // as setCustomName cuts it, empty text stores nothing, and other tags are ignored.
    const auto kit = juce::parseXML (R"(<ZUMBRELKIT>
        <NAME voice="lt" kind="1" text="Big Conga"/>
        <name voice="sd" text="A snare name that is far too long"/>
        <NAME voice="bd" text=""/>
        <NAME voice="XX" text="lost"/>
        <NAME voice="CY" text="wrong case"/>
        <NAME voice="cy" kind="9" text="Tam"/>
        <OTHER voice="rd" text="not a name"/>
    </ZUMBRELKIT>)");
    ASSERT_NE (kit, nullptr);
    p.applyNames (*kit);

    const auto& state = p.parameters.state;
    EXPECT_EQ (state["name_lt_1"].toString(), "Big Conga");
    EXPECT_EQ (state["name_lt"].toString(), "Floor");
    // "A snare name that is far" is the 24-character prefix of the kit's text.
    EXPECT_EQ (state["name_sd"].toString(), "A snare name that is far");
    EXPECT_EQ (state["name_sd_2"].toString(), "Keep");
    EXPECT_EQ (state["name_cy_2"].toString(), "Tam");
    EXPECT_FALSE (state.hasProperty ("name_bd"));
    EXPECT_FALSE (state.hasProperty ("name_cy"));
    EXPECT_FALSE (state.hasProperty ("name_rd"));
}
