#include "storage/Folders.h"

#include <pwd.h>
#include <unistd.h>

namespace zb
{
namespace
{
struct Redirects
{
    juce::File data, user, factoryKits;
};

Redirects& redirects()
{
    static Redirects r;
    return r;
}

// Decided once per process: a host changing the home's writability later must not move the files.
juce::File decidedDataFolder()
{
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

    if (! homeFolder.createDirectory().wasOk() || ! homeFolder.isDirectory())
        return specialFolder;

    const auto probe = homeFolder.getNonexistentChildFile (".write-test", ".tmp", false);
    const bool written = probe.replaceWithText ("ok");
    const bool deleted = probe.deleteFile() && ! probe.exists();
    return written && deleted ? homeFolder : specialFolder;
}

void redirectFoldersForTesting (const juce::File& data, const juce::File& user, const juce::File& factoryKits)
{
    redirects() = { data, user, factoryKits };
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
