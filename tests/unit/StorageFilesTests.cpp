/*
 * GoogleTest cases for the storage helpers: replacing a file all at once, fitting names into one
 * folder entry, and choosing private, drag-out and user folders. Each test works inside a
 * ScratchFolder that is made on construction and deleted recursively on destruction, so no files
 * carry over between tests. The shared helpers count every entry of a folder, including hidden
 * ones, read a path's status without following links, and set environment variables for one scope.
 * The Folders tests call chmod and chown and then check mode and owner, so they only pass where
 * the process may hand a folder to another user.
 */
#include <gtest/gtest.h>

#include "storage/AtomicFile.h"
#include "storage/FileNames.h"
#include "storage/Folders.h"
#include "TestFolders.h"

#include <cstdlib>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct ScratchFolder
{
    // createTempFile gives a path in the temporary directory, and the constructor turns it into a
    // directory.
    juce::File folder = juce::File::createTempFile ("zumbrel-storage");
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }
};

int filesIn (const juce::File& folder)
{
    // The first count skips hidden entries and the second counts only dot-named ones, so together
    // they count every entry once. A temporary file left behind under a dot name still shows up in
    // the total.
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*")
         + folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*");
}

juce::String times (const char* text, int n)
{
    return juce::String::repeatedString (juce::String::fromUTF8 (text), n);
}

struct stat statusOf (const juce::File& file)
{
    struct stat info {};
    // lstat reports on a symbolic link itself, not on its target. If the call fails, the
    // zero-filled struct comes back, so mode and owner read as 0.
    lstat (file.getFullPathName().toRawUTF8(), &info);
    return info;
}

constexpr uid_t nobody = 65534;

// An environment variable set to `value` (or removed, for an empty value) while this lives.
struct EnvironmentVariable
{
    EnvironmentVariable (const char* variableName, const juce::String& value) : name (variableName)
    {
        // The old value is copied into a std::string because the pointer from getenv may be
        // overwritten by the setenv call that follows.
        const char* old = std::getenv (name);
        hadPrevious = old != nullptr;
        previous = hadPrevious ? old : "";
        set (value.isEmpty() ? nullptr : value.toRawUTF8());
    }
    // A variable that was set before is restored even if its value was empty, because this path
    // passes c_str directly and skips the empty-means-unset rule.
    ~EnvironmentVariable() { set (hadPrevious ? previous.c_str() : nullptr); }

    void set (const char* value) const
    {
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    const char* name;
    std::string previous;
    bool hadPrevious = false;
};   // tests run as root, who may give a folder away
} // namespace

TEST (AtomicFile, ReplacesTheWholeFileOrLeavesTheOldOne)
{
    ScratchFolder scratch;
    const auto target = scratch.folder.getChildFile ("Settings.xml");
    ASSERT_TRUE (target.replaceWithText ("old"));

    // A writer that gives up half-way (as an interrupted export would) leaves the old file.
    EXPECT_FALSE (zb::writeFileWhole (target, [] (juce::OutputStream& out) {
        // The writer reports failure after part of the text, so writeFileWhole must return false
        // and discard what it wrote.
        out << "half a fi";
        return false;
    }));
    EXPECT_EQ (target.loadFileAsString(), "old");
    // filesIn also counts dot-named entries, so a stray hidden temporary file would raise this
    // count above 1.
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
        // The limit lasts only for this inner block, so the later read of the old file is not
        // restricted by it.
        zbtest::FileSizeLimit full (10);
        // The 20-character string is longer than the 10-byte limit, so the write stops part-way
        // and must be reported as a failure.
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
    // Four refusals in turn: the parent is a plain file, the parent does not exist, the target is
    // itself a folder, and the target is the empty File.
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
    // The expected declaration ends in CRLF, which is the default XML text form this test pins
    // down.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("<FAVORITE key=\"factory:Deep Velvet\"/>"));
}

TEST (AtomicFile, TargetsWithTheLongestNameAFolderEntryMayHave)
{
    ScratchFolder scratch;
    // Each of the 83 characters takes 3 bytes in UTF-8, giving 249 bytes; the 6-byte ".zbkit"
    // brings the name to exactly 255.
    const auto target = zb::childFileNamed (scratch.folder, times ("漢", 83) + ".zbkit");   // 255 bytes
    ASSERT_EQ (target.getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (zb::writeFileWhole (target, [] (juce::OutputStream& out) { return out.writeString ("kit"); }));
    EXPECT_EQ (target.loadFileAsString(), "kit");
    EXPECT_EQ (filesIn (scratch.folder), 1);
}

TEST (FileNames, NamesAreCutOnWholeCharactersToFitAFolderEntry)
{
    struct Case { const char* what; juce::String name, extension, fitted; };
    // Worked cases: 84×3+6 = 258 exceeds 255, so one character goes. With the 10-byte
    // ".extension", 81×3+10 = 253 fits but 82 would need 256. Four-byte drums fit 62×4+6 = 254,
    // while 63 would need 258. A 256-byte extension leaves no room at all. In the last case, 82
    // characters plus a space take 247+6 = 253 bytes, and the trailing space left by the cut is
    // then dropped.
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
        // An empty result means nothing fits, so the byte limit is only checked for non-empty
        // names.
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
    // A name that contains a slash, or that is ".", "..", or empty, gives an empty path. A leading
    // "~" or "." is kept as a literal character of the entry name.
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
    // An empty folder gives the empty File rather than a path under the root.
    EXPECT_EQ (zb::childFileNamed ({}, "x"), juce::File());
}

TEST (Folders, PrivateFoldersAreTheUsersAlone)
{
    ScratchFolder scratch;
    const auto mine = scratch.folder.getChildFile ("mine");
    struct Case { const char* what; std::function<void (const juce::File&)> prepare; bool taken; };
    // Taken cases must end as a folder with mode 0700 that the effective user owns, with any
    // existing file kept. Another user's folder, a link and a plain file must be refused and left
    // as they were.
    const Case cases[] = {
        { "missing", [] (const juce::File&) {}, true },
        { "the user's own, open to others", [] (const juce::File& f) { f.createDirectory(); chmod (f.getFullPathName().toRawUTF8(), 0755); }, true },
        { "the user's own, with files", [] (const juce::File& f) { f.getChildFile ("kept.wav").create(); }, true },
        { "another user's", [] (const juce::File& f) { f.createDirectory(); chown (f.getFullPathName().toRawUTF8(), nobody, nobody); }, false },
        { "a link to the user's own folder", [&] (const juce::File& f) { mine.createDirectory(); mine.createSymbolicLink (f, true); }, false },
        { "a plain file", [] (const juce::File& f) { f.replaceWithText ("x"); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto folder = scratch.folder.getChildFile ("Zumbrel Audio");
        c.prepare (folder);
        // The status is captured before the call so refused cases can prove that mode and owner
        // did not change. Because statusOf uses lstat, the link case compares the link itself.
        const auto before = statusOf (folder);
        const bool hadFile = folder.getChildFile ("kept.wav").exists();

        const auto result = zb::privateFolder (scratch.folder, "Zumbrel Audio");
        if (c.taken)
        {
            EXPECT_EQ (result, folder);
            EXPECT_EQ (statusOf (folder).st_mode & 0777, 0700u);
            EXPECT_EQ (statusOf (folder).st_uid, geteuid());
            EXPECT_EQ (folder.getChildFile ("kept.wav").exists(), hadFile);
        }
        else
        {
            EXPECT_EQ (result, juce::File());
            EXPECT_EQ (statusOf (folder).st_mode, before.st_mode) << "left as it was";
            EXPECT_EQ (statusOf (folder).st_uid, before.st_uid);
        }
        // The three deletions cover every shape a case leaves at this path, so the next case
        // starts with nothing there.
        folder.getChildFile ("kept.wav").deleteFile();
        folder.deleteRecursively();
        folder.deleteFile();
    }

    for (const auto* name : { "", "a/b", "..", "." })
        EXPECT_EQ (zb::privateFolder (scratch.folder, name), juce::File()) << name;
    // A missing parent gives the empty File, so privateFolder does not create parent folders.
    EXPECT_EQ (zb::privateFolder (scratch.folder.getChildFile ("missing parent"), "x"), juce::File());
}

TEST (Folders, DraggedFilesGoToThePrivateRuntimeFolderElseTheCache)
{
    ScratchFolder scratch;
    const auto runtime = scratch.folder.getChildFile ("run");
    const auto cache = scratch.folder.getChildFile ("cache");
    const auto home = scratch.folder.getChildFile ("home");
    const auto blocker = scratch.folder.getChildFile ("a file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    enum class Place { runtimeFolder, cacheFolder, homeCache, none };
    struct Case { const char* what; int runtimeMode; bool runtimeMine; juce::String runtimeVariable, cacheVariable; Place place; };
    // The runtime folder is used only when its path is absolute, its mode is 0700 and the user
    // owns it. Otherwise the named cache folder is used, then HOME/.cache, and nothing when
    // neither can hold a folder.
    const Case cases[] = {
        { "private runtime folder", 0700, true, runtime.getFullPathName(), cache.getFullPathName(), Place::runtimeFolder },
        { "runtime folder others may enter", 0755, true, runtime.getFullPathName(), cache.getFullPathName(), Place::cacheFolder },
        { "another user's runtime folder", 0700, false, runtime.getFullPathName(), cache.getFullPathName(), Place::cacheFolder },
        { "relative runtime path", 0700, true, "run", cache.getFullPathName(), Place::cacheFolder },
        { "no runtime folder", 0700, true, "", cache.getFullPathName(), Place::cacheFolder },
        { "no cache folder named", 0700, true, "", "", Place::homeCache },
        { "neither can hold folders", 0700, true, blocker.getFullPathName(), blocker.getChildFile ("c").getFullPathName(), Place::none },
    };
    zbtest::DragOutRedirect normalPlace (juce::File {});
    // HOME points into the scratch folder, so the HOME/.cache fallback never touches the real home
    // folder.
    EnvironmentVariable homeVariable ("HOME", home.getFullPathName());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // All three candidates are deleted each round, so a folder made by an earlier case cannot
        // satisfy a later one.
        for (const auto& f : { runtime, cache, home })
            f.deleteRecursively();
        runtime.createDirectory();
        chmod (runtime.getFullPathName().toRawUTF8(), (mode_t) c.runtimeMode);
        if (! c.runtimeMine)
            chown (runtime.getFullPathName().toRawUTF8(), nobody, nobody);

        // These variables live inside the loop, so each case restores them. An empty value unsets
        // the variable, as in the "no runtime folder" case.
        EnvironmentVariable runtimeVariable ("XDG_RUNTIME_DIR", c.runtimeVariable);
        EnvironmentVariable cacheVariable ("XDG_CACHE_HOME", c.cacheVariable);
        const auto folder = zb::dragOutFolder ("Zumbrel MIDI");

        const juce::File expected[] = { runtime, cache, home.getChildFile (".cache"), {} };
        // The expected array follows the order of Place, so casting the enum picks the base
        // folder, and none maps to the empty File.
        const auto& base = expected[(int) c.place];
        EXPECT_EQ (folder, c.place == Place::none ? juce::File() : base.getChildFile ("Zumbrel MIDI"));
        if (c.place == Place::cacheFolder || c.place == Place::homeCache)
        {
            EXPECT_EQ (statusOf (base).st_mode & 0777, 0700u) << "a cache folder made here is private";
        }
        if (folder != juce::File())
        {
            EXPECT_EQ (statusOf (folder).st_mode & 0777, 0700u);
        }
    }
}

TEST (Folders, HomeFolderIsPreferredOnlyWhenItCanBeWritten)
{
    ScratchFolder scratch;
    const auto special = scratch.folder.getChildFile ("special").getChildFile ("Zumbrel");
    const auto home = scratch.folder.getChildFile ("home").getChildFile ("Music").getChildFile ("Zumbrel");

    // Both parent chains are missing at first, so getting home back means preferWritableHomeFolder
    // created the whole home path.
    EXPECT_EQ (zb::preferWritableHomeFolder (special, home), home);
    EXPECT_TRUE (home.isDirectory()) << "the home folder is created";
    EXPECT_EQ (filesIn (home), 0) << "the write test leaves nothing behind";
    EXPECT_FALSE (special.exists()) << "the special folder is never created here";

    const auto blocker = scratch.folder.getChildFile ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // A home path under a plain file cannot be created, and an empty home path is not usable, so
    // both calls fall back to special.
    EXPECT_EQ (zb::preferWritableHomeFolder (special, blocker.getChildFile ("Zumbrel")), special);
    EXPECT_EQ (zb::preferWritableHomeFolder (special, {}), special);

    const juce::File sameButCased (special.getFullPathName().toUpperCase());
    // A home path that matches special apart from letter case still yields special.
    EXPECT_EQ (zb::preferWritableHomeFolder (special, sameButCased), special);
}

TEST (Folders, DerivedFoldersFollowTheUserFolder)
{
    const auto user = zb::userFolder();
    EXPECT_EQ (zb::kitsFolder(), user.getChildFile ("Kits"));
    EXPECT_EQ (zb::presetsFolder(), user.getChildFile ("Presets"));
    EXPECT_EQ (zb::favoritesFile(), user.getChildFile ("Favorites.xml"));
    // A second call must give the same folder as the first.
    EXPECT_EQ (zb::userFolder(), user) << "decided once per process";
    // The data folder is checked only by its two-level ending, because the start of the path
    // depends on the machine.
    EXPECT_TRUE (zb::dataFolder().getFullPathName().endsWith ("Quaverline/Zumbrel"));
    EXPECT_TRUE (zb::realHomeFolder().isDirectory());
}
