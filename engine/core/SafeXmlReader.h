#pragma once

#include <cstddef>
#include <memory>

#include <juce_core/juce_core.h>

// A small strict XML reader for documents that arrive from outside the program (plug-in state from a
// host, files from other users). JUCE 7.0.5's own XmlDocument can hang on malformed documents and its
// binary helper reads past the buffer on invalid UTF-8, so untrusted text goes through this instead.
//
// Everything is checked before anything is trusted: the bytes must be strict UTF-8 made only of XML
// characters, the document must be well-formed, and the sizes below bound memory and time. Any
// failure gives nullptr; the reader never throws and runs in time linear in its input.
//
// What is kept: elements and their attributes, in document order. Character data (text, CDATA) is
// checked but dropped, because the trees read here (juce::ValueTree documents) have no text nodes.
// The XML declaration, comments and processing instructions are skipped. A document type
// declaration is refused: it is never needed here and is where entity expansion attacks live.
namespace zb
{
struct XmlReadLimits
{
    std::size_t maxTextBytes = 16 * 1024 * 1024;
    int maxDepth = 64;                   // the root element is depth 1
    int maxElements = 4096;              // in the whole document
    int maxAttributes = 16384;           // in the whole document
    int maxAttributesPerElement = 1024;  // juce::XmlElement::setAttribute is linear in this
};

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF and no truncated sequence at the end.
bool isValidUtf8 (const char* text, std::size_t numBytes) noexcept;

// Parses exactly `numBytes` bytes (a zero byte inside them is an error). Returns the root element,
// or nullptr when the text is not a well-formed document within the limits.
std::unique_ptr<juce::XmlElement> readXmlSafely (const char* text, std::size_t numBytes,
                                                 const XmlReadLimits& limits = {});
} // namespace zb
