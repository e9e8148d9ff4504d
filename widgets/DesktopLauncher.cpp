#include "widgets/DesktopLauncher.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <cstdlib>
 #include <fcntl.h>
 #include <string>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace desktop
{
namespace
{
Launcher& testLauncher()
{
    static Launcher launcher;
    return launcher;
}

#if JUCE_LINUX || JUCE_BSD
// The launcher's full path from PATH, or empty when there is none.
std::string findOnPath (const char* program)
{
    const auto* path = std::getenv ("PATH");
    const auto folders = juce::StringArray::fromTokens (path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin", ":", {});
    for (const auto& folder : folders)
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;
        const auto candidate = juce::File (folder).getChildFile (program).getFullPathName().toStdString();
        if (::access (candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Starts `program target` in a grandchild that the system adopts, and waits only for the child in
// between, which ends at once: the file manager lives on by itself and leaves no zombie here.
// Everything the children use is made before forking; after it only calls safe in a forked copy of
// a threaded process are made.
bool launch (const std::string& program, const std::string& target)
{
    const char* argv[] = { program.c_str(), target.c_str(), nullptr };

    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
        {
            ::setsid();
            if (const int quiet = ::open ("/dev/null", O_RDWR); quiet >= 0)
            {
                ::dup2 (quiet, 0);
                ::dup2 (quiet, 1);
                ::dup2 (quiet, 2);
            }
            ::execv (argv[0], (char* const*) argv);
            ::_exit (127);
        }
        ::_exit (grandchild < 0 ? 1 : 0);
    }

    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
#endif

bool open (const juce::String& target)
{
    if (testLauncher())
        return testLauncher() (target);

#if JUCE_LINUX || JUCE_BSD
    const auto program = findOnPath ("xdg-open");
    return ! program.empty() && launch (program, target.toStdString());
#else
    return juce::Process::openDocument (target, {});
#endif
}
} // namespace

bool showInFileManager (const juce::File& fileOrFolder)
{
    const auto folder = fileOrFolder.isDirectory() ? fileOrFolder : fileOrFolder.getParentDirectory();
    return folder.isDirectory() && open (folder.getFullPathName());
}

bool openLink (const juce::URL& link)
{
    const auto text = link.toString (true);
    return text.startsWithIgnoreCase ("https://") && open (text);
}

juce::String whereIs (const juce::File& file)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (file.isAChildOf (home))
        return "~/" + file.getRelativePathFrom (home);
    return file.getFullPathName();
}

Launcher replaceLauncherForTesting (Launcher launcher)
{
    auto previous = std::move (testLauncher());
    testLauncher() = std::move (launcher);
    return previous;
}
} // namespace desktop
