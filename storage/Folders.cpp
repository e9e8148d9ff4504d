/*
 * Works out where the program keeps its files on a Unix-like system. The data and user folders are
 * chosen once per process. A folder under the home directory from the password database is used
 * when it can be made and a probe file can be written and deleted in it; otherwise the framework's
 * special location is used. Kits, presets and favourites all live under the user folder.
 * Dragged-out files go in a private subfolder of the runtime or cache folder, checked for owner
 * and mode before use, and a test redirect that is not empty overrides each choice.
 */
#include "storage/Folders.h"

#include "storage/FileNames.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zb
{
namespace
{
// Test overrides: an empty File in a field means that folder is not redirected.
struct Redirects
{
    juce::File data, user, factoryKits, dragOut;
};

// One instance for the process, made on the first call and read by every folder accessor below.
Redirects& redirects()
{
    static Redirects r;
    return r;
}

// Decided once per process: a host changing the home's writability later must not move the files.
juce::File decidedDataFolder()
{
    // The lambda runs only on the first call, and its answer, either ~/.config/Quaverline/Zumbrel
    // or the special folder, is kept for the rest of the process.
    static const juce::File folder = [] {
        const auto special = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                 .getChildFile ("Quaverline")
                                 .getChildFile ("Zumbrel");
        const auto home = realHomeFolder();
        return preferWritableHomeFolder (
            special, home == juce::File() ? juce::File() : home.getChildFile (".config").getChildFile ("Quaverline").getChildFile ("Zumbrel"));
    }();
    return folder;
}

// A folder of this user that no one else may write into (and, with `closed`, not even enter).
bool isOwnFolder (const juce::File& folder, bool closed)
{
    // stat follows links. With closed, any group or other bit fails the check (0755 & 077 = 055).
    // Without it, only their write bits do, so 0755 & 022 = 0 passes.
    struct stat info {};
    return folder.getFullPathName().startsWithChar ('/') && stat (folder.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISDIR (info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (closed ? 077u : 022u)) == 0;
}

juce::File environmentFolder (const char* variable)
{
    const char* value = std::getenv (variable);
    // An unset or relative value gives an invalid File, which isOwnFolder rejects because its path
    // does not start with '/'.
    return value != nullptr && value[0] == '/' ? juce::File (juce::CharPointer_UTF8 (value)) : juce::File();
}

// Where dragged files go: the runtime folder the login gives each user, when it is set and as
// private as it should be; else the cache folder, made on first use as the standard says (mode 700).
juce::File dragOutBase()
{
    if (redirects().dragOut != juce::File())
        return redirects().dragOut;

    const auto runtime = environmentFolder ("XDG_RUNTIME_DIR");
    if (isOwnFolder (runtime, true))
        return runtime;

    auto cache = environmentFolder ("XDG_CACHE_HOME");
    if (cache == juce::File())
        cache = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
    if (! cache.isDirectory())
    {
        cache.getParentDirectory().createDirectory();
        // The parent is made first so that mkdir can create the last entry itself with mode 700.
        // If mkdir fails, the ownership check below yields an invalid File.
        mkdir (cache.getFullPathName().toRawUTF8(), 0700);
    }
    return isOwnFolder (cache, false) ? cache : juce::File();
}

juce::File decidedUserFolder()
{
    static const juce::File folder = [] {
        const auto special = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Zumbrel");
        const auto home = realHomeFolder();
        return preferWritableHomeFolder (special,
                                         home == juce::File() ? juce::File() : home.getChildFile ("Music").getChildFile ("Zumbrel"));
    }();
    return folder;
}
} // namespace

juce::File realHomeFolder()
{
    // The home comes from the password entry of the real user id, not from HOME. When sysconf
    // gives no size, 16384 bytes are used both for the allocation and for the length passed.
    long size = sysconf (_SC_GETPW_R_SIZE_MAX);
    juce::HeapBlock<char> buffer ((size_t) (size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r (getuid(), &entry, buffer.get(), (size_t) (size > 0 ? size : 16384), &found) != 0 || found == nullptr
        || found->pw_dir == nullptr)
        return {};

    const juce::String path (juce::CharPointer_UTF8 (found->pw_dir));
    if (! path.startsWith ("/"))
        return {};
    return juce::File (path);
}

juce::File preferWritableHomeFolder (const juce::File& specialFolder, const juce::File& homeFolder)
{
    if (homeFolder == juce::File() || homeFolder.getFullPathName().equalsIgnoreCase (specialFolder.getFullPathName()))
        return specialFolder;

    // Creating a folder that already exists succeeds, so isDirectory still guards against a plain
    // file at that path.
    if (! homeFolder.createDirectory().wasOk() || ! homeFolder.isDirectory())
        return specialFolder;

    // Writing and deleting the probe must both succeed. A folder that keeps the probe counts as
    // unwritable.
    const auto probe = homeFolder.getNonexistentChildFile (".write-test", ".tmp", false);
    const bool written = probe.replaceWithText ("ok");
    const bool deleted = probe.deleteFile() && ! probe.exists();
    return written && deleted ? homeFolder : specialFolder;
}

juce::File privateFolder (const juce::File& parent, const juce::String& name)
{
    // childFileNamed refuses any name that is not a single entry, so the folder is a direct child
    // of parent. A relative parent is refused on the next line.
    const auto folder = childFileNamed (parent, name);
    if (folder == juce::File() || ! folder.getFullPathName().startsWithChar ('/'))
        return {};

    const auto pathText = folder.getFullPathName();
    const char* path = pathText.toRawUTF8();
    // An entry that already exists is accepted here and checked by the lstat below.
    if (mkdir (path, 0700) != 0 && errno != EEXIST)
        return {};

    // The entry itself, not what a link points to: root could otherwise be led into another
    // user's folder, and any user into a folder someone else prepared.
    struct stat info {};
    if (lstat (path, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != geteuid())
        return {};
    // A folder of ours with other permissions is tightened to 700 rather than refused.
    if ((info.st_mode & 0777) != 0700 && chmod (path, 0700) != 0)
        return {};
    return folder;
}

juce::File dragOutFolder (const juce::String& name)
{
    const auto base = dragOutBase();
    return base != juce::File() ? privateFolder (base, name) : juce::File();
}

void redirectFoldersForTesting (const juce::File& data, const juce::File& user, const juce::File& factoryKits)
{
    auto& r = redirects();
    r.data = data;
    r.user = user;
    r.factoryKits = factoryKits;
}

juce::File redirectDragOutForTesting (const juce::File& base)
{
    // Returns the previous base so a test can put it back.
    return std::exchange (redirects().dragOut, base);
}

juce::File dataFolder()
{
    return redirects().data != juce::File() ? redirects().data : decidedDataFolder();
}

juce::File userFolder()
{
    return redirects().user != juce::File() ? redirects().user : decidedUserFolder();
}

juce::File kitsFolder()
{
    return userFolder().getChildFile ("Kits");
}

juce::File factoryKitsFolder()
{
    // Without a redirect, this fixed system-wide path is used.
    return redirects().factoryKits != juce::File() ? redirects().factoryKits : juce::File ("/usr/share/Quaverline/Zumbrel/Kits");
}

juce::File presetsFolder()
{
    return userFolder().getChildFile ("Presets");
}

juce::File favoritesFile()
{
    return userFolder().getChildFile ("Favorites.xml");
}
} // namespace zb
