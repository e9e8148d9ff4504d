#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "TestFolders.h"

int main (int argc, char** argv)
{
    // Processors, timers and change broadcasters need the message manager of a GUI process.
    juce::ScopedJuceInitialiser_GUI juce;
    // Files dragged out of the window go to a folder of the user's; the tests get their own.
    zbtest::DragOutFolder dragOut;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
