#include "engine/core/SafeXmlReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zb
{
namespace
{
using Byte = unsigned char;

// Strict UTF-8: returns the sequence length (1..4) and the code point, or 0 when the bytes at p are
// not a complete, shortest-form encoding of a scalar value.
int decodeUtf8 (const Byte* p, const Byte* end, char32_t& cp) noexcept
{
    const auto available = end - p;
    if (available <= 0)
        return 0;

    const Byte b0 = p[0];
    if (b0 < 0x80)
    {
        cp = b0;
        return 1;
    }

    auto cont = [] (Byte b) { return (b & 0xc0) == 0x80; };

    if (b0 >= 0xc2 && b0 <= 0xdf)
    {
        if (available < 2 || ! cont (p[1]))
            return 0;
        cp = (char32_t) (((b0 & 0x1fu) << 6) | (p[1] & 0x3fu));
        return 2;
    }

    if (b0 >= 0xe0 && b0 <= 0xef)
    {
        if (available < 3)
            return 0;
        const Byte lo = b0 == 0xe0 ? 0xa0 : 0x80;  // no overlong forms
        const Byte hi = b0 == 0xed ? 0x9f : 0xbf;  // no surrogates
        if (p[1] < lo || p[1] > hi || ! cont (p[2]))
            return 0;
        cp = (char32_t) (((b0 & 0x0fu) << 12) | ((p[1] & 0x3fu) << 6) | (p[2] & 0x3fu));
        return 3;
    }

    if (b0 >= 0xf0 && b0 <= 0xf4)
    {
        if (available < 4)
            return 0;
        const Byte lo = b0 == 0xf0 ? 0x90 : 0x80;  // no overlong forms
        const Byte hi = b0 == 0xf4 ? 0x8f : 0xbf;  // nothing above U+10FFFF
        if (p[1] < lo || p[1] > hi || ! cont (p[2]) || ! cont (p[3]))
            return 0;
        cp = (char32_t) (((b0 & 0x07u) << 18) | ((p[1] & 0x3fu) << 12) | ((p[2] & 0x3fu) << 6) | (p[3] & 0x3fu));
        return 4;
    }

    return 0;
}

// Characters allowed to appear literally in an XML 1.0 document.
bool isXmlChar (char32_t c) noexcept
{
    return c == 0x9 || c == 0xa || c == 0xd
        || (c >= 0x20 && c <= 0xd7ff)
        || (c >= 0xe000 && c <= 0xfffd)
        || (c >= 0x10000 && c <= 0x10ffff);
}

// Characters a numeric reference may name. Wider than isXmlChar because juce::XmlElement writes
// every control character of a string (a tab in a custom name, say) as &#N;, and those must read
// back; zero, surrogates and non-characters stay out.
bool isReferenceableChar (char32_t c) noexcept
{
    return (c >= 0x1 && c <= 0xd7ff)
        || (c >= 0xe000 && c <= 0xfffd)
        || (c >= 0x10000 && c <= 0x10ffff);
}

// The same character classes as juce::XmlElement::isValidXmlName, so every name taken here is one
// that juce::XmlElement and juce::Identifier accept without complaint.
bool isNameStartChar (char32_t c) noexcept
{
    return c == ':' || c == '_'
        || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
        || (c >= 0xc0 && c <= 0xd6) || (c >= 0xd8 && c <= 0xf6) || (c >= 0xf8 && c <= 0x2ff)
        || (c >= 0x370 && c <= 0x37d) || (c >= 0x37f && c <= 0x1fff) || (c >= 0x200c && c <= 0x200d)
        || (c >= 0x2070 && c <= 0x218f) || (c >= 0x2c00 && c <= 0x2fef) || (c >= 0x3001 && c <= 0xd7ff)
        || (c >= 0xf900 && c <= 0xfdcf) || (c >= 0xfdf0 && c <= 0xfffd) || (c >= 0x10000 && c <= 0xeffff);
}

bool isNameChar (char32_t c) noexcept
{
    return isNameStartChar (c) || c == '-' || c == '.' || c == 0xb7
        || (c >= '0' && c <= '9') || (c >= 0x300 && c <= 0x36f) || (c >= 0x203f && c <= 0x2040);
}

void appendUtf8 (std::string& out, char32_t c)
{
    if (c < 0x80)
    {
        out += (char) c;
    }
    else if (c < 0x800)
    {
        out += (char) (0xc0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xe0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3f));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
}

juce::String toJuceString (std::string_view s)
{
    return s.empty() ? juce::String() : juce::String::fromUTF8 (s.data(), (int) s.size());
}

// Recursive descent without recursion: open elements live on an explicit stack, so the depth
// limit is the only bound on nesting and the native stack never grows with the input.
class Parser
{
public:
    Parser (const Byte* begin, const Byte* endOfText, const XmlReadLimits& l) noexcept
        : p (begin), end (endOfText), limits (l) {}

    std::unique_ptr<juce::XmlElement> parseDocument()
    {
        if (startsWith ("\xef\xbb\xbf"))
            p += 3;

        if (startsWith ("<?xml") && end - p > 5 && isSpace (p[5]))
        {
            p += 5;
            if (! skipPast ("?>"))
                return nullptr;
        }

        if (! skipMisc() || startsWith ("<!"))
            return nullptr;

        auto root = parseElementTree();
        if (root == nullptr || ! skipMisc() || p != end)
            return nullptr;

        return root;
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::string_view name;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    const Byte* p;
    const Byte* const end;
    const XmlReadLimits& limits;
    int numElements = 0, numAttributes = 0;
    std::string valueBuffer;
    std::vector<std::string_view> attributeNames;

    static bool isSpace (Byte c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    bool startsWith (const char* s) const noexcept
    {
        const auto n = std::strlen (s);
        return (std::size_t) (end - p) >= n && std::memcmp (p, s, n) == 0;
    }

    bool skipSpace() noexcept
    {
        const auto* start = p;
        while (p < end && isSpace (*p))
            ++p;
        return p != start;
    }

    // Moves past the next occurrence of a short terminator; false when there is none.
    bool skipPast (const char* terminator) noexcept
    {
        const auto n = std::strlen (terminator);
        for (; (std::size_t) (end - p) >= n; ++p)
        {
            if (std::memcmp (p, terminator, n) == 0)
            {
                p += n;
                return true;
            }
        }
        p = end;
        return false;
    }

    bool readName (std::string_view& name) noexcept
    {
        const auto* start = p;
        char32_t c = 0;
        int len = decodeUtf8 (p, end, c);
        if (len == 0 || ! isNameStartChar (c))
            return false;
        p += len;

        while (p < end && (len = decodeUtf8 (p, end, c)) > 0 && isNameChar (c))
            p += len;

        name = std::string_view ((const char*) start, (std::size_t) (p - start));
        return true;
    }

    // A comment whose body may not contain "--", as XML requires.
    bool skipComment() noexcept
    {
        p += 4;  // "<!--"
        for (; end - p >= 2; ++p)
        {
            if (p[0] == '-' && p[1] == '-')
            {
                if (end - p >= 3 && p[2] == '>')
                {
                    p += 3;
                    return true;
                }
                return false;
            }
        }
        return false;
    }

    bool skipProcessingInstruction() noexcept
    {
        p += 2;  // "<?"
        std::string_view target;
        if (! readName (target))
            return false;

        // The declaration is only allowed at the very start, where parseDocument takes it.
        if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
            return false;

        if (startsWith ("?>"))
        {
            p += 2;
            return true;
        }

        return skipSpace() && skipPast ("?>");
    }

    // Whitespace, comments and processing instructions around the root element.
    bool skipMisc() noexcept
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<!--"))
            {
                if (! skipComment())
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipProcessingInstruction())
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    // At '&'. Appends the character to `out` when given; false for anything but the five named
    // entities and numeric references to allowed characters.
    bool readReference (std::string* out)
    {
        ++p;  // '&'
        static constexpr struct { const char* name; char value; } named[] {
            { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' }
        };

        for (const auto& entity : named)
        {
            if (startsWith (entity.name))
            {
                p += std::strlen (entity.name);
                if (out != nullptr)
                    *out += entity.value;
                return true;
            }
        }

        if (p >= end || *p != '#')
            return false;
        ++p;

        const bool hex = p < end && *p == 'x';
        if (hex)
            ++p;

        // Saturates just above the largest code point, so long digit strings cannot overflow.
        std::uint32_t value = 0;
        int numDigits = 0;
        for (; p < end; ++p, ++numDigits)
        {
            const Byte c = *p;
            int digit;
            if (c >= '0' && c <= '9')                   digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')       digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')       digit = c - 'A' + 10;
            else                                        break;

            value = std::min<std::uint32_t> (value * (hex ? 16u : 10u) + (std::uint32_t) digit, 0x110000u);
        }

        if (numDigits == 0 || p >= end || *p != ';' || ! isReferenceableChar (value))
            return false;

        ++p;
        if (out != nullptr)
            appendUtf8 (*out, value);
        return true;
    }

    bool readAttributeValue (std::string& out)
    {
        out.clear();
        const Byte quote = *p++;

        while (p < end)
        {
            const Byte c = *p;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '<')
                return false;
            if (c == '&')
            {
                if (! readReference (&out))
                    return false;
                continue;
            }

            const auto* runStart = p;
            while (p < end && *p != quote && *p != '<' && *p != '&')
                ++p;
            out.append ((const char*) runStart, (std::size_t) (p - runStart));
        }

        return false;
    }

    // At '<' of a start tag. On success the element holds its attributes.
    bool readStartTag (std::unique_ptr<juce::XmlElement>& element, std::string_view& name, bool& selfClosing)
    {
        ++p;  // '<'
        if (! readName (name) || ++numElements > limits.maxElements)
            return false;

        element = std::make_unique<juce::XmlElement> (toJuceString (name));
        attributeNames.clear();

        for (;;)
        {
            const bool hadSpace = skipSpace();
            if (p >= end)
                return false;

            if (*p == '>')
            {
                ++p;
                selfClosing = false;
                break;
            }

            if (startsWith ("/>"))
            {
                p += 2;
                selfClosing = true;
                break;
            }

            std::string_view attributeName;
            if (! hadSpace || ! readName (attributeName))
                return false;

            skipSpace();
            if (p >= end || *p != '=')
                return false;
            ++p;
            skipSpace();
            if (p >= end || (*p != '"' && *p != '\''))
                return false;

            if (! readAttributeValue (valueBuffer))
                return false;

            // juce::ValueTree::fromXml decodes "base64:" attributes into binary data and allocates
            // whatever size is written in front of them: a few bytes can ask for gigabytes (or,
            // negative, throw). No document read here uses them.
            if (attributeName.substr (0, 7) == "base64:")
                return false;

            if (++numAttributes > limits.maxAttributes
                || (int) attributeNames.size() >= limits.maxAttributesPerElement)
                return false;

            attributeNames.push_back (attributeName);
            element->setAttribute (juce::Identifier (toJuceString (attributeName)), toJuceString (valueBuffer));
        }

        // Repeated attribute names are not well-formed; a sort keeps the check cheap for any count.
        std::sort (attributeNames.begin(), attributeNames.end());
        return std::adjacent_find (attributeNames.begin(), attributeNames.end()) == attributeNames.end();
    }

    // At "</". Must close the innermost open element.
    bool readEndTag (std::string_view openName) noexcept
    {
        p += 2;
        std::string_view name;
        if (! readName (name) || name != openName)
            return false;
        skipSpace();
        if (p >= end || *p != '>')
            return false;
        ++p;
        return true;
    }

    // Text between tags: checked for valid references, then dropped.
    bool skipCharacterData()
    {
        while (p < end && *p != '<')
        {
            if (*p == '&')
            {
                if (! readReference (nullptr))
                    return false;
            }
            else
            {
                ++p;
            }
        }
        return true;
    }

    static std::unique_ptr<juce::XmlElement> close (OpenElement& open)
    {
        // Prepending from the back keeps document order in time linear in the number of children
        // (appending walks the child list every time).
        for (auto it = open.children.rbegin(); it != open.children.rend(); ++it)
            open.element->prependChildElement (it->release());
        open.children.clear();
        return std::move (open.element);
    }

    std::unique_ptr<juce::XmlElement> parseElementTree()
    {
        if (p >= end || *p != '<')
            return nullptr;

        std::vector<OpenElement> open;
        {
            OpenElement root;
            bool selfClosing = false;
            if (! readStartTag (root.element, root.name, selfClosing))
                return nullptr;
            if (selfClosing)
                return std::move (root.element);
            if (limits.maxDepth < 1)
                return nullptr;
            open.push_back (std::move (root));
        }

        while (p < end)
        {
            if (*p != '<')
            {
                if (! skipCharacterData())
                    return nullptr;
                continue;
            }

            if (startsWith ("</"))
            {
                if (! readEndTag (open.back().name))
                    return nullptr;

                auto finished = close (open.back());
                open.pop_back();
                if (open.empty())
                    return finished;

                open.back().children.push_back (std::move (finished));
            }
            else if (startsWith ("<!--"))
            {
                if (! skipComment())
                    return nullptr;
            }
            else if (startsWith ("<![CDATA["))
            {
                p += 9;
                if (! skipPast ("]]>"))
                    return nullptr;
            }
            else if (startsWith ("<?"))
            {
                if (! skipProcessingInstruction())
                    return nullptr;
            }
            else if (startsWith ("<!"))
            {
                return nullptr;
            }
            else
            {
                if ((int) open.size() + 1 > limits.maxDepth)
                    return nullptr;

                OpenElement child;
                bool selfClosing = false;
                if (! readStartTag (child.element, child.name, selfClosing))
                    return nullptr;

                if (selfClosing)
                    open.back().children.push_back (std::move (child.element));
                else
                    open.push_back (std::move (child));
            }
        }

        return nullptr;  // the text ended inside an element
    }
};

// Every byte sequence must be strict UTF-8 and every character one XML allows literally.
bool holdsOnlyXmlChars (const Byte* p, const Byte* end) noexcept
{
    while (p < end)
    {
        if (*p >= 0x20 && *p < 0x80)
        {
            ++p;
            continue;
        }

        char32_t c = 0;
        const int len = decodeUtf8 (p, end, c);
        if (len == 0 || ! isXmlChar (c))
            return false;
        p += len;
    }
    return true;
}
} // namespace

bool isValidUtf8 (const char* text, std::size_t numBytes) noexcept
{
    if (text == nullptr)
        return numBytes == 0;

    const auto* p = (const Byte*) text;
    const auto* end = p + numBytes;
    while (p < end)
    {
        char32_t c = 0;
        const int len = decodeUtf8 (p, end, c);
        if (len == 0)
            return false;
        p += len;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> readXmlSafely (const char* text, std::size_t numBytes, const XmlReadLimits& limits)
{
    if (text == nullptr || numBytes == 0 || numBytes > limits.maxTextBytes)
        return nullptr;

    const auto* begin = (const Byte*) text;
    if (! holdsOnlyXmlChars (begin, begin + numBytes))
        return nullptr;

    try
    {
        return Parser (begin, begin + numBytes, limits).parseDocument();
    }
    catch (...)
    {
        return nullptr;  // out of memory: the caller sees an unreadable document
    }
}
} // namespace zb
