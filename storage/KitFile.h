#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The kit file (".zbkit", and "kit.zbkit" inside a sample-kit folder): root "ZUMBRELKIT" with
// "PARAM" (id, value), "SAMPLE" (voice, kind, path) and "NAME" (voice, kind, text) children.
// Kit files come from other people too, so reading never trusts them: it goes through the strict
// XML reader and every value is checked where it is used.
namespace zb
{
constexpr const char* kitRootTag = "ZUMBRELKIT";
constexpr const char* kitFileInFolder = "kit.zbkit";

// The root element of a kit document given as bytes, or nullptr when the bytes are no well-formed
// document or its root is not "ZUMBRELKIT" (compared ignoring case). The document may be in any
// encoding xmlBytesAsUtf8 reads (UTF-8, UTF-16, ISO-8859-1, windows-1252).
std::unique_ptr<juce::XmlElement> kitFromBytes (const void* data, size_t size);

// The same for a file; nullptr when it is missing, unreadable or far too large to be a kit file.
std::unique_ptr<juce::XmlElement> readKitFile (const juce::File& file);

// The number in a "PARAM"'s "value": 0 when absent, and 0 for text that is no number. Always finite.
double kitValue (const juce::XmlElement& param);

// The TYPE slot of a "SAMPLE" or "NAME": "kind" as an integer, 0 when absent, clamped to 0..2.
int kitSlot (const juce::XmlElement& element);

// A "SAMPLE"'s "path" as a file: absolute when it begins with "/" or "~", otherwise inside the
// user's "Kits" folder. An invalid file when it names no absolute place.
juce::File kitSampleFile (const juce::String& path);

// The "path" written for a sample: relative to the user's "Kits" folder when it lies inside it.
juce::String kitSamplePath (const juce::File& sample);

// The shortest decimal text that reads back to the same value.
juce::String decimalText (float value);
} // namespace zb
