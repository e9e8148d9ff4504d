#include <gtest/gtest.h>

#include "storage/AtomicFile.h"
#include "storage/FileNames.h"
#include "storage/Folders.h"
#include "TestFolders.h"

namespace
{
struct ScratchFolder
{
    juce::File folder = juce::File::createTempFile ("zumbrel-storage");
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }
};

int filesIn (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*")
         + folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*");
}

juce::String times (const char* text, int n)
{
    return juce::String::repeatedString (juce::String::fromUTF8 (text), n);
}
} // namespace

TEST (AtomicFile, ReplacesTheWholeFileOrLeavesTheOldOne)
{
    ScratchFolder scratch;
    const auto target = scratch.folder.getChildFile ("Settings.xml");
    ASSERT_TRUE (target.replaceWithText ("old"));

    // A writer that gives up half-way (as an interrupted export would) leaves the old file.
    EXPECT_FALSE (zb::writeFileWhole (target, [] (juce::OutputStream& out) {
        out << "half a fi";
        return false;
    }));
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (filesIn (scratch.folder), 1) << "the temporary file must not be left behind";

    EXPECT_TRUE (zb::writeFileWhole (target, [] (juce::OutputStream& out) {
        out << "new";
        return true;
    }));
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_EQ (filesIn (scratch.folder), 1);
}

TEST (AtomicFile, ADiskThatTakesOnlyPartOfTheFileLeavesTheOldOne)
{
    ScratchFolder scratch;
    const auto target = scratch.folder.getChildFile ("Settings.xml");
    ASSERT_TRUE (target.replaceWithText ("old"));
    {
        zbtest::FileSizeLimit full (10);
        EXPECT_FALSE (zb::writeFileWhole (target, [] (juce::OutputStream& out) { return out.writeString ("a longer new content"); }));
    }
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (filesIn (scratch.folder), 1);
}

TEST (AtomicFile, RefusesTargetsItCannotWrite)
{
    ScratchFolder scratch;
    const auto blocker = scratch.folder.getChildFile ("plain file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    const auto alwaysWrites = [] (juce::OutputStream& out) { return out.writeString ("data"); };
    EXPECT_FALSE (zb::writeFileWhole (blocker.getChildFile ("inside a file.xml"), alwaysWrites));
    EXPECT_FALSE (zb::writeFileWhole (scratch.folder.getChildFile ("missing").getChildFile ("a.xml"), alwaysWrites));
    EXPECT_FALSE (zb::writeFileWhole (scratch.folder, alwaysWrites)) << "a folder is never replaced by a file";
    EXPECT_FALSE (zb::writeFileWhole ({}, alwaysWrites));
    EXPECT_EQ (blocker.loadFileAsString(), "x");
}

TEST (AtomicFile, WritesXmlInTheDefaultTextForm)
{
    ScratchFolder scratch;
    const auto target = scratch.folder.getChildFile ("Favorites.xml");
    juce::XmlElement root ("FAVORITES");
    root.createNewChildElement ("FAVORITE")->setAttribute ("key", "factory:Deep Velvet");

    ASSERT_TRUE (zb::writeXmlWhole (root, target));
    const auto text = target.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("<FAVORITE key=\"factory:Deep Velvet\"/>"));
}

TEST (AtomicFile, TargetsWithTheLongestNameAFolderEntryMayHave)
{
    ScratchFolder scratch;
    const auto target = zb::childFileNamed (scratch.folder, times ("漢", 83) + ".zbkit");   // 255 bytes
    ASSERT_EQ (target.getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (zb::writeFileWhole (target, [] (juce::OutputStream& out) { return out.writeString ("kit"); }));
    EXPECT_EQ (target.loadFileAsString(), "kit");
    EXPECT_EQ (filesIn (scratch.folder), 1);
}

TEST (FileNames, NamesAreCutOnWholeCharactersToFitAFolderEntry)
{
    struct Case { const char* what; juce::String name, extension, fitted; };
    const Case cases[] = {
        { "short", "My Kit", ".zbkit", "My Kit" },
        { "illegal characters go", "a/b:c?", ".zbkit", "abc" },
        { "home sign stays", "~ambient~", ".zbkit", "~ambient~" },
        { "83 CJK characters fit", times ("漢", 83), ".zbkit", times ("漢", 83) },
        { "84 do not", times ("漢", 84), ".zbkit", times ("漢", 83) },
        { "a longer extension leaves less room", times ("漢", 83), ".extension", times ("漢", 81) },
        { "four-byte characters", times ("🥁", 70), ".zbkit", times ("🥁", 62) },
        { "no room at all", "x", times ("e", 256), "" },
        { "trailing space of a cut", times ("漢", 82) + " " + times ("漢", 2), ".zbkit", times ("漢", 82) },
    };
    for (const auto& c : cases)
    {
        const auto fitted = zb::fittingFileName (c.name, c.extension);
        EXPECT_EQ (fitted, c.fitted) << c.what;
        if (fitted.isNotEmpty())
        {
            EXPECT_LE ((int) (fitted + c.extension).getNumBytesAsUTF8(), zb::maxFileNameBytes) << c.what;
        }
    }
}

TEST (FileNames, AChildIsAlwaysOneEntryOfItsFolder)
{
    const juce::File folder ("/music/Presets");
    struct Case { const char* name; const char* path; };   // "" : no such child
    const Case cases[] = {
        { "Kit.zbkit", "/music/Presets/Kit.zbkit" },
        { "~ambient~.zbkit", "/music/Presets/~ambient~.zbkit" },
        { "~root", "/music/Presets/~root" },
        { ".hidden", "/music/Presets/.hidden" },
        { "..zbkit", "/music/Presets/..zbkit" },
        { "a/b", "" },
        { "..", "" },
        { ".", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (zb::childFileNamed (folder, c.name).getFullPathName(), c.path) << c.name;
    EXPECT_EQ (zb::childFileNamed (juce::File ("/"), "x").getFullPathName(), "/x");
    EXPECT_EQ (zb::childFileNamed ({}, "x"), juce::File());
}

TEST (Folders, HomeFolderIsPreferredOnlyWhenItCanBeWritten)
{
    ScratchFolder scratch;
    const auto special = scratch.folder.getChildFile ("special").getChildFile ("Zumbrel");
    const auto home = scratch.folder.getChildFile ("home").getChildFile ("Music").getChildFile ("Zumbrel");

    EXPECT_EQ (zb::preferWritableHomeFolder (special, home), home);
    EXPECT_TRUE (home.isDirectory()) << "the home folder is created";
    EXPECT_EQ (filesIn (home), 0) << "the write test leaves nothing behind";
    EXPECT_FALSE (special.exists()) << "the special folder is never created here";

    const auto blocker = scratch.folder.getChildFile ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    EXPECT_EQ (zb::preferWritableHomeFolder (special, blocker.getChildFile ("Zumbrel")), special);
    EXPECT_EQ (zb::preferWritableHomeFolder (special, {}), special);

    const juce::File sameButCased (special.getFullPathName().toUpperCase());
    EXPECT_EQ (zb::preferWritableHomeFolder (special, sameButCased), special);
}

TEST (Folders, DerivedFoldersFollowTheUserFolder)
{
    const auto user = zb::userFolder();
    EXPECT_EQ (zb::kitsFolder(), user.getChildFile ("Kits"));
    EXPECT_EQ (zb::presetsFolder(), user.getChildFile ("Presets"));
    EXPECT_EQ (zb::favoritesFile(), user.getChildFile ("Favorites.xml"));
    EXPECT_EQ (zb::userFolder(), user) << "decided once per process";
    EXPECT_TRUE (zb::dataFolder().getFullPathName().endsWith ("Quaverline/Zumbrel"));
    EXPECT_TRUE (zb::realHomeFolder().isDirectory());
}
