#pragma once

#include <cstddef>
#include <optional>
#include <string>

// XML documents from other programs may be in another encoding than the UTF-8 this program writes:
// a kit file saved by a text editor set to Latin-1 says so in its declaration. The strict XML reader
// takes UTF-8 only, so such documents are converted first.
namespace zb
{
// The document's bytes as UTF-8. The encoding is found from a byte order mark or else from the XML
// declaration's "encoding" (UTF-8 when none is named): UTF-8, UTF-16 (with its byte order mark),
// ISO-8859-1 and its other names, windows-1252 and US-ASCII. Nothing for any other encoding, or
// for UTF-16 that is not well-formed. Bytes that are not valid in the named encoding are left for
// the XML reader to refuse.
std::optional<std::string> xmlBytesAsUtf8 (const void* data, std::size_t size);
} // namespace zb
