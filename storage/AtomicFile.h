#pragma once

#include <functional>

#include <juce_core/juce_core.h>

// Every file the program writes goes through here: the content is written to a temporary file next
// to the target and renamed over it only when the whole content reached the disk. A crash, a full
// disk or a refused write therefore leaves the old file as it was, never half a file.
namespace zb
{
// Calls `write` with a stream on a temporary file beside `target`; when it returns true and the
// stream reports no error, the temporary file replaces `target`. Returns true when `target` now
// holds the new content. The target's folder must exist.
bool writeFileWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write,
                     int bufferSize = 16384);

// Writes an XML document in the framework's default text form (UTF-8 declaration, lines wrapped at
// 60 characters, "\r\n" line ends).
bool writeXmlWhole (const juce::XmlElement& document, const juce::File& target);
} // namespace zb
