#pragma once

#include <cstddef>
#include <memory>

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

// The byte form of the plug-in state: the XML document wrapped the way juce::AudioProcessor wraps
// plug-in state (magic number, text length, UTF-8 text, a zero byte). Hosts hand these blocks back
// to us verbatim, but a damaged project file or a hostile one reaches us the same way, so reading
// never trusts the block.
namespace zb
{
constexpr std::uint32_t stateBlockMagic = 0x21324356;  // little-endian in the block
inline constexpr const char* stateTreeType = "ZUMBREL";

// Writes the document into `destination`, replacing its contents: the framework's default XML text
// form, wrapped as the framework wraps plug-in state.
void writeStateBlock (const juce::XmlElement& document, juce::MemoryBlock& destination);

// Reads the document from a block: at least 9 bytes, the magic number, a text length above 0. The
// text is the first min(length, size - 8) bytes and ends early at a zero byte. Returns nullptr for
// anything that is not such a block holding a well-formed document (see SafeXmlReader.h); runs in
// time linear in `size` and never reads outside the block.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, std::size_t size);

// The state tree of a document whose root is "ZUMBREL" in any letter case; an invalid tree for any
// other root. The tree's type is always exactly "ZUMBREL", so a state saved after loading an
// oddly cased document is written in the normal form.
juce::ValueTree stateTreeFromXml (const juce::XmlElement& document);
} // namespace zb
