/*
 * Runs the preset browser overlay. `refresh` copies the library's entries and favourites, builds
 * one search haystack per entry and rebuilds the pack buttons. `applyFilter` then asks kitfilter
 * for `visible`, a list of indices into `entries`, where list row r shows `entries[visible[r]]`.
 * The ListBox reads those rows through the ListBoxModel overrides, and `Row` components send their
 * clicks back here. A selection made by the user loads the preset, while `QuietSelection` keeps
 * selections made by the code itself from loading. The rename and delete dialogs go through
 * `openDialog`, and `paint` draws a cached background image plus the count, empty-list text and
 * info plate.
 */
#include "widgets/KitBrowser.h"

#include "sound/TextCase.h"
#include "widgets/DesktopLauncher.h"
#include "widgets/KitBrowserDrawing.h"
#include "widgets/Theme.h"
#include "widgets/Wording.h"

namespace
{
// Layout of the left column in pixels. Show buttons start at `showTop` and each one sits
// `buttonStep` lower, which leaves a 6-pixel gap under each 26-pixel button. Pack buttons start at
// `packTop`.
constexpr int showX = 28, buttonWidth = 192, buttonHeight = 26, showTop = 88, buttonStep = 32, packTop = 284;
// Each pack button stores its pack name under this key, and the first button (ALL PACKS) stores an
// empty string. `applyFilter` compares this value with `filter.pack` to light the chosen button.
const juce::Identifier packProperty ("pack");

// Records the size as the component's `fontSize` property; this file only writes it.
void setFontSize (juce::Component& c, double size) { c.getProperties().set ("fontSize", size); }
} // namespace

//==============================================================================
// One row of the list: the browser paints it and decides what its clicks do.
class KitBrowser::Row final : public juce::Component
{
public:
    explicit Row (KitBrowser& b) : browser (b) {}

    // Called from `refreshComponentForRow` each time the ListBox reuses this component for another
    // row or selection state. The repaint makes a recycled component show its new row.
    void set (int newRow, bool isSelected)
    {
        row = newRow;
        selected = isSelected;
        repaint();
    }

    // Painting is delegated, so this component looks the same as a row drawn by
    // `paintListBoxItem`.
    void paint (juce::Graphics& g) override { browser.paintListBoxItem (row, g, getWidth(), getHeight(), selected); }
    // Clicks go to `clickRow`, which decides whether a click toggles the star, loads the row again
    // or selects it.
    void mouseDown (const juce::MouseEvent& e) override { browser.clickRow (row, e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { browser.doubleClickRow (row, e); }

    // Stays -1 until `set` is first called. `entryOfRow` returns null for -1, so an unset row
    // paints nothing and ignores clicks.
    int row = -1;
    bool selected = false;

private:
    KitBrowser& browser;
};

bool KitBrowser::SearchField::keyPressed (const juce::KeyPress& key)
{
    // Up and down are offered to `onArrowKey` first. If it is missing or returns false
    // (`stepFromSearch` does when the list is empty), the editor handles the key as usual.
    if ((key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey)) && onArrowKey != nullptr
        && onArrowKey (key))
        return true;
    return juce::TextEditor::keyPressed (key);
}

//==============================================================================
KitBrowser::KitBrowser (PresetLibrary& l) : library (l)
{
    setOpaque (true);
    // Focus lets `keyPressed` catch Escape and typed characters; `focusGained` passes the focus on
    // to the list.
    setWantsKeyboardFocus (true);

    search.setFont (theme::font (13.0f));
    search.setTextToShowWhenEmpty ("SEARCH", juce::Colour (0xff8a8a8f));
    search.setIndents (10, 7);
    search.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff141416));
    search.setColour (juce::TextEditor::textColourId, juce::Colour (0xfff6f5f1));
    search.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x59ffd21a));
    search.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff3a3a40));
    search.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xccffd21a));
    search.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffffd21a));
    search.setTooltip ("Type part of a name or a pack (DEEP, TECHNO, CHICAGO ...)");
    // Every edit refilters at once. The empty key makes `applyFilter` keep the current selection
    // if it still passes the filter.
    search.onTextChange = [this] { applyFilter ({}); };
    // Return selects the first match and focuses the list. The selection is not quiet, so
    // `selectedRowsChanged` loads that preset.
    search.onReturnKey = [this]
    {
        if (visible.empty())
            return;
        list.selectRow (0);
        list.grabKeyboardFocus();
    };
    search.onEscapeKey = [this]
    {
        // Escape first clears a non-empty search, and closes the browser only when the field is
        // already empty.
        if (search.isEmpty())
            close();
        else
        {
            search.clear();   // keeps no undo history, and tells no listener
            // Because `clear` sends no change notification, the filter has to be reapplied by
            // hand.
            applyFilter ({});
        }
    };
    search.onArrowKey = [this] (const juce::KeyPress& key) { return stepFromSearch (key); };
    search.setComponentID ("search");
    addAndMakeVisible (search);

    closeButton.setTooltip ("Close the browser (Esc)");
    closeButton.onClick = [this] { close(); };
    saveButton.setTooltip ("Save the sound as it is now as one of your presets (MY PRESETS)");
    saveButton.onClick = [this]
    {
        if (onSave != nullptr)
            onSave();
    };
    revealButton.setButtonText (wording::showInFileManagerKey());
    revealButton.setTooltip ("Show the kit folder or the preset file in " + wording::fileManager());
    revealButton.onClick = [this] { reveal(); };
    renameButton.onClick = [this] { rename(); };
    deleteButton.onClick = [this] { remove(); };
    for (auto* b : { &closeButton, &saveButton, &revealButton, &renameButton, &deleteButton })
    {
        setFontSize (*b, 10.5);
        addAndMakeVisible (*b);
    }
    closeButton.setComponentID ("close");
    saveButton.setComponentID ("save");
    revealButton.setComponentID ("reveal");
    renameButton.setComponentID ("rename");
    deleteButton.setComponentID ("delete");

    // One button per `kitfilter::Show` value, made in enum order, so `showButtons[s]` belongs to
    // Show s. `getShowButton` and the toggle loop in `applyFilter` rely on that index.
    for (int s = 0; s < kitfilter::numShows; ++s)
    {
        const auto show = (Show) s;
        auto* b = showButtons.add (new juce::TextButton (kitfilter::label (show)));
        setFontSize (*b, 10.5);
        b->onClick = [this, show]
        {
            // Switching to synth kits or my presets clears the chosen pack, and any other show
            // keeps it. The current search text stays either way.
            const auto pack = show == Show::synthKits || show == Show::myPresets ? juce::String() : filter.pack;
            setFilter (show, pack, search.getText());
        };
        addAndMakeVisible (*b);
    }

    // `packHolder` is a member, so the viewport must not delete it (false). Only a vertical scroll
    // bar is shown.
    packView.setViewedComponent (&packHolder, false);
    packView.setScrollBarsShown (true, false);
    packView.setScrollBarThickness (8);
    packView.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff55555c));
    addAndMakeVisible (packView);

    // The browser itself is the list model, which is why the destructor unsets it before the list
    // is destroyed.
    list.setModel (this);
    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff55555c));
    addAndMakeVisible (list);

    // Nothing is selected yet, so this disables reveal, rename and delete.
    updateButtons();
}

KitBrowser::~KitBrowser()
{
    // The list outlives this destructor body, so detaching the model stops it from calling back
    // into a half-destroyed browser.
    list.setModel (nullptr);
}

//==============================================================================
void KitBrowser::refresh()
{
    // The selected key is read before `entries` is replaced, because `selectedEntry` points into
    // the old vector.
    const auto* selected = selectedEntry();
    const auto keep = selected != nullptr ? selected->key : juce::String();

    entries = library.presets();
    favourites = library.favourites();
    // `haystacks` is rebuilt in step with `entries`, one string per entry at the same index, for
    // kitfilter to search.
    haystacks.clearQuick();
    haystacks.ensureStorageAllocated ((int) entries.size());
    for (const auto& entry : entries)
        haystacks.add (kitfilter::haystack (entry));

    // The pack buttons are rebuilt and laid out again only when the set of sample packs actually
    // changed.
    if (const auto found = kitfilter::samplePacks (entries); found != packs)
    {
        packs = found;
        rebuildPackButtons();
        resized();
    }
    // A chosen pack that no longer exists is dropped from the filter.
    if (filter.pack.isNotEmpty() && ! packs.contains (filter.pack))
        filter.pack.clear();

    // `applyFilter` restores the earlier selection without loading. Afterwards the library's
    // current preset, if it is visible, is selected instead, also without loading it again.
    applyFilter (keep);
    {
        const QuietSelection quiet (*this);
        selectKey (library.currentKey(), true);
    }
    updateInfo();
}

void KitBrowser::refreshFavourites()
{
    favourites = library.favourites();
    list.repaint();
}

void KitBrowser::rebuildPackButtons()
{
    // Deleting the old buttons also detaches them from `packHolder`.
    packButtons.clear();
    // Index 0 is ALL PACKS with an empty pack, and index i maps to `packs[i - 1]`. For example,
    // two packs give three buttons.
    for (int i = 0; i <= packs.size(); ++i)
    {
        const auto pack = i == 0 ? juce::String() : packs[i - 1];
        auto* b = packButtons.add (new juce::TextButton (i == 0 ? juce::String ("ALL PACKS") : pack));
        b->setTooltip (i == 0 ? juce::String ("Every pack") : "Only the sample kits from " + pack);
        b->getProperties().set (packProperty, pack);
        // Names longer than 22 characters get the smaller size.
        setFontSize (*b, pack.length() <= 22 ? 10.0 : 9.0);
        b->onClick = [this, pack]
        {
            // Picking a named pack while showing synth kits, sample kits or my presets switches to
            // sample kits. Under any other show, the show stays and only the pack narrows it. ALL
            // PACKS never changes the show.
            const bool narrowed = filter.show == Show::synthKits || filter.show == Show::sampleKits || filter.show == Show::myPresets;
            setFilter (pack.isNotEmpty() && narrowed ? Show::sampleKits : filter.show, pack, search.getText());
        };
        packHolder.addAndMakeVisible (b);
    }
}

void KitBrowser::setFilter (Show show, const juce::String& pack, const juce::String& searchText)
{
    filter.show = show;
    filter.pack = pack;
    // The text is set without notification, so `onTextChange` does not run `applyFilter`; it runs
    // once, below.
    if (search.getText() != searchText)
        search.setText (searchText, juce::dontSendNotification);
    filter.search = searchText;
    applyFilter ({});
}

void KitBrowser::applyFilter (juce::String keepKey)
{
    // An empty `keepKey` means "keep the current selection". `visible` still holds the old rows
    // here, so `selectedEntry` finds that selection.
    if (keepKey.isEmpty())
        if (const auto* selected = selectedEntry())
            keepKey = selected->key;

    // The filter's search text is always read from the field, so typing and `setFilter` end in the
    // same state.
    filter.search = search.getText();
    visible = kitfilter::visibleRows (entries, haystacks, favourites, filter);
    {
        // Selection changes here are quiet, so refiltering never loads a preset. Deselecting first
        // means that a kept key which no longer passes the filter leaves nothing selected.
        const QuietSelection quiet (*this);
        list.deselectAllRows();
        list.updateContent();
        selectKey (keepKey, true);
    }

    // Lights the show button whose index equals `filter.show`.
    for (int s = 0; s < showButtons.size(); ++s)
        showButtons[s]->setToggleState (s == (int) filter.show, juce::dontSendNotification);
    // Lights the pack button whose stored pack equals `filter.pack`; with an empty pack that is
    // ALL PACKS.
    for (auto* b : packButtons)
        b->setToggleState (b->getProperties()[packProperty].toString() == filter.pack, juce::dontSendNotification);

    updateButtons();
    updateInfo();
    repaint();
}

void KitBrowser::selectKey (const juce::String& key, bool scroll)
{
    // An empty or absent key leaves the selection as it is. The second argument of `selectRow`
    // means "don't scroll", so `scroll` is inverted. The third argument deselects the others.
    if (key.isEmpty())
        return;
    for (int row = 0; row < (int) visible.size(); ++row)
        if (entries[(size_t) visible[(size_t) row]].key == key)
        {
            list.selectRow (row, ! scroll, true);
            return;
        }
}

const zb::PresetEntry* KitBrowser::entryOfRow (int row) const
{
    // Any row outside the visible range, including -1 for no selection, yields null. The returned
    // pointer points into `entries`, and a refresh replaces that vector.
    if (row < 0 || row >= (int) visible.size())
        return nullptr;
    return &entries[(size_t) visible[(size_t) row]];
}

int KitBrowser::getSelectedRow() const
{
    const int row = list.getSelectedRow (0);
    // The ListBox can still report a row that lies past a shrunken `visible`; such a row becomes
    // -1.
    return entryOfRow (row) != nullptr ? row : -1;
}

const zb::PresetEntry* KitBrowser::selectedEntry() const
{
    return entryOfRow (getSelectedRow());
}

void KitBrowser::updateButtons()
{
    const auto* e = selectedEntry();
    // Reveal needs an entry whose file is not the default `File`.
    revealButton.setEnabled (e != nullptr && e->file != juce::File());
    // Only MY PRESETS entries can be renamed or deleted; `rename` and `remove` check the same rule
    // again.
    const bool mine = e != nullptr && e->category == zb::myPresetsCategory;
    renameButton.setEnabled (mine);
    deleteButton.setEnabled (mine);
    renameButton.setTooltip (mine ? "Rename this preset" : "Only your own presets (MY PRESETS) can be renamed");
    deleteButton.setTooltip (mine ? "Move this preset to the Trash" : "Only your own presets (MY PRESETS) can be deleted");
}

void KitBrowser::updateInfo()
{
    const auto* e = selectedEntry();
    const auto key = e != nullptr ? e->key : juce::String();
    // The library is asked for a description only when the selected key changes. An empty key,
    // meaning no selection, always resets the description.
    if (key == describedKey && key.isNotEmpty())
        return;
    describedKey = key;
    description = e != nullptr ? library.describe (*e) : zb::PresetInfo {};
    repaint (infoPlate());
}

void KitBrowser::load (int row)
{
    const auto* e = entryOfRow (row);
    if (e == nullptr)
        return;
    const auto entry = *e;   // loading may lead to a refresh that replaces the list
    // On success only the list repaints, so the current-preset marker moves. On failure the whole
    // browser reloads from the library.
    if (library.load (entry))
        list.repaint();
    else
        refresh();
}

//==============================================================================
int KitBrowser::getNumRows()
{
    return (int) visible.size();
}

void KitBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // `row % 2` gives the shading of odd rows, and `current` marks the preset the library has
    // loaded.
    if (const auto* e = entryOfRow (row))
        kitdrawing::paintRow (g, *e, { selected, row % 2 == 1, favourites.contains (e->key), e->key == library.currentKey() },
                              width, height);
}

juce::Component* KitBrowser::refreshComponentForRow (int row, bool selected, juce::Component* existing)
{
    // The ListBox hands back its previous component for reuse. Anything that is not a `Row` is
    // deleted and replaced, and the list owns the returned component.
    auto* component = dynamic_cast<Row*> (existing);
    if (component == nullptr)
    {
        delete existing;
        component = new Row (*this);
    }
    component->set (row, selected);
    return component;
}

void KitBrowser::selectedRowsChanged (int lastRowSelected)
{
    // Runs for both user and programmatic selections, and `suppressLoad` (set by `QuietSelection`)
    // keeps the latter from loading. The buttons and the info plate follow the selection either
    // way.
    if (entryOfRow (lastRowSelected) != nullptr && ! suppressLoad)
        load (lastRowSelected);
    updateButtons();
    updateInfo();
}

void KitBrowser::clickRow (int row, const juce::MouseEvent& e)
{
    if (entryOfRow (row) == nullptr)
        return;
    // A click at or left of `starColumn` toggles the star and leaves the selection and focus
    // alone.
    if (e.position.x <= starColumn)
    {
        toggleStar (row);
        return;
    }
    // A click on the row that is already selected loads it again, because selecting it would
    // report no change. Any other row is selected, and `selectedRowsChanged` loads it.
    if (list.getSelectedRow (0) == row)
        load (row);
    else
        list.selectRow (row);
    list.grabKeyboardFocus();
}

void KitBrowser::doubleClickRow (int row, const juce::MouseEvent& e)
{
    // A double click in the star column does not close, so quick star toggles keep the browser
    // open. Elsewhere, the first click has already loaded the row.
    if (entryOfRow (row) != nullptr && e.position.x > starColumn)
        close();
}

void KitBrowser::toggleStar (int row)
{
    // Callers pass only rows that `entryOfRow` accepted.
    const auto key = entryOfRow (row)->key;
    library.toggleFavourite (key);
    favourites = library.favourites();
    // In the favourites view the list has to refilter, because removing a star removes the row.
    // Elsewhere only this row's star changes.
    if (filter.show == Show::favourites)
        applyFilter ({});
    else
        list.repaintRow (row);
}

// The row was already loaded when it was selected, so the list's own double click and Return only
// close.
void KitBrowser::listBoxItemDoubleClicked (int, const juce::MouseEvent&) { close(); }
void KitBrowser::returnKeyPressed (int) { close(); }

bool KitBrowser::stepFromSearch (const juce::KeyPress& key)
{
    if (visible.empty())
        return false;
    const int selected = getSelectedRow();
    // With nothing selected, the first row is chosen. Otherwise the step is clamped to the list:
    // Down on the last of 5 rows gives 4 again, so nothing is reselected, but the focus still
    // moves.
    const int row = selected < 0 ? 0 : juce::jlimit (0, (int) visible.size() - 1, selected + (key.isKeyCode (juce::KeyPress::upKey) ? -1 : 1));
    if (row != selected)
        list.selectRow (row);
    list.grabKeyboardFocus();
    // The key is consumed even when the selection did not move.
    return true;
}

void KitBrowser::close()
{
    if (onClose != nullptr)
        onClose();
}

//==============================================================================
bool KitBrowser::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.isKeyCode (juce::KeyPress::escapeKey) && ! mods.isAnyModifierKeyDown())
    {
        close();
        return true;
    }

    const auto c = key.getTextCharacter();
    // Any printable character above space (33 and up), typed without Ctrl or Command, starts a
    // search. The focus moves to the field, and the character is appended at the end. Space and
    // control codes fall through.
    if (c >= 33 && ! mods.isCtrlDown() && ! mods.isCommandDown())
    {
        search.grabKeyboardFocus();
        search.moveCaretToEnd();
        search.insertTextAtCaret (juce::String::charToString (c));
        return true;
    }
    return false;
}

void KitBrowser::visibilityChanged()
{
    // Each time the browser appears, the list takes the focus, so the arrow keys work at once.
    if (isShowing())
        list.grabKeyboardFocus();
}

void KitBrowser::focusGained (FocusChangeType)
{
    // The browser's own keys are the list's: arrows step through it from the moment it opens.
    list.grabKeyboardFocus();
}

//==============================================================================
void KitBrowser::reveal()
{
    const auto* e = selectedEntry();
    if (e == nullptr || e->file == juce::File())
        return;
    // When no file manager can show the file, its location is reported through `onStatus` instead,
    // if it is set.
    if (! desktop::showInFileManager (e->file) && onStatus != nullptr)
        onStatus (zb::upperCase (e->name) + " IS IN " + desktop::whereIs (e->file));
}

void KitBrowser::openDialog (std::unique_ptr<juce::AlertWindow> window,
                             std::function<void (int result, juce::AlertWindow&)> done)
{
    // Assigning `dialog` destroys any earlier dialog. That dialog's id then no longer matches
    // `dialogsOpened`.
    dialog = std::move (window);
    dialog->setLookAndFeel (&getLookAndFeel());
    // A dialog replaced by a newer one is still answered (with 0): only the one open acts.
    dialog->enterModalState (true, juce::ModalCallbackFunction::create (
        [safe = juce::Component::SafePointer<KitBrowser> (this), id = ++dialogsOpened, done = std::move (done)] (int result) {
            // The callback does nothing if the browser is gone, a newer dialog has taken over, or
            // the dialog was already taken.
            if (safe == nullptr || safe->dialogsOpened != id || safe->dialog == nullptr)
                return;
            // The dialog is moved out before `done` runs, so `done` may open a new dialog while
            // this window stays alive until it returns.
            const auto finished = std::move (safe->dialog);
            done (result, *finished);
        }));
}

void KitBrowser::rename()
{
    const auto* e = selectedEntry();
    // The same MY PRESETS rule as `updateButtons`, checked again when the dialog is opened.
    if (e == nullptr || e->category != zb::myPresetsCategory)
        return;

    auto window = std::make_unique<juce::AlertWindow> ("Rename preset", "A new name for \"" + e->name + "\":",
                                                       juce::MessageBoxIconType::NoIcon, this);
    window->addTextEditor ("name", e->name);
    window->addButton ("RENAME", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The entry is copied because `entries` may be replaced before the dialog is answered. A
    // result of 1 comes from the RENAME button or Return.
    openDialog (std::move (window), [this, entry = *e] (int result, juce::AlertWindow& w) {
        if (result == 1)
            finishRename (entry, w.getTextEditorContents ("name"));
    });
}

void KitBrowser::finishRename (const zb::PresetEntry& entry, const juce::String& typed)
{
    const auto result = library.rename (entry, typed);
    // A taken name is reported in a message box, and any other outcome but renamed ends silently.
    if (result.outcome == zb::PresetRename::Outcome::nameTaken)
    {
        tell ("Rename preset", "There's already a preset called \"" + result.name + "\".");
        return;
    }
    if (result.outcome != zb::PresetRename::Outcome::renamed)
        return;

    // After the reload, the preset is selected under its new key without being loaded.
    refresh();
    const QuietSelection quiet (*this);
    selectKey (result.entry.key, true);
}

void KitBrowser::remove()
{
    const auto* e = selectedEntry();
    if (e == nullptr || e->category != zb::myPresetsCategory)
        return;

    auto window = std::make_unique<juce::AlertWindow> ("Delete preset", "Move \"" + e->name + "\" to the Trash?",
                                                       juce::MessageBoxIconType::NoIcon, this);
    window->addButton ("DELETE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The entry is copied for the same reason as in `rename`.
    openDialog (std::move (window), [this, entry = *e] (int result, juce::AlertWindow&) {
        if (result == 1)
            finishDelete (entry);
    });
}

void KitBrowser::finishDelete (const zb::PresetEntry& entry)
{
    // The list reloads only when the move to the Trash succeeded.
    if (library.moveToTrash (entry))
        refresh();
}

void KitBrowser::tell (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message, {}, this);
}

//==============================================================================
juce::Rectangle<int> KitBrowser::infoPlate() const
{
    // The right plate is 330 wide and ends 16 px before the right edge. It runs from y 58 to 16 px
    // above the bottom, matching the plate drawn by `paintBackground`.
    return { getWidth() - 346, 58, 330, juce::jmax (0, getHeight() - 74) };
}

juce::Rectangle<float> KitBrowser::listWindow() const
{
    // The same rectangle that `paintBackground` draws as the list display.
    return { 248.0f, 58.0f, juce::jmax (0.0f, (float) getWidth() - 610.0f), juce::jmax (0.0f, (float) getHeight() - 118.0f) };
}

void KitBrowser::resized()
{
    const int w = getWidth(), h = getHeight();
    search.setBounds (248, 14, 360, 30);
    closeButton.setBounds (w - 112, 14, 96, 30);

    for (int s = 0; s < showButtons.size(); ++s)
        showButtons[s]->setBounds (showX, showTop + buttonStep * s, buttonWidth, buttonHeight);

    // More packs than the plate holds scroll; the plate's lower edge stays clear.
    const int packsHeight = juce::jmax (0, packButtons.size() * buttonStep - (buttonStep - buttonHeight));
    // The pack view is as tall as its buttons, but it ends at least 24 px above the bottom. For
    // example, 4 buttons give 4 * 32 - 6 = 122 px.
    packView.setBounds (showX, packTop, buttonWidth, juce::jlimit (0, packsHeight, h - 24 - packTop));
    // When the buttons overflow, the scroll bar appears, so the buttons narrow by its thickness
    // plus 2 px.
    const int packWidth = packsHeight > packView.getHeight() ? buttonWidth - packView.getScrollBarThickness() - 2 : buttonWidth;
    packHolder.setSize (packWidth, packsHeight);
    for (int i = 0; i < packButtons.size(); ++i)
        packButtons[i]->setBounds (0, buttonStep * i, packWidth, buttonHeight);

    // The list sits 6 px inside the display rectangle on every side: 248 + 6, 58 + 6, and w - 610
    // - 12 wide.
    list.setBounds (254, 64, juce::jmax (0, w - 622), juce::jmax (0, h - 130));

    // The bottom row shares the list window's width; each key and gap takes what is left of it.
    int left = juce::jmax (0, w - 610);
    // With `left` at 300 the keys get 100, 8 and 150, then 42 for delete and 0 for the rename gap
    // and key.
    const auto take = [&left] (int wanted) { const int got = juce::jmin (wanted, left); left -= got; return got; };
    const int y = h - 46;
    const int saveW = take (100);
    saveButton.setBounds (248, y, saveW, 30);
    const int gap = take (8);
    revealButton.setBounds (248 + saveW + gap, y, take (150), 30);
    const int deleteW = take (100);
    // Delete is right-aligned to the list window's right edge, since w - 362 = 248 + (w - 610),
    // and rename sits left of it.
    deleteButton.setBounds (w - 362 - deleteW, y, deleteW, 30);
    const int renameGap = take (8);
    const int renameW = take (100);
    renameButton.setBounds (deleteButton.getX() - renameGap - renameW, y, renameW, 30);
}

void KitBrowser::paint (juce::Graphics& g)
{
    // The background is rendered once into an image at the device pixel scale (at least 0.25). It
    // is rebuilt only when that scale or the image's pixel size changes.
    const float scale = juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto bounds = getLocalBounds().toFloat();
    if (! background.isValid() || std::abs (scale - backgroundScale) > 0.01f
        || background.getWidth() != juce::roundToInt (bounds.getWidth() * scale)
        || background.getHeight() != juce::roundToInt (bounds.getHeight() * scale))
    {
        backgroundScale = scale;
        // Each side is at least 1 pixel, so a zero-size component still gets a valid image.
        background = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (bounds.getWidth() * scale)),
                                  juce::jmax (1, juce::roundToInt (bounds.getHeight() * scale)), true);
        juce::Graphics cached (background);
        cached.addTransform (juce::AffineTransform::scale (scale));
        kitdrawing::paintBackground (cached, bounds);
    }
    {
        juce::Graphics::ScopedSaveState saved (g);
        // Scaling by 1 / scale maps the image back to logical size, one device pixel per image
        // pixel.
        g.addTransform (juce::AffineTransform::scale (1.0f / backgroundScale));
        g.drawImageAt (background, 0, 0);
    }

    g.setFont (theme::font (10.0f));
    g.setColour (juce::Colour (0xff9a9aa0));
    g.drawText (countText(), juce::Rectangle<int> (search.getRight() + 16, 14, 260, 30), juce::Justification::centredLeft, false);

    if (visible.empty())
    {
        g.setFont (theme::font (12.0f));
        g.drawText (emptyText(), listWindow(), juce::Justification::centred, false);
    }

    const auto plate = infoPlate();
    // The text inside the info plate is inset 22 px and starts at y 76.
    kitdrawing::paintInfo (g, { (float) plate.getX() + 22.0f, 76.0f, 286.0f, juce::jmax (0.0f, (float) getHeight() - 110.0f) },
                           selectedEntry(), description);
}

juce::String KitBrowser::countText() const
{
    // For example, "12 OF 240 PRESETS".
    return juce::String ((int) visible.size()) + " OF " + juce::String ((int) entries.size()) + " PRESETS";
}

juce::String KitBrowser::emptyText() const
{
    // The favourites hint appears only when the search is empty; with any search text the list
    // simply matched nothing.
    return filter.show == Show::favourites && search.isEmpty() ? "NO FAVORITES YET: CLICK A STAR IN THE LIST"
                                                               : "NOTHING MATCHES";
}
