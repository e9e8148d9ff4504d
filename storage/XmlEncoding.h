#pragma once

#include <cstddef>
#include <optional>
#include <string>

// XML documents from other programs may be in another encoding than the UTF-8 this program writes:
// a kit file saved by a text editor set to Latin-1 says so in its declaration. The strict XML reader
// takes UTF-8 only, so such documents are converted first.
namespace zb
{
// The document's bytes as UTF-8. The encoding is found from a byte order mark (UTF-8, UTF-16) or
// else from the XML declaration's "encoding": ISO-8859-1 by any of its names and windows-1252 are
// converted; the bytes of any other (UTF-8, US-ASCII, or one not known here) are passed on as they
// are, for the XML reader to take as UTF-8 or refuse. Nothing for UTF-16 that is not well-formed.
std::optional<std::string> xmlBytesAsUtf8 (const void* data, std::size_t size);
} // namespace zb
