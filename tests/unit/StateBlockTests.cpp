/*
 * Tests the plug-in's binary state block and the strict XML reader behind it. writeStateBlock
 * wraps XML text in a magic number, a length and a trailing zero byte. readStateXml checks that
 * wrapping before passing the text to the safe reader. stateTreeFromXml turns the result into a
 * ValueTree only for the state's root tag. Helpers build blocks by hand so the header can be bent
 * on purpose, and they compare our reader's elements with juce::parseXML's on documents both
 * accept. The rest feeds malformed documents, size limits, bad UTF-8 and saved fuzz inputs, where
 * each call must return a result or nullptr.
 */
#include <cstring>
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/core/PatternText.h"
#include "engine/core/SafeXmlReader.h"
#include "engine/StateBlock.h"

namespace
{
// A state block around `text` as copyXmlToBinary lays it out; the declared length can be overridden.
juce::MemoryBlock blockAround (const std::string& text, std::int64_t declaredLength = -1, bool trailingZero = true)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) zb::stateBlockMagic);
    // The block holds 4 bytes of magic, 4 bytes of length, the text and an optional zero. A
    // declared length such as 0xffffffff is written as its low 32 bits, so tests can claim more
    // text than the block holds.
    out.writeInt ((int) (declaredLength < 0 ? (std::int64_t) text.size() : declaredLength));
    out.write (text.data(), text.size());
    if (trailingZero)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// The header is correct here, so the document tests exercise the XML reader itself rather than the
// block checks.
std::unique_ptr<juce::XmlElement> readText (const std::string& text)
{
    const auto block = blockAround (text);
    return zb::readStateXml (block.getData(), block.getSize());
}

// Same elements, attribute names and values in the same order; text nodes (which our reader drops)
// are skipped on both sides.
void expectSameElements (const juce::XmlElement& ours, const juce::XmlElement& theirs, const std::string& context)
{
    ASSERT_EQ (ours.getTagName(), theirs.getTagName()) << context;
    ASSERT_EQ (ours.getNumAttributes(), theirs.getNumAttributes()) << context;
    for (int i = 0; i < ours.getNumAttributes(); ++i)
    {
        EXPECT_EQ (ours.getAttributeName (i), theirs.getAttributeName (i)) << context;
        EXPECT_EQ (ours.getAttributeValue (i), theirs.getAttributeValue (i)) << context;
    }

    std::vector<const juce::XmlElement*> theirChildren;
    for (auto* child : theirs.getChildIterator())
        if (! child->isTextElement())
            theirChildren.push_back (child);

    // The loop below indexes theirChildren by our count, so a count mismatch must stop the
    // comparison first.
    ASSERT_EQ ((size_t) ours.getNumChildElements(), theirChildren.size()) << context;
    for (int i = 0; i < ours.getNumChildElements(); ++i)
        expectSameElements (*ours.getChildElement (i), *theirChildren[(size_t) i], context);
}

// The example state includes a pattern whose text contains line breaks and a seed above the 32-bit
// range. It also has a name with quotes, markup characters, a tab, a control character and
// non-ASCII characters, so escaping and 64-bit values are both exercised.
juce::ValueTree exampleState()
{
    zb::Pattern pattern;
    pattern.lanes[zb::SD].velocity[4] = 100;
    pattern.lanes[zb::SD].steps[4] = { 50, 15, -20, 5, -30 };
    pattern.feel = 2;

    juce::ValueTree state (zb::stateTreeType);
    state.setProperty ("pattern", zb::patternToText (pattern), nullptr);
    state.setProperty ("chain", "1 3 2", nullptr);
    state.setProperty ("chainOn", true, nullptr);
    // 4000000000 does not fit in an int, so the explicit int64 keeps the property 64-bit.
    state.setProperty ("seed", (juce::int64) 4000000000, nullptr);
    state.setProperty ("name_sd_0", juce::String::fromUTF8 ("Caf\xc3\xa9 \"<&>'\t\x01 \xf0\x9f\xa5\x81"), nullptr);
    for (const auto* id : { "swing", "tempo", "bd_tune" })
    {
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", id, nullptr);
        param.setProperty ("value", 12.5, nullptr);
        state.appendChild (param, nullptr);
    }
    return state;
}
} // namespace

TEST (StateBlock, WritesTheDefaultTextFormWrapped)
{
    const auto xml = exampleState().createXml();
    // The destination starts with 7 filler bytes. The size check below therefore shows that
    // writeStateBlock replaces the old contents rather than appending to them.
    juce::MemoryBlock ours;
    ours.fillWith (0xab);
    ours.setSize (7);
    zb::writeStateBlock (*xml, ours);

    const auto text = xml->toString(); // declaration, "\r\n" line breaks, lines wrapped at 60
    ASSERT_TRUE (text.contains ("\r\n"));
    // The layout is 4 magic + 4 length + text + 1 trailing zero, which is the text's UTF-8 size
    // plus 9.
    EXPECT_EQ (ours.getSize(), text.getNumBytesAsUTF8() + 9);
    EXPECT_EQ (std::memcmp (static_cast<const char*> (ours.getData()) + 8, text.toRawUTF8(), text.getNumBytesAsUTF8()), 0);

    const auto* bytes = static_cast<const unsigned char*> (ours.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), zb::stateBlockMagic);
    // The length field counts only the text, not the header or the trailing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) ours.getSize() - 9);
    EXPECT_EQ (bytes[ours.getSize() - 1], 0);
}

TEST (StateBlock, SavedStateReadsBackAsTheSameTree)
{
    const auto state = exampleState();
    juce::MemoryBlock block;
    zb::writeStateBlock (*state.createXml(), block);
    const std::string raw (static_cast<const char*> (block.getData()), block.getSize());
    // A line break inside an attribute must be written as "&#10;" to survive the round trip.
    ASSERT_NE (raw.find ("&#10;"), std::string::npos);  // the pattern's line breaks

    const auto xml = zb::readStateXml (block.getData(), block.getSize());
    ASSERT_NE (xml, nullptr);
    const auto back = zb::stateTreeFromXml (*xml);
    EXPECT_TRUE (back.isEquivalentTo (state)) << back.toXmlString() << "\n" << state.toXmlString();
    EXPECT_EQ (back["pattern"].toString(), state["pattern"].toString());

    // Without the trailing zero, with extra bytes after it, or with a length running past the end.
    const std::string text (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
    // The junk literal needs its explicit length of 5 because it starts with a zero byte. Each
    // variant, whether it has no trailing zero, bytes after the zero, or a length far past the
    // end, must still read as the same XML.
    for (const auto& variant : { blockAround (text, -1, false), blockAround (text + std::string ("\0junk", 5)),
                                 blockAround (text, 0x7fffffff), blockAround (text, 0xffffffffLL) })
    {
        const auto again = zb::readStateXml (variant.getData(), variant.getSize());
        ASSERT_NE (again, nullptr);
        EXPECT_TRUE (again->isEquivalentTo (xml.get(), false));
    }
}

TEST (StateBlock, StateTreeNeedsTheZumbrelRoot)
{
    // The lower-case root is accepted, and its attributes and its PARAM child carry over into the
    // tree.
    const auto lower = readText ("<zumbrel seed=\"3\"><PARAM id=\"swing\" value=\"1\"/></zumbrel>");
    ASSERT_NE (lower, nullptr);
    const auto tree = zb::stateTreeFromXml (*lower);
    EXPECT_TRUE (tree.hasType (zb::stateTreeType));
    EXPECT_EQ (tree["seed"].toString(), "3");
    EXPECT_EQ (tree.getNumChildren(), 1);

    const auto other = readText ("<ZUMBRELKIT seed=\"3\"/>");
    ASSERT_NE (other, nullptr);
    // Any other root, even one that starts the same way, gives an invalid tree.
    EXPECT_FALSE (zb::stateTreeFromXml (*other).isValid());
}

// Valid documents must read exactly as juce::XmlDocument reads them.
TEST (SafeXmlReader, AgreesWithXmlDocumentOnValidDocuments)
{
    // The documents cover a declaration with CRLF, entities and character references in both quote
    // styles, comments and processing instructions, text and CDATA, odd spacing inside tags,
    // prefixed and punctuated names, raw newlines and tabs in values, multi-byte UTF-8 and
    // nesting.
    const std::string documents[] {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZUMBREL pattern=\"a&#10;b\" seed=\"5\">\r\n  <PARAM id=\"swing\" value=\"10.0\"/>\r\n</ZUMBREL>\r\n",
        "<A x='1 &amp; 2' y=\"&lt;&gt;&quot;&apos;\" z=\"&#65;&#x42;&#xe9;&#233;&#x1F600;\" q='say \"hi\"' e=\"\"/>",
        "<!-- lead --><?pi some data?><A><!-- inner --><?pi?><B/><C k=\"v\"></C></A><!-- tail -->\n",
        "<A>text<B/>more &amp; more<![CDATA[<not a tag> & ]]><C/>  </A>",
        "<A  x = \"1\"\n\ty='2' ></A >",
        "<ns:A xmlns:ns=\"urn:x\" a.b-c_d=\"1\"><_b/></ns:A>",
        "<A x=\"line one\nline two\" y=\"tab\there\"/>",
        "<A x=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\xa5\x81\"/>",
        "<A><B><C><D><E><F k=\"deep\"/></E></D></C></B></A>",
    };

    for (const auto& text : documents)
    {
        const auto ours = readText (text);
        const auto theirs = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
        ASSERT_NE (ours, nullptr) << text;
        ASSERT_NE (theirs, nullptr) << text;
        expectSameElements (*ours, *theirs, text);
    }

    // A byte order mark, which XmlDocument only skips when reading a file, is accepted too.
    EXPECT_NE (readText ("\xef\xbb\xbf<A/>"), nullptr);

    // And everything juce::XmlElement writes, whatever the characters in its values.
    const auto written = exampleState().createXml();
    // Both the default multi-line text and single-line text must read back. The false argument to
    // isEquivalentTo keeps attribute order significant.
    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto text = written->toString (format).toStdString();
        const auto ours = readText (text);
        ASSERT_NE (ours, nullptr) << text;
        EXPECT_TRUE (ours->isEquivalentTo (written.get(), false)) << text;
        expectSameElements (*ours, *juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size())), text);
    }
}

TEST (StateBlock, RefusesMalformedBlocks)
{
    // This 16-character document makes a 25-byte block, the base the broken cases below are cut
    // from.
    const auto good = blockAround ("<ZUMBREL a=\"1\"/>");
    const auto* goodBytes = static_cast<const char*> (good.getData());

    struct Case
    {
        const char* what;
        std::string bytes;
    };

    // A declared length of zero is refused even though longer-than-real lengths are accepted.
    // Dropping 5 bytes leaves 12 text bytes, which cut off inside the attribute's quotes. In the
    // last case the embedded zero sits inside the declared text.
    const Case cases[] {
        { "empty", "" },
        { "header only", std::string (goodBytes, 8) },
        { "header and a zero byte", std::string (goodBytes, 8) + std::string (1, '\0') },
        { "wrong magic", "VC3!" + std::string (goodBytes + 4, good.getSize() - 4) },
        { "big-endian magic", "!2CV" + std::string (goodBytes + 4, good.getSize() - 4) },
        { "zero length", std::string (goodBytes, 4) + std::string (4, '\0') + std::string (goodBytes + 8, good.getSize() - 8) },
        { "truncated text", std::string (goodBytes, good.getSize() - 5) },
        { "text cut by a zero byte", std::string (static_cast<const char*> (blockAround (std::string ("<ZUMBREL a=\"1\0\"/>", 17)).getData()), 26) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (zb::readStateXml (c.bytes.data(), c.bytes.size()), nullptr) << c.what;

    // A null pointer is refused whatever size comes with it.
    EXPECT_EQ (zb::readStateXml (nullptr, 100), nullptr);
    EXPECT_NE (zb::readStateXml (good.getData(), good.getSize()), nullptr);
}

TEST (SafeXmlReader, RefusesMalformedDocuments)
{
    struct Case
    {
        const char* what;
        std::string text;
    };

    const Case cases[] {
        { "overlong encoding", "<A x=\"\xc0\xaf\"/>" },
        { "surrogate", "<A x=\"\xed\xa0\x80\"/>" },
        { "above U+10FFFF", "<A x=\"\xf4\x90\x80\x80\"/>" },
        { "lone continuation byte", "<A x=\"\x80\"/>" },
        { "sequence cut by the end", "<A/>\xe2\x82" },
        { "invalid byte", "<A x=\"\xff\"/>" },
        { "control character", "<A x=\"\x01\"/>" },
        { "U+FFFE", "<A x=\"\xef\xbf\xbe\"/>" },
        { "no element", "<?xml version=\"1.0\"?>  " },
        { "unterminated start tag", "<A x=\"1\"" },
        { "unterminated attribute value", "<A x=\"1/>" },
        { "unterminated element", "<A><B/>" },
        { "unterminated comment", "<A/><!-- " },
        { "double hyphen in comment", "<A/><!-- a -- b -->" },
        { "unterminated CDATA", "<A><![CDATA[ x </A>" },
        { "unterminated processing instruction", "<A><?pi x </A>" },
        { "mismatched end tag", "<A><B></A></B>" },
        { "end tag of another case", "<A></a>" },
        { "text after the root", "<A/>junk" },
        { "second root", "<A/><B/>" },
        { "end tag without start", "</A>" },
        { "unknown entity", "<A x=\"&nbsp;\"/>" },
        { "entity without semicolon", "<A x=\"&amp\"/>" },
        { "bare ampersand", "<A x=\"a & b\"/>" },
        { "bad entity in text", "<A>&bogus;</A>" },
        { "reference to zero", "<A x=\"&#0;\"/>" },
        { "reference to a surrogate", "<A x=\"&#xD800;\"/>" },
        { "reference above U+10FFFF", "<A x=\"&#x110000;\"/>" },
        { "reference with a huge number", "<A x=\"&#99999999999999999999999999;\"/>" },
        { "reference without digits", "<A x=\"&#;&#x;\"/>" },
        { "less-than in a value", "<A x=\"a<b\"/>" },
        { "unquoted value", "<A x=1/>" },
        { "missing space between attributes", "<A x=\"1\"y=\"2\"/>" },
        { "duplicate attribute", "<A x=\"1\" y=\"2\" x=\"3\"/>" },
        { "attribute without value", "<A x/>" },
        { "name starting with a digit", "<1A/>" },
        { "space after the opening bracket", "< A/>" },
        { "document type declaration", "<!DOCTYPE A [<!ENTITY e \"x\">]><A x=\"&e;\"/>" },
        { "declaration not at the start", " <?xml version=\"1.0\"?><A/>" },
        { "binary attribute", "<A base64:x=\"2000000000.AAAA\"/>" },
    };

    for (const auto& c : cases)
    {
        // Each document must be refused both directly and when wrapped in a correct block.
        EXPECT_EQ (zb::readXmlSafely (c.text.data(), c.text.size()), nullptr) << c.what;
        EXPECT_EQ (readText (c.text), nullptr) << c.what;
    }
}

TEST (SafeXmlReader, EnforcesItsLimits)
{
    auto nested = [] (int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<A>";
        for (int i = 0; i < depth; ++i)
            text += "</A>";
        return text;
    };

    const zb::XmlReadLimits limits;
    EXPECT_NE (readText (nested (limits.maxDepth)), nullptr);
    EXPECT_EQ (readText (nested (limits.maxDepth + 1)), nullptr);
    EXPECT_EQ (readText (nested (100000)), nullptr);
    // About 200000 bytes of text whose root is never closed must be refused.
    EXPECT_EQ (readText ("<A>" + std::string (100000, 'x') + "<A/>" + std::string (100000, 'x')), nullptr);  // never closed

    auto children = [] (int n)
    {
        std::string text = "<A>";
        for (int i = 0; i < n; ++i)
            text += "<B/>";
        return text + "</A>";
    };
    // The root plus n children make n + 1 elements, so maxElements - 1 children is the largest
    // count accepted.
    EXPECT_NE (readText (children (limits.maxElements - 1)), nullptr);
    EXPECT_EQ (readText (children (limits.maxElements)), nullptr);

    auto attributes = [] (int n)
    {
        std::string text = "<A";
        for (int i = 0; i < n; ++i)
            text += " a" + std::to_string (i) + "=\"\"";
        return text + "/>";
    };
    EXPECT_NE (readText (attributes (limits.maxAttributesPerElement)), nullptr);
    EXPECT_EQ (readText (attributes (limits.maxAttributesPerElement + 1)), nullptr);

    // The value alone is maxTextBytes long, so with its markup the document is over the limit.
    const std::string oversized = "<A x=\"" + std::string (limits.maxTextBytes, 'x') + "\"/>";
    EXPECT_EQ (zb::readXmlSafely (oversized.data(), oversized.size()), nullptr);
    EXPECT_EQ (readText (oversized), nullptr);
}

TEST (SafeXmlReader, ValidatesUtf8Strictly)
{
    EXPECT_TRUE (zb::isValidUtf8 ("", 0));
    EXPECT_TRUE (zb::isValidUtf8 ("a\xc3\xa9\xe2\x82\xac\xf0\x9f\xa5\x81\xf4\x8f\xbf\xbf", 14));
    // Every one of these byte strings must fail, and the hex dump in the message shows which one
    // did.
    for (const std::string bad : { "\xc0\x80", "\xc1\xbf", "\xe0\x9f\xbf", "\xed\xa0\x80", "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80",
                                   "\xf5\x80\x80\x80", "\x80", "\xc3", "\xe2\x82", "\xc3\x28" })
        EXPECT_FALSE (zb::isValidUtf8 (bad.data(), bad.size())) << juce::String::toHexString (bad.data(), (int) bad.size());
}

// The inputs that broke JUCE's own helpers, and every other saved regression input: each returns.
TEST (StateBlock, SurvivesTheSavedFuzzInputs)
{
    const auto files = juce::File (ZUMBREL_FUZZ_INPUTS_DIR).findChildFiles (juce::File::findFiles, false);
    // Requiring at least three files makes a wrong or empty directory fail instead of passing with
    // nothing read.
    ASSERT_GE (files.size(), 3);

    for (const auto& file : files)
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));
        const auto xml = zb::readStateXml (data.getData(), data.getSize());
        // The tree is discarded; this loop only needs each call to return.
        if (xml != nullptr)
            zb::stateTreeFromXml (*xml);

        // Files whose names start with "juce705_" must be refused outright, not just survived.
        if (file.getFileName().startsWith ("juce705_"))
        {
            EXPECT_EQ (xml, nullptr) << file.getFileName();
        }
    }
}
