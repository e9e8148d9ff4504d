/*
 * Checks how the settings store reads and writes its XML file, each case inside a
 * RedirectedFolders so that settingsFile points into the redirected data folder. Reading needs a
 * document that parses, with a root name that matches in any case and an attribute name that
 * matches exactly; anything else gives back the fallback. Saving merges new pairs into the keys
 * already stored and starts afresh from a file it does not recognise. A write that fails part way
 * leaves the previous file and no other file behind.
 */
#include <gtest/gtest.h>

#include "storage/Settings.h"
#include "TestFolders.h"

#include <cstring>

namespace
{
using zbtest::RedirectedFolders;

// The bytes as they are, not as text to encode.
void writeSettingsText (const char* text)
{
    // The parent folder is made first so that replaceWithData has somewhere to write inside a
    // freshly redirected data folder.
    zb::settingsFile().getParentDirectory().createDirectory();
    // strlen leaves out the terminator, so the empty case writes a file of zero bytes; ASSERT_TRUE
    // here returns only from this helper, not from the calling test.
    ASSERT_TRUE (zb::settingsFile().replaceWithData (text, std::strlen (text)));
}
} // namespace

TEST (Settings, ReadsOnlyAWellFormedSettingsDocument)
{
    struct Case { const char* what; const char* text; const char* expected; };
    // A null text writes no file at all. An empty attribute value comes back as the empty string,
    // not the fallback, so only a missing or unreadable key falls back.
    const Case cases[] = {
        { "no file", nullptr, "fallback" },
        { "ours", "<?xml version=\"1.0\"?>\n<ZB_SETTINGS latestVersion=\"1.2.0\"/>", "1.2.0" },
        { "root in lower case", "<zb_settings latestVersion=\"1.2.0\"/>", "1.2.0" },
        { "key in another case", "<ZB_SETTINGS LatestVersion=\"1.2.0\"/>", "fallback" },
        { "empty value", "<ZB_SETTINGS latestVersion=\"\"/>", "" },
        { "another root", "<ZB_PRESETS latestVersion=\"1.2.0\"/>", "fallback" },
        { "cut off", "<ZB_SETTINGS latestVersion=\"1.2.0\"", "fallback" },
        { "empty file", "", "fallback" },
        { "not XML", "latestVersion=1.2.0", "fallback" },
        { "invalid UTF-8", "<ZB_SETTINGS latestVersion=\"1.2\xff\"/>", "fallback" },
    };
    for (const auto& c : cases)
    {
        // Each row gets its own redirection, so a file written for one row cannot be read by the
        // next.
        RedirectedFolders folders;
        if (c.text != nullptr)
            writeSettingsText (c.text);
        EXPECT_EQ (zb::getSetting ("latestVersion", "fallback"), juce::String (c.expected)) << c.what;
    }
}

TEST (Settings, SavingKeepsOtherKeysAndTheLastPairForAKeyWins)
{
    RedirectedFolders folders;
    // The settings file is Settings.xml directly inside the redirected data folder.
    EXPECT_EQ (zb::settingsFile(), folders.data.getChildFile ("Settings.xml"));

    zb::saveSettings ({ { "autoUpdateCheck", "0" }, { "skippedVersion", "1.1.0" } });
    // latestVersion is added and autoUpdateCheck from the first save is kept; of the two
    // skippedVersion pairs in this one call, the later one, 1.2.0, is stored.
    zb::saveSettings ({ { "latestVersion", "1.2.0" }, { "skippedVersion", "1.1.5" }, { "skippedVersion", "1.2.0" } });

    EXPECT_EQ (zb::getSetting ("autoUpdateCheck", "1"), "0");
    EXPECT_EQ (zb::getSetting ("latestVersion", {}), "1.2.0");
    EXPECT_EQ (zb::getSetting ("skippedVersion", {}), "1.2.0");

    const auto text = zb::settingsFile().loadFileAsString();
    // The file opens with an XML declaration naming UTF-8 and uses CRLF line ends, with the root
    // element starting a new line.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("\r\n<ZB_SETTINGS ")) << text;

    // Any text survives the round trip.
    const juce::String awkward ("a \"quoted\" <tag> & tab\there, ünïcödé");
    // Quotes, angle brackets, an ampersand, a tab and non-ASCII letters all need escaping in an
    // attribute and must read back unchanged; autoUpdateCheck must survive this third save too.
    zb::saveSettings ({ { "latestPage", awkward } });
    EXPECT_EQ (zb::getSetting ("latestPage", {}), awkward);
    EXPECT_EQ (zb::getSetting ("autoUpdateCheck", "1"), "0");
}

TEST (Settings, AFileThatIsNotOursIsReplacedByAFreshOne)
{
    struct Case { const char* what; const char* text; bool keepsOldKey; };
    // With a root of another name, or a document that does not parse, the save starts from an
    // empty document and the old skippedVersion is lost; a lower-case root counts as a settings
    // file and keeps it.
    const Case cases[] = {
        { "another root", "<ZB_PRESETS skippedVersion=\"1.1.0\"/>", false },
        { "broken", "<ZB_SETTINGS skippedVersion=\"1.1.0\"", false },
        { "root in lower case", "<zb_settings skippedVersion=\"1.1.0\"/>", true },
    };
    for (const auto& c : cases)
    {
        RedirectedFolders folders;
        writeSettingsText (c.text);
        zb::saveSettings ({ { "autoUpdateCheck", "0" } });

        EXPECT_EQ (zb::getSetting ("autoUpdateCheck", "1"), "0") << c.what;
        EXPECT_EQ (zb::getSetting ("skippedVersion", "none"), c.keepsOldKey ? "1.1.0" : "none") << c.what;
    }
}

TEST (Settings, AFailedWriteLeavesTheOldFile)
{
    RedirectedFolders folders;
    zb::saveSettings ({ { "skippedVersion", "1.1.0" } });
    const auto before = zb::settingsFile().loadFileAsString();

    {
        // The disk takes only the first bytes of the new file.
        zbtest::FileSizeLimit full (40);
        // The new file is longer than the 40 bytes allowed, so this write cannot finish; the limit
        // ends with the block, before the file is read back.
        zb::saveSettings ({ { "latestPage", "https://quaverline.com/zumbrel/releases/1-2-0" } });
    }
    EXPECT_EQ (zb::settingsFile().loadFileAsString(), before);
    // findFiles counts files only, so a count of 1 means Settings.xml alone is left.
    EXPECT_EQ (folders.data.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";

    // A data folder that cannot be made: nothing is written and nothing breaks.
    const auto blocker = folders.folder.getChildFile ("a file");
    // An ordinary file stands where a folder would be needed, so the redirected data folder
    // beneath it can never be created.
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    zb::redirectFoldersForTesting (blocker.getChildFile ("Zumbrel"), folders.user, {});
    zb::saveSettings ({ { "autoUpdateCheck", "0" } });
    // The save does nothing, and reading finds no file, so the default "1" comes back.
    EXPECT_EQ (zb::getSetting ("autoUpdateCheck", "1"), "1");
    EXPECT_EQ (blocker.loadFileAsString(), "x");
}
