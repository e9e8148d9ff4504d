// The user's preset files given new names and moved to the trash: legal names that stay inside the
// presets folder, the kit file's own name, favourites that follow, and a trash the desktop can read.

#include "PresetScratch.h"

#include "storage/FileNames.h"
#include "storage/KitFile.h"
#include "storage/PresetFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using Outcome = zb::PresetRename::Outcome;

zb::PresetEntry userEntry (const juce::File& file)
{
    // Builds the entry the list would give a user preset: key userKeyPrefix plus file name, name
    // without the extension, and no pack.
    return { zb::userKeyPrefix + file.getFileName(), file.getFileNameWithoutExtension(), zb::myPresetsCategory, file, {} };
}
} // namespace

using PresetFiles = PresetScratch;

// Every typed name is tried against the same two presets, Old Kit and Other.
TEST_F (PresetFiles, RenameGivesOneLegalNameInsideThePresetsFolder)
{
    const juce::String umlauts = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xbc"), 200);
    // "Dub/Techno" loses its slash, "~root" and ".." stay plain names inside the folder, and the
    // long name is cut by fittingFileName; a blank or slash-only name, or the preset's own name,
    // leaves it unchanged, and another preset's name is refused as taken.
    const struct
    {
        juce::String typed;
        Outcome outcome;
        juce::String name;
    } cases[] {
        { "  Night Drive  ", Outcome::renamed, "Night Drive" },
        { "Dub/Techno", Outcome::renamed, "DubTechno" },
        { "~root", Outcome::renamed, "~root" },
        { "..", Outcome::renamed, ".." },
        { umlauts, Outcome::renamed, zb::fittingFileName (umlauts, ".zbkit") },
        { "", Outcome::unchanged, "" },
        { "  /  ", Outcome::unchanged, "" },
        { "Old Kit", Outcome::unchanged, "Old Kit" },
        { "Other", Outcome::nameTaken, "Other" },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a fresh folder that holds only Old Kit and Other.
        presets().deleteRecursively();
        const auto original = makePreset ("Old Kit");
        makePreset ("Other");

        const auto result = zb::renameUserPreset (userEntry (original), c.typed);
        EXPECT_EQ (result.outcome, c.outcome) << c.typed;
        EXPECT_EQ (result.name, c.name) << c.typed;

        const auto files = presets().findChildFiles (juce::File::findFilesAndDirectories, true, "*");
        // Two files in every case: a rename moves the file and never copies it.
        EXPECT_EQ (files.size(), 2) << c.typed << ": nothing lands outside the folder or beside it";
        if (c.outcome != Outcome::renamed)
        {
            EXPECT_TRUE (original.existsAsFile()) << c.typed;
            continue;
        }

        const auto target = result.entry.file;
        EXPECT_FALSE (original.exists()) << c.typed;
        EXPECT_TRUE (target.existsAsFile()) << c.typed;
        EXPECT_EQ (target.getParentDirectory(), presets()) << c.typed;
        EXPECT_LE ((int) target.getFileName().getNumBytesAsUTF8(), zb::maxFileNameBytes) << c.typed;
        EXPECT_EQ (result.entry.key, "user:" + target.getFileName());
        EXPECT_EQ (result.entry.name, c.name);
        EXPECT_EQ (result.entry.category, zb::myPresetsCategory);

        // The name attribute inside the file is rewritten too, while the PARAM that makePreset
        // wrote is kept.
        const auto kit = zb::readKitFile (target);
        ASSERT_NE (kit, nullptr) << c.typed;
        EXPECT_EQ (kit->getStringAttribute ("name"), c.name) << "the kit file's own name follows";
        EXPECT_EQ (kit->getChildByName ("PARAM")->getStringAttribute ("id"), "bd_tune") << "the sound stays";
    }
}

TEST_F (PresetFiles, RenameCarriesTheStarAndMovesAFileItCannotRead)
{
    // A file that is not a kit is still moved byte for byte, and its starred key is rewritten in
    // place, with the other favourites keeping their order.
    const auto unreadable = writeText (presets().getChildFile ("Broken.zbkit"), "not a kit file");
    zb::writeFavorites ({ "factory:Deep Velvet", "user:Broken.zbkit", "kit:Dusty" });

    const auto result = zb::renameUserPreset (userEntry (unreadable), "Mended");
    ASSERT_EQ (result.outcome, Outcome::renamed);
    EXPECT_EQ (result.entry.file.loadFileAsString(), "not a kit file");
    EXPECT_EQ (zb::readFavorites(), juce::StringArray ("factory:Deep Velvet", "user:Mended.zbkit", "kit:Dusty"));

    // Without a star the favourites file is not written at all.
    presets().getChildFile ("Plain.zbkit").replaceWithText ("<ZUMBRELKIT/>");
    // Deleted first, so the test can see that renaming an unstarred preset does not create the
    // file.
    zb::favoritesFile().deleteFile();
    ASSERT_EQ (zb::renameUserPreset (userEntry (presets().getChildFile ("Plain.zbkit")), "Plainer").outcome, Outcome::renamed);
    EXPECT_FALSE (zb::favoritesFile().exists());
}

TEST_F (PresetFiles, TrashKeepsWhatTheFileManagerNeedsToPutItBack)
{
    const auto first = makePreset ("Late Night");
    const auto bytes = first.loadFileAsString();
    // Starred twice; trashing removes every copy of the key.
    zb::writeFavorites ({ "user:Late Night.zbkit", "factory:Deep Velvet", "user:Late Night.zbkit" });

    ASSERT_TRUE (zb::trashUserPreset (userEntry (first)));
    EXPECT_FALSE (first.exists());
    EXPECT_EQ (trash.getChildFile ("files/Late Night.zbkit").loadFileAsString(), bytes);
    EXPECT_EQ (zb::readFavorites(), juce::StringArray ("factory:Deep Velvet"));

    const auto info = juce::StringArray::fromLines (trash.getChildFile ("info/Late Night.zbkit.trashinfo").loadFileAsString());
    EXPECT_EQ (info[0], "[Trash Info]");
    EXPECT_EQ (info[1], "Path=" + presets().getFullPathName().replace (" ", "%20") + "/Late%20Night.zbkit");
    // 32 characters: "DeletionDate=" is 13 and a time in the form YYYY-MM-DDThh:mm:ss is 19.
    EXPECT_TRUE (info[2].matchesWildcard ("DeletionDate=*-*-*T*:*:*", false) && info[2].length() == 32) << info[2];

    struct stat mode {};
    ASSERT_EQ (stat (trash.getFullPathName().toRawUTF8(), &mode), 0);
    EXPECT_EQ (mode.st_mode & 0777, 0700u) << "the trash is the user's alone";

    // A second file of the same name takes a name of its own; non-ASCII paths are escaped bytewise.
    const auto second = makePreset ("Late Night");
    ASSERT_TRUE (zb::trashUserPreset (userEntry (second)));
    // The second Late Night gets " 2" before the extension, in both the files and the info folder.
    EXPECT_TRUE (trash.getChildFile ("files/Late Night 2.zbkit").existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("info/Late Night 2.zbkit.trashinfo").existsAsFile());

    const auto accented = makePreset (juce::String::fromUTF8 ("Caf\xc3\xa9"));
    ASSERT_TRUE (zb::trashUserPreset (userEntry (accented)));
    // The two UTF-8 bytes of é are escaped one by one, as %C3%A9.
    EXPECT_TRUE (trash.getChildFile (juce::String::fromUTF8 ("info/Caf\xc3\xa9.zbkit.trashinfo"))
                     .loadFileAsString()
                     .contains ("/Caf%C3%A9.zbkit"));
}

TEST_F (PresetFiles, ATrashThatCannotBeUsedChangesNothing)
{
    const auto file = makePreset ("Keep");
    zb::writeFavorites ({ "user:Keep.zbkit" });

    // A source file that does not exist fails at once.
    EXPECT_FALSE (zb::trashUserPreset (userEntry (presets().getChildFile ("Gone.zbkit")))) << "a missing file";

    // A plain file where the trash folder should be makes trashing fail; the preset and its star
    // stay.
    trash.replaceWithText ("a file where the trash should be");
    EXPECT_FALSE (zb::trashUserPreset (userEntry (file)));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (zb::readFavorites(), juce::StringArray ("user:Keep.zbkit"));
}

TEST_F (PresetFiles, AFileOnAnotherFileSystemIsCopiedIntoTheTrash)
{
    // /dev/shm is a memory file system of its own on Linux; the trash lies in the scratch folder.
    const juce::File shm ("/dev/shm");
    ASSERT_TRUE (shm.isDirectory());
    const auto file = shm.getNonexistentChildFile ("zumbrel-trash-test", ".zbkit");
    ASSERT_TRUE (file.replaceWithText ("<ZUMBRELKIT/>"));

    // Called directly with the scratch trash and the current time; across file systems the file is
    // copied in and the original removed.
    EXPECT_TRUE (zb::moveToFreedesktopTrash (file, trash, juce::Time::getCurrentTime()));
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (trash.getChildFile ("files").getChildFile (file.getFileName()).loadFileAsString(), "<ZUMBRELKIT/>");
    // Removes the source if the move left it behind, since /dev/shm lies outside the scratch
    // folder.
    file.deleteFile();
}
