#pragma once

// Storage folders, the trash and the desktop launcher of the preset bar, the kit browser and the
// exports pointed at scratch places for the length of a test, with helpers that make sample-kit
// folders and preset files there.

#include "KitScratch.h"

#include "storage/Favorites.h"
#include "storage/Trash.h"
#include "widgets/DesktopLauncher.h"

class PresetScratch : public KitScratch
{
protected:
    juce::File trash = root.getChildFile ("Trash");
    juce::StringArray opened;     // what the desktop was asked to open
    bool desktopCanOpen = true;   // false: a computer without a file manager or browser

    void SetUp() override
    {
        KitScratch::SetUp();
        previousTrash = zb::redirectTrashForTesting (trash);
        previousLauncher = desktop::replaceLauncherForTesting ([this] (const juce::String& target) {
            opened.add (target);
            return desktopCanOpen;
        });
    }

    void TearDown() override
    {
        desktop::replaceLauncherForTesting (previousLauncher);
        zb::redirectTrashForTesting (previousTrash);
        KitScratch::TearDown();
    }

    juce::File kits() const { return user.getChildFile ("Kits"); }
    juce::File presets() const { return user.getChildFile ("Presets"); }

    // A sample kit: a kick and a snare, and a kit file naming its pack when one is given.
    juce::File makeKit (const juce::File& parent, const juce::String& name, const juce::String& pack = {})
    {
        const auto folder = parent.getChildFile (name);
        writeWav (folder.getChildFile ("BD.wav"));
        writeWav (folder.getChildFile ("Snare.wav"));
        if (pack.isNotEmpty())
            writeText (folder.getChildFile ("kit.zbkit"), "<ZUMBRELKIT pack=\"" + pack + "\"/>");
        return folder;
    }

    // A preset file of the user's that sets one parameter.
    juce::File makePreset (const juce::String& name, const juce::String& id = "bd_tune", float value = 3.0f)
    {
        return writeText (presets().getChildFile (name + ".zbkit"),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZUMBRELKIT version=\"1\" name=\"" + name
                              + "\"><PARAM id=\"" + id + "\" value=\"" + juce::String (value) + "\"/></ZUMBRELKIT>");
    }

private:
    juce::File previousTrash;
    desktop::Launcher previousLauncher;
};
