#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "TestFolders.h"

#include <dlfcn.h>

namespace
{
// Dialogs are real windows. On a display without a window manager (Xvfb) the X server answers some
// of the framework's window requests with errors, and Xlib's default handler would end the program
// on the first one; the framework installs a quiet handler only in applications.
void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
}
} // namespace

int main (int argc, char** argv)
{
    // Processors, timers and change broadcasters need the message manager of a GUI process.
    juce::ScopedJuceInitialiser_GUI juce;
    ignoreXErrors();
    // Files dragged out of the window go to a folder of the user's; the tests get their own.
    zbtest::DragOutFolder dragOut;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
