#pragma once

// Scratch folders for tests of code that writes files: the program's data and user folders pointed
// into a fresh temporary folder for the test's lifetime.

#include "storage/Folders.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace zbtest
{
struct ScratchFolder
{
    juce::File folder = juce::File::createTempFile ("zumbrel-test");
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }
};

struct RedirectedFolders : ScratchFolder
{
    juce::File data = folder.getChildFile ("config").getChildFile ("Zumbrel");
    juce::File user = folder.getChildFile ("Music").getChildFile ("Zumbrel");

    RedirectedFolders() { zb::redirectFoldersForTesting (data, user, {}); }
    ~RedirectedFolders() { zb::redirectFoldersForTesting ({}, {}, {}); }
};

// An environment variable set to `value` (or removed, for an empty value) while this lives.
struct EnvironmentVariable
{
    EnvironmentVariable (const char* variableName, const juce::String& value) : name (variableName)
    {
        const char* old = std::getenv (name);
        hadPrevious = old != nullptr;
        previous = hadPrevious ? old : "";
        set (value.isEmpty() ? nullptr : value.toRawUTF8());
    }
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
};

// A scratch folder of mode 700 as the user's runtime folder, where files dragged out of the window
// go, with a cache folder beside it.
struct RuntimeFolder : ScratchFolder
{
    RuntimeFolder() { chmod (folder.getFullPathName().toRawUTF8(), 0700); }

    EnvironmentVariable runtime { "XDG_RUNTIME_DIR", folder.getFullPathName() };
    EnvironmentVariable cache { "XDG_CACHE_HOME", folder.getChildFile ("cache").getFullPathName() };
};

// Files this process writes cannot grow beyond `bytes` while it lives: the disk "fills up" even for
// root, who can write into any folder. Writes past the limit fail instead of stopping the program.
struct FileSizeLimit
{
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace zbtest
