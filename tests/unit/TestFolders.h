#pragma once

// Scratch folders for tests of code that writes files: the program's data and user folders pointed
// into a fresh temporary folder for the test's lifetime.

#include "storage/Folders.h"

#include <juce_core/juce_core.h>

#include <csignal>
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

// The place where files dragged out of the window go, pointed at `base` while this lives (an
// invalid file: the normal place, from the environment).
struct DragOutRedirect
{
    explicit DragOutRedirect (const juce::File& base) : previous (zb::redirectDragOutForTesting (base)) {}
    ~DragOutRedirect() { zb::redirectDragOutForTesting (previous); }
    juce::File previous;
};

// A scratch folder of mode 700 where files dragged out of the window go.
struct DragOutFolder : ScratchFolder
{
    DragOutFolder() { chmod (folder.getFullPathName().toRawUTF8(), 0700); }
    DragOutRedirect redirect { folder };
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
