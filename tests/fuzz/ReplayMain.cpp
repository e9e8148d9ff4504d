#include <juce_core/juce_core.h>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// Runs every file of a folder through the fuzz target: saved crash inputs stay regression tests.
int main (int argc, char** argv)
{
    if (argc < 2)
        return 2;
    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (argv[1]), false, "*", juce::File::findFiles))
    {
        juce::MemoryBlock data;
        entry.getFile().loadFileAsData (data);
        LLVMFuzzerTestOneInput (static_cast<const std::uint8_t*> (data.getData()), data.getSize());
        ++count;
    }
    std::printf ("replayed %d inputs\n", count);
    return 0;
}
