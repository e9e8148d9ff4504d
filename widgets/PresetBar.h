#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/PresetLibrary.h"

#include <functional>
#include <memory>

// The preset's name and category in a small display between two keys in the header: the keys step
// to the previous and next preset, the star marks it a favourite, and a click on the name opens the
// menu of every preset, grouped, with the commands to open the browser, save the sound as a preset
// and show the user's folders. The save dialog lives here; the browser's SAVE... opens it too.
class PresetBar : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    explicit PresetBar (PresetLibrary& library);
    ~PresetBar() override;

    // Reads the current preset again; repaints only when something shown changed.
    void refresh();

    // Opens the save dialog (one at a time).
    void save();

    // "Open the browser" in the menu.
    std::function<void()> onBrowse;
    // A line for the status display: where a folder is when nothing here can show it.
    std::function<void (const juce::String&)> onStatus;

    const juce::String& getShownName() const noexcept { return shownName; }
    const juce::String& getShownCategory() const noexcept { return shownCategory; }
    bool isShownFavourite() const noexcept { return shownFavourite; }
    juce::AlertWindow* getSaveDialog() const noexcept { return saveDialog.get(); }

    // Menu item ids besides the presets' (index in the list + 1).
    enum MenuItem : int
    {
        hintItem = -1,
        saveItem = 1000,
        showKitsItem = 1001,
        showPresetsItem = 1002,
        browseItem = 1003
    };
    static constexpr const char* emptyHint = "Put kit folders in Music / Zumbrel / Kits";

    // The menu for this list, these favourites and this current key, and what choosing an item of
    // it does (`list` is the list the menu was made from, so a changed disk cannot shift the ids).
    static juce::PopupMenu createMenu (const std::vector<zb::PresetEntry>& list, const juce::StringArray& favourites,
                                       const juce::String& currentKey);
    void handleMenuResult (int result, const std::vector<zb::PresetEntry>& list);

    // The parts of the bar, in its own coordinates.
    juce::Rectangle<float> leftKey() const;
    juce::Rectangle<float> rightKey() const;
    juce::Rectangle<float> window() const;
    juce::Rectangle<float> starArea() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

protected:
    // Shows the preset menu under the bar; the result arrives later and is dropped if the bar is
    // gone by then. Tests record the call instead.
    virtual void showMenu();

private:
    void showFolder (const juce::File& folder, const juce::String& what);
    void finishSave (int result);

    PresetLibrary& library;
    juce::String shownName, shownCategory;
    bool shownFavourite = false;
    juce::Point<float> hover { -1.0f, -1.0f };
    std::unique_ptr<juce::AlertWindow> saveDialog;
    int dialogsOpened = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};

namespace presetdrawing
{
// A category's singular: "SYNTH KITS" -> "SYNTH KIT".
juce::String singular (const juce::String& category);

// The five-pointed star, point upwards, centred on `centre`.
juce::Path star (juce::Point<float> centre, float innerRadius, float outerRadius);
} // namespace presetdrawing
