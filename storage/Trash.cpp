#include "storage/Trash.h"

#include <cstdlib>

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <cstdio>
 #include <cstring>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace zb
{
namespace
{
juce::File& trashRedirect()
{
    static juce::File redirect;
    return redirect;
}

#if JUCE_LINUX || JUCE_BSD
// A folder of the user's alone, as the trash must be; an existing one is left as it is.
bool makeFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || (errno == EEXIST && folder.isDirectory());
}

// The path as a trash info file writes it: every byte outside the plain URI characters as %XX.
juce::String escapedPath (const juce::String& path)
{
    static constexpr const char* plain = "-_.!~*'()/";
    juce::String escaped;
    for (const char* p = path.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;
        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 0x80)
            escaped << (char) c;
        else if (std::strchr (plain, (int) c) != nullptr)
            escaped << (char) c;
        else
            escaped << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }
    return escaped;
}

juce::String trashInfo (const juce::File& file, juce::Time deletionTime)
{
    return "[Trash Info]\nPath=" + escapedPath (file.getFullPathName()) + "\nDeletionDate="
         + deletionTime.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

// Claims a name in the trash by creating its info file, which no one else can then create: the
// name the file takes in trash/files, or empty when no name could be had.
juce::String claimName (const juce::File& file, const juce::File& files, const juce::File& info, const juce::String& content)
{
    const auto stem = file.getFileNameWithoutExtension();
    const auto extension = file.getFileExtension();
    for (int n = 1; n < 1000; ++n)
    {
        const auto name = n == 1 ? file.getFileName() : stem + " " + juce::String (n) + extension;
        if (files.getChildFile (name).existsAsFile() || files.getChildFile (name).isDirectory())
            continue;

        const auto infoFile = info.getChildFile (name + ".trashinfo");
        const int fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return {};
        }

        const auto* bytes = content.toRawUTF8();
        const auto size = (ssize_t) content.getNumBytesAsUTF8();
        const bool written = ::write (fd, bytes, (size_t) size) == size;
        if (::close (fd) != 0 || ! written)
        {
            infoFile.deleteFile();
            return {};
        }
        return name;
    }
    return {};
}

// Into trash/files under the claimed name: renamed when on the same file system, else copied and
// the original deleted. False when the original is still where it was.
bool moveInto (const juce::File& file, const juce::File& target)
{
    if (std::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;
    if (errno != EXDEV || ! file.existsAsFile())
        return false;
    if (! file.copyFileTo (target))
        return false;
    if (file.deleteFile())
        return true;
    target.deleteFile();
    return false;
}
#endif
} // namespace

juce::File homeTrashFolder()
{
    if (trashRedirect() != juce::File())
        return trashRedirect();

    const auto* dataHome = std::getenv ("XDG_DATA_HOME");
    const juce::String configured = dataHome != nullptr ? juce::String::fromUTF8 (dataHome) : juce::String();
    const auto data = juce::File::isAbsolutePath (configured) ? juce::File (configured)
                                                              : juce::File ("~").getChildFile (".local/share");
    return data.getChildFile ("Trash");
}

bool moveToFreedesktopTrash (const juce::File& file, const juce::File& trash, juce::Time deletionTime)
{
#if JUCE_LINUX || JUCE_BSD
    if (! file.existsAsFile() || trash == juce::File())
        return false;

    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    trash.getParentDirectory().createDirectory();
    if (! makeFolder (trash) || ! makeFolder (files) || ! makeFolder (info))
        return false;

    const auto name = claimName (file, files, info, trashInfo (file, deletionTime));
    if (name.isEmpty())
        return false;
    if (moveInto (file, files.getChildFile (name)))
        return true;
    info.getChildFile (name + ".trashinfo").deleteFile();
    return false;
#else
    juce::ignoreUnused (file, trash, deletionTime);
    return false;
#endif
}

bool moveToTrash (const juce::File& file)
{
#if JUCE_LINUX || JUCE_BSD
    // The framework's own only moves the file into an existing ~/.local/share/Trash/files without
    // the info file, so the file manager would never list it, and fails on a desktop that has not
    // trashed anything yet.
    return moveToFreedesktopTrash (file, homeTrashFolder(), juce::Time::getCurrentTime());
#else
    return file.exists() && file.moveToTrash() && ! file.exists();
#endif
}

juce::File redirectTrashForTesting (const juce::File& trash)
{
    auto previous = trashRedirect();
    trashRedirect() = trash;
    return previous;
}
} // namespace zb
