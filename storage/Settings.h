#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

// The machine-wide settings: one small XML file in the data folder, shared by every instance of the
// program, read and written whole each time a value is needed. Message thread only.
namespace zb
{
juce::File settingsFile();   // dataFolder / "Settings.xml"

// The value stored under `key`, or `fallback` when the file is missing, unreadable or not ours, or
// holds no such key.
juce::String getSetting (const juce::String& key, const juce::String& fallback);

using SettingValues = std::vector<std::pair<juce::String, juce::String>>;

// Sets several keys in one write; a later pair for the same key wins, other keys stay. A file that
// is not a settings document is replaced by a fresh one. Failures are silent: the settings are a
// convenience, and the program goes on with what it has in memory.
void saveSettings (const SettingValues& values);

// The settings document in `bytes`, or nullptr when the text is not a well-formed document whose
// root is "ZB_SETTINGS" (any letter case). Pure, so it can be fuzzed.
std::unique_ptr<juce::XmlElement> parseSettings (const void* bytes, size_t numBytes);

// Settings files are a few hundred bytes; anything far larger is not one of ours.
constexpr juce::int64 maxSettingsFileBytes = 1 << 20;
} // namespace zb
