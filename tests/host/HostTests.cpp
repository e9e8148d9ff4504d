#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

// Hosting needs the message manager: the plug-in formats create instances and exchange state and
// parameter values on the message thread, which is this thread.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
