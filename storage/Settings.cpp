#include "storage/Settings.h"
#include "storage/AtomicFile.h"
#include "storage/Folders.h"
#include "engine/core/SafeXmlReader.h"

namespace zb
{
namespace
{
const juce::String rootTag ("ZB_SETTINGS");

// The file goes through the strict reader: it is shared between programs and hosts, and a file
// left broken by anyone must read as defaults, never hang or crash the reader.
std::unique_ptr<juce::XmlElement> readSettingsFile()
{
    const auto file = settingsFile();
    if (! file.existsAsFile() || file.getSize() > maxSettingsFileBytes)
        return nullptr;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return nullptr;
    return parseSettings (bytes.getData(), bytes.getSize());
}
} // namespace

juce::File settingsFile()
{
    return dataFolder().getChildFile ("Settings.xml");
}

std::unique_ptr<juce::XmlElement> parseSettings (const void* bytes, size_t numBytes)
{
    if (bytes == nullptr || numBytes == 0 || numBytes > (size_t) maxSettingsFileBytes)
        return nullptr;

    auto root = readXmlSafely (static_cast<const char*> (bytes), numBytes);
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (rootTag))
        return nullptr;
    return root;
}

juce::String getSetting (const juce::String& key, const juce::String& fallback)
{
    const auto root = readSettingsFile();
    if (root == nullptr || ! root->hasAttribute (key))
        return fallback;
    return root->getStringAttribute (key);
}

void saveSettings (const SettingValues& values)
{
    auto root = readSettingsFile();
    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> (rootTag);

    for (const auto& [key, value] : values)
        if (juce::XmlElement::isValidXmlName (key))   // any other key would make the whole file unreadable
            root->setAttribute (key, value);

    const auto file = settingsFile();
    if (file.getParentDirectory().createDirectory().wasOk())
        writeXmlWhole (*root, file);
}
} // namespace zb
