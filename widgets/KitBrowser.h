#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/KitFilter.h"
#include "widgets/PresetLibrary.h"

#include <functional>
#include <memory>
#include <vector>

// The overlay in which the user finds and loads presets: filter keys on the left (what to show,
// which pack), a searchable list with favourite stars in the middle, and on the right a plate that
// describes the selected preset without loading it. A click in the list loads at once (also while
// playing); the arrow keys step and load, typing searches, a double-click or Return loads and
// closes, Escape clears the search and then closes. The user's own presets can be renamed and moved
// to the trash from here.
class KitBrowser : public juce::Component,
                   public juce::ListBoxModel
{
public:
    using Show = kitfilter::Show;

    explicit KitBrowser (PresetLibrary& library);
    ~KitBrowser() override;

    // Reads the list and the favourites again, filters, selects the current preset, describes it.
    void refresh();
    // The favourites read again (a star changed elsewhere); the list repaints.
    void refreshFavourites();

    void setFilter (Show show, const juce::String& pack, const juce::String& search);
    void applyFilter (juce::String keepKey);
    void updateButtons();
    void updateInfo();
    void load (int row);

    // The dialogs of RENAME and DELETE, for the selected preset of the user's own.
    void rename();
    void remove();

    std::function<void()> onClose;
    std::function<void()> onSave;
    // A line for the status display: where a file is when nothing here can show it.
    std::function<void (const juce::String&)> onStatus;

    // What is shown.
    const std::vector<zb::PresetEntry>& getEntries() const noexcept { return entries; }
    const std::vector<int>& getVisible() const noexcept { return visible; }
    Show getShow() const noexcept { return filter.show; }
    const juce::String& getPack() const noexcept { return filter.pack; }
    const juce::StringArray& getPacks() const noexcept { return packs; }
    const juce::String& getDescribedKey() const noexcept { return describedKey; }
    const zb::PresetInfo& getDescription() const noexcept { return description; }
    int getSelectedRow() const;
    const zb::PresetEntry* selectedEntry() const;
    juce::String countText() const;
    juce::String emptyText() const;
    juce::AlertWindow* getDialog() const noexcept { return dialog.get(); }

    juce::ListBox& getList() noexcept { return list; }
    juce::TextEditor& getSearchField() noexcept { return search; }
    juce::Button& getShowButton (Show show) { return *showButtons[(int) show]; }
    const juce::OwnedArray<juce::TextButton>& getPackButtons() const noexcept { return packButtons; }

    // ListBoxModel
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;

    // Component
    void resized() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void visibilityChanged() override;
    void focusGained (FocusChangeType) override;

    static constexpr int rowHeight = 26;
    static constexpr float starColumn = 29.0f;   // a click left of this on a row toggles its star

    class Row;

protected:
    // A short message in a box over the browser; tests record it instead.
    virtual void tell (const juce::String& title, const juce::String& message);

private:
    // Programmatic selection loads nothing; the user's own does.
    struct QuietSelection
    {
        explicit QuietSelection (KitBrowser& b) : browser (b), was (b.suppressLoad) { b.suppressLoad = true; }
        ~QuietSelection() { browser.suppressLoad = was; }
        KitBrowser& browser;
        bool was;
    };

    void rebuildPackButtons();
    void selectKey (const juce::String& key, bool scroll);
    bool stepFromSearch (const juce::KeyPress& key);
    void clickRow (int row, const juce::MouseEvent& e);
    void doubleClickRow (int row, const juce::MouseEvent& e);
    void toggleStar (int row);
    void reveal();
    void close();
    void openDialog (std::unique_ptr<juce::AlertWindow> window, std::function<void (int result, juce::AlertWindow&)> done);
    void finishRename (const zb::PresetEntry& entry, const juce::String& typed);
    void finishDelete (const zb::PresetEntry& entry);
    juce::Rectangle<int> infoPlate() const;
    juce::Rectangle<float> listWindow() const;
    const zb::PresetEntry* entryOfRow (int row) const;

    PresetLibrary& library;
    std::vector<zb::PresetEntry> entries;
    juce::StringArray haystacks;
    std::vector<int> visible;
    juce::StringArray favourites, packs;
    kitfilter::Filter filter;
    juce::String describedKey;
    zb::PresetInfo description;
    bool suppressLoad = false;

    // Up and down in the search field move in the list, as in the list itself.
    struct SearchField : juce::TextEditor
    {
        std::function<bool (const juce::KeyPress&)> onArrowKey;
        bool keyPressed (const juce::KeyPress& key) override;
    };

    SearchField search;
    juce::TextButton closeButton { "CLOSE" }, saveButton { "SAVE..." }, revealButton, renameButton { "RENAME" },
        deleteButton { "DELETE" };
    juce::OwnedArray<juce::TextButton> showButtons, packButtons;
    juce::Viewport packView;
    juce::Component packHolder;
    juce::ListBox list;

    std::unique_ptr<juce::AlertWindow> dialog;
    int dialogsOpened = 0;

    juce::Image background;
    float backgroundScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitBrowser)
};
