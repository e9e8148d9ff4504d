#include "storage/KitFile.h"

#include "engine/core/SafeXmlReader.h"
#include "storage/Folders.h"
#include "storage/XmlEncoding.h"

#include <charconv>
#include <cmath>

namespace zb
{
namespace
{
// A saved kit is about 15 kB; the cap only keeps a stray huge file from being read into memory.
constexpr juce::int64 maxKitFileBytes = 4 * 1024 * 1024;
} // namespace

std::unique_ptr<juce::XmlElement> kitFromBytes (const void* data, size_t size)
{
    // Kit files come from other programs too, which may save them in another encoding they declare.
    const auto text = xmlBytesAsUtf8 (data, size);
    if (! text.has_value())
        return nullptr;
    auto root = readXmlSafely (text->data(), text->size());
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (kitRootTag))
        return nullptr;
    return root;
}

std::unique_ptr<juce::XmlElement> readKitFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxKitFileBytes)
        return nullptr;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return nullptr;
    return kitFromBytes (bytes.getData(), bytes.getSize());
}

double kitValue (const juce::XmlElement& param)
{
    // The framework's reading takes the leading number, so "12 dB" is 12 and "loud" is 0. "nan"
    // would reach the parameters as a value no range clamps; infinities clamp like any large number.
    const double value = param.getStringAttribute ("value").getDoubleValue();
    if (std::isnan (value))
        return 0.0;
    return juce::jlimit (-1.0e30, 1.0e30, value);
}

int kitSlot (const juce::XmlElement& element)
{
    return juce::jlimit (0, 2, element.getIntAttribute ("kind", 0));
}

juce::File kitSampleFile (const juce::String& path)
{
    if (! path.startsWithChar ('/') && ! path.startsWithChar ('~'))
        return kitsFolder().getChildFile (path);

    // "~name/..." of a user the system does not know stays a relative path in juce::File; that
    // would quietly mean the working folder, so it names nothing instead.
    const juce::File file (path);
    return file.getFullPathName().startsWithChar ('/') ? file : juce::File();
}

juce::String kitSamplePath (const juce::File& sample)
{
    const auto kits = kitsFolder();
    if (sample.isAChildOf (kits))
    {
        // A kit folder whose name begins with "~" would read back as a place in a home folder.
        const auto relative = sample.getRelativePathFrom (kits);
        if (! relative.startsWithChar ('~'))
            return relative;
    }
    return sample.getFullPathName();
}

juce::String decimalText (float value)
{
    char text[64] {};
    const auto result = std::to_chars (text, text + sizeof (text) - 1, value);
    if (result.ec != std::errc())
        return juce::String (value);
    return juce::String (text, (size_t) (result.ptr - text));
}
} // namespace zb
