#include "storage/AtomicFile.h"

namespace zb
{
bool writeFileWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, int bufferSize)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;

    // The temporary file lies in the target's folder, so the final rename never crosses file systems.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::putNumbersInBrackets);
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
