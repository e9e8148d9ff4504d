// The measuring aid a host measurement switches on through the environment: the processor times its
// blocks and leaves one line of figures when it is destroyed, and nothing without the variable.

#include <gtest/gtest.h>

#include "tests/unit/ProcessorHarness.h"

#include <cstdlib>

namespace
{
// The variable set for the lifetime of one processor made inside `body`.
void withBlockTimes (const juce::String& value, const std::function<void()>& body)
{
    ::setenv ("ZUMBREL_BLOCK_TIMES", value.toRawUTF8(), 1);
    body();
    ::unsetenv ("ZUMBREL_BLOCK_TIMES");
}
} // namespace

TEST (BlockTimer, LeavesTheFiguresOfEveryBlockWhenTheProcessorGoes)
{
    const juce::TemporaryFile temporary (".txt");
    const auto file = temporary.getFile();
    withBlockTimes (file.getFullPathName(), []
    {
        zbtest::Harness h;
        h.run (25);
    });

    const auto fields = juce::StringArray::fromTokens (file.loadFileAsString().trim(), " ", "");
    ASSERT_EQ (fields.size(), 8) << file.loadFileAsString();
    EXPECT_EQ (fields[0], "blocks");
    EXPECT_EQ (fields[1], "25");
    EXPECT_EQ (fields[2], "processBlock-median-us");
    EXPECT_GT (fields[3].getDoubleValue(), 0.0);
    EXPECT_EQ (fields[6], "thread-cpu-per-cycle-us");
    EXPECT_GT (fields[7].getDoubleValue(), 0.0);
}

TEST (BlockTimer, WritesNothingUnlessAskedWithAWholePath)
{
    const juce::TemporaryFile temporary (".txt");
    const auto file = temporary.getFile();
    const auto relative = file.getFileName();
    const auto beside = juce::File::getCurrentWorkingDirectory().getChildFile (relative);
    withBlockTimes (relative, []
    {
        zbtest::Harness h;
        h.run (5);
    });
    EXPECT_FALSE (beside.exists());
    {
        zbtest::Harness h;
        h.run (5);
    }
    EXPECT_FALSE (file.exists());
}
