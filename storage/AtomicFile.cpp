#include "storage/AtomicFile.h"

namespace zb
{
namespace
{
// Beside the target, so the final rename never crosses file systems. The name is short whatever the
// target's: a target whose name is near the longest a folder entry may have would leave no room for
// anything added to it. It is hidden and not of any kind the program lists, so a file left by a
// crash never shows up as a preset.
juce::File temporaryFileFor (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    juce::File file;
    for (int attempt = 0; attempt < 100 && (file == juce::File() || file.exists()); ++attempt)
    {
        const auto number = juce::String::toHexString (juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', 8);
        file = folder.getChildFile (".zumbrel-" + number + ".tmp");
    }
    return file;
}
} // namespace

bool writeFileWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, int bufferSize)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;

    juce::TemporaryFile temporary (target, temporaryFileFor (target));
    {
        juce::FileOutputStream stream (temporary.getFile(), (size_t) juce::jmax (bufferSize, 1));
        if (! stream.openedOk())
            return false;

        const bool written = write (stream);
        stream.flush();
        // The stream sets no error when the disk takes only part of its last buffer (a full disk, a
        // file size limit), so the file's size is checked against what was written.
        if (! written || stream.getStatus().failed() || temporary.getFile().getSize() < stream.getPosition())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

bool writeXmlWhole (const juce::XmlElement& document, const juce::File& target)
{
    return writeFileWhole (target, [&document] (juce::OutputStream& out) {
        document.writeTo (out, juce::XmlElement::TextFormat());
        return true;
    });
}
} // namespace zb
