#include <cstdio>

#include <juce_core/juce_core.h>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// Runs every file of a folder through the fuzz target, so saved crash inputs and seeds stay
// regression tests in the normal build. Each name is printed before its run: when one crashes,
// the last line says which.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <folder of inputs>\n", argv[0]);
        return 2;
    }

    auto files = juce::File (juce::String::fromUTF8 (argv[1])).findChildFiles (juce::File::findFiles, false);
    files.sort();

    for (const auto& file : files)
    {
        std::printf ("%s\n", file.getFileName().toRawUTF8());
        std::fflush (stdout);

        juce::MemoryBlock data;
        file.loadFileAsData (data);
        LLVMFuzzerTestOneInput (static_cast<const std::uint8_t*> (data.getData()), data.getSize());
    }

    std::printf ("replayed %d inputs\n", files.size());
    return files.isEmpty() ? 1 : 0;  // an empty or missing folder means the test is misconfigured
}
