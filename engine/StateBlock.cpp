#include "engine/StateBlock.h"

#include <cstring>

#include <juce_data_structures/juce_data_structures.h>

#include "engine/core/SafeXmlReader.h"

namespace zb
{
void writeStateBlock (const juce::XmlElement& document, juce::MemoryBlock& destination)
{
    // The framework's default text form (declaration, "\r\n" line breaks, lines wrapped at 60
    // columns), wrapped as the framework wraps plug-in state: magic, text length, text, a zero byte.
    juce::MemoryOutputStream text;
    document.writeTo (text, juce::XmlElement::TextFormat());

    const auto length = (std::uint32_t) text.getDataSize();
    destination.setSize (8 + (size_t) length + 1, false);
    auto* bytes = static_cast<unsigned char*> (destination.getData());
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = (unsigned char) ((stateBlockMagic >> (8 * i)) & 0xffu);
        bytes[4 + i] = (unsigned char) ((length >> (8 * i)) & 0xffu);
    }
    std::memcpy (bytes + 8, text.getData(), length);
    bytes[8 + length] = 0;
}

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, std::size_t size)
{
    constexpr std::size_t headerSize = 8;
    if (data == nullptr || size <= headerSize)
        return nullptr;

    const auto* bytes = static_cast<const unsigned char*> (data);
    auto readLittleEndian32 = [bytes] (std::size_t offset)
    {
        return (std::uint32_t) bytes[offset] | ((std::uint32_t) bytes[offset + 1] << 8)
             | ((std::uint32_t) bytes[offset + 2] << 16) | ((std::uint32_t) bytes[offset + 3] << 24);
    };

    if (readLittleEndian32 (0) != stateBlockMagic)
        return nullptr;

    const std::uint32_t declaredLength = readLittleEndian32 (4);
    if (declaredLength == 0)
        return nullptr;

    // A host may hand back the block without its trailing zero byte, or with more bytes than
    // we wrote; the declared length and the block's end both bound the text.
    const auto* text = reinterpret_cast<const char*> (bytes + headerSize);
    std::size_t length = std::min<std::size_t> (declaredLength, size - headerSize);

    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (std::size_t) (zero - text);

    return readXmlSafely (text, length);
}

juce::ValueTree stateTreeFromXml (const juce::XmlElement& document)
{
    // Not hasTagName: it asserts in debug builds when only the case differs.
    if (! document.getTagName().equalsIgnoreCase (stateTreeType))
        return {};

    auto tree = juce::ValueTree::fromXml (document);
    if (tree.hasType (stateTreeType))
        return tree;

    juce::ValueTree normalised (stateTreeType);
    normalised.copyPropertiesAndChildrenFrom (tree, nullptr);
    return normalised;
}
} // namespace zb
