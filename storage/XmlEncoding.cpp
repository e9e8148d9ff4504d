#include "storage/XmlEncoding.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

namespace zb
{
namespace
{
using Byte = unsigned char;

void appendUtf8 (std::string& out, char32_t c)
{
    char buffer[8] {};
    juce::CharPointer_UTF8 end (buffer);
    end.write ((juce::juce_wchar) c);
    out.append (buffer, (size_t) (end.getAddress() - buffer));
}

std::string fromLatin1 (std::string_view bytes)
{
    std::string out;
    out.reserve (bytes.size() + bytes.size() / 4);
    for (const auto b : bytes)
        appendUtf8 (out, (Byte) b);
    return out;
}

// windows-1252 is Latin-1 with printable characters in place of most of the controls 0x80..0x9f;
// the five bytes it leaves undefined keep their control characters, as web browsers read them.
std::string fromWindows1252 (std::string_view bytes)
{
    static constexpr char16_t high[32] = {
        0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
        0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
    };
    std::string out;
    out.reserve (bytes.size() + bytes.size() / 4);
    for (const auto b : bytes)
    {
        const auto byte = (Byte) b;
        appendUtf8 (out, byte >= 0x80 && byte < 0xa0 ? (char32_t) high[byte - 0x80] : (char32_t) byte);
    }
    return out;
}

std::optional<std::string> fromUtf16 (std::string_view bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;

    std::string out;
    out.reserve (bytes.size());
    const auto unitAt = [&] (size_t i) {
        const auto a = (Byte) bytes[i], b = (Byte) bytes[i + 1];
        return (char32_t) (bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (size_t i = 0; i < bytes.size(); i += 2)
    {
        auto c = unitAt (i);
        if (c >= 0xdc00 && c <= 0xdfff)
            return std::nullopt;   // a second half without its first
        if (c >= 0xd800 && c <= 0xdbff)
        {
            if (i + 3 >= bytes.size())
                return std::nullopt;
            const auto low = unitAt (i + 2);
            if (low < 0xdc00 || low > 0xdfff)
                return std::nullopt;
            c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }
        appendUtf8 (out, c);
    }
    return out;
}

bool startsWith (std::string_view text, std::string_view prefix)
{
    return text.substr (0, prefix.size()) == prefix;
}

std::string lowerAscii (std::string_view text)
{
    std::string out (text);
    std::transform (out.begin(), out.end(), out.begin(), [] (char c) { return (char) std::tolower ((unsigned char) c); });
    return out;
}

// The value of "encoding" in an XML declaration at the very start, lower case; empty when there is
// no declaration or it names none.
std::string declaredEncoding (std::string_view text)
{
    if (! startsWith (text, "<?xml"))
        return {};
    const auto end = text.find ("?>");
    if (end == std::string_view::npos)
        return {};

    const auto declaration = text.substr (0, end);
    for (auto at = declaration.find ("encoding"); at != std::string_view::npos; at = declaration.find ("encoding", at + 1))
    {
        auto p = at + 8;
        while (p < declaration.size() && std::isspace ((unsigned char) declaration[p]))
            ++p;
        if (p >= declaration.size() || declaration[p] != '=')
            continue;
        ++p;
        while (p < declaration.size() && std::isspace ((unsigned char) declaration[p]))
            ++p;
        if (p >= declaration.size() || (declaration[p] != '"' && declaration[p] != '\''))
            continue;
        const auto close = declaration.find (declaration[p], p + 1);
        if (close == std::string_view::npos)
            return {};
        return lowerAscii (declaration.substr (p + 1, close - p - 1));
    }
    return {};
}

bool isOneOf (const std::string& name, std::initializer_list<const char*> names)
{
    return std::any_of (names.begin(), names.end(), [&] (const char* n) { return name == n; });
}
} // namespace

std::optional<std::string> xmlBytesAsUtf8 (const void* data, std::size_t size)
{
    const std::string_view bytes (static_cast<const char*> (data), data != nullptr ? size : 0);

    if (startsWith (bytes, "\xef\xbb\xbf"))
        return std::string (bytes.substr (3));
    if (startsWith (bytes, "\xff\xfe"))
        return fromUtf16 (bytes.substr (2), false);
    if (startsWith (bytes, "\xfe\xff"))
        return fromUtf16 (bytes.substr (2), true);

    const auto encoding = declaredEncoding (bytes);
    if (isOneOf (encoding, { "iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1", "cp819", "ibm819", "iso-ir-100" }))
        return fromLatin1 (bytes);
    if (isOneOf (encoding, { "windows-1252", "cp1252", "x-cp1252" }))
        return fromWindows1252 (bytes);

    // UTF-8, and any other name as before: a file of plain ASCII reads the same in most encodings,
    // and one with other bytes is refused by the reader unless they happen to be UTF-8.
    return std::string (bytes);
}
} // namespace zb
