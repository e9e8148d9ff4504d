#include "storage/FileNames.h"

namespace zb
{
juce::String fittingFileName (const juce::String& name, const juce::String& extension)
{
    const auto legal = juce::File::createLegalFileName (name);
    const auto room = maxFileNameBytes - (int) extension.getNumBytesAsUTF8();
    if ((int) legal.getNumBytesAsUTF8() <= room)
        return legal;

    // Whole characters only: a cut inside a character's bytes would leave text that is no UTF-8.
    juce::String cut;
    int bytes = 0;
    for (auto p = legal.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (c);
        if (bytes > room)
            break;
        cut += c;
    }
    return cut.trimEnd();
}

juce::File childFileNamed (const juce::File& folder, const juce::String& fileName)
{
    if (fileName.isEmpty() || fileName == "." || fileName == ".." || fileName.containsChar ('/')
        || folder.getFullPathName().isEmpty())
        return {};

    // Joined by hand: juce::File::getChildFile would take "~name" for the home folder of "name".
    return juce::File (folder.getFullPathName().trimCharactersAtEnd ("/") + "/" + fileName);
}
} // namespace zb
