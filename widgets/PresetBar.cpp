/*
 * A preset selector strip. Arrow keys at both ends step through the library, a display in the
 * middle shows the current preset's category and name, a star toggles the favourite, and a click
 * anywhere else opens a menu of all presets plus folder and save actions. refresh copies the shown
 * state from PresetLibrary into shownName, shownCategory and shownFavourite, and paint reads only
 * those. Menu item ids are list indexes plus one. Saving goes through an asynchronous modal
 * AlertWindow whose answer counts only if it comes from the newest dialog.
 */
#include "widgets/PresetBar.h"

#include "widgets/DesktopLauncher.h"
#include "widgets/PopupMenus.h"
#include "widgets/Theme.h"

namespace
{
constexpr float keyWidth = 21.0f, windowX = 26.0f, textX = 36.0f;
const juce::Colour categoryGrey { 0xff8a8a8f };

juce::Colour keyColour (bool hovered) { return hovered ? theme::colours::keyHover : theme::colours::keyIdle; }

void drawArrow (juce::Graphics& g, juce::Rectangle<float> cap, bool pointsLeft)
{
    const auto c = cap.getCentre();
    const float back = pointsLeft ? 3.5f : -3.5f;
    juce::Path arrow;
    // The triangle's base lies 3.5 to one side of the cap's centre and its tip 3.5 to the other;
    // for pointsLeft the base is on the right and the tip on the left.
    arrow.addTriangle (c.x + back, c.y - 5.0f, c.x + back, c.y + 5.0f, c.x - back, c.y);
    g.setColour (theme::colours::ink);
    g.fillPath (arrow);
}

void addItem (juce::PopupMenu& menu, const std::vector<zb::PresetEntry>& list, size_t index, const juce::String& currentKey)
{
    // Ids are list index + 1, so 0 stays free for a dismissed menu; handleMenuResult subtracts the
    // 1 again. The current preset is ticked.
    menu.addItem ((int) index + 1, list[index].name, true, list[index].key == currentKey);
}

// The sample kits, one sub-menu per pack when there are several packs.
void addSampleKits (juce::PopupMenu& menu, const std::vector<zb::PresetEntry>& list, const std::vector<size_t>& kits,
                    const juce::String& currentKey)
{
    // Pack names in first-seen order, each listed once.
    juce::StringArray packs;
    for (auto i : kits)
        packs.addIfNotAlreadyThere (list[i].pack);

    // With zero or one pack the kits go straight into the menu, with no sub-menu level.
    if (packs.size() <= 1)
    {
        for (auto i : kits)
            addItem (menu, list, i, currentKey);
        return;
    }

    for (const auto& pack : packs)
    {
        juce::PopupMenu sub;
        bool holdsCurrent = false;
        for (auto i : kits)
            if (list[i].pack == pack)
            {
                addItem (sub, list, i, currentKey);
                holdsCurrent = holdsCurrent || list[i].key == currentKey;
            }
        // A pack's sub-menu is ticked when it holds the current preset, so the tick is visible
        // from the top level.
        menu.addSubMenu (pack, sub, true, nullptr, holdsCurrent);
    }
}
} // namespace

namespace presetdrawing
{
juce::String singular (const juce::String& category)
{
    // Drops trailing S characters for the label above the name: "SYNTH KITS" becomes "SYNTH KIT".
    return category.trimCharactersAtEnd ("S");
}

juce::Path star (juce::Point<float> centre, float innerRadius, float outerRadius)
{
    juce::Path p;
    // Five points, alternating between the inner and outer radius.
    p.addStar (centre, 5, innerRadius, outerRadius);
    return p;
}
} // namespace presetdrawing

PresetBar::PresetBar (PresetLibrary& l) : library (l)
{
    refresh();
}

PresetBar::~PresetBar() = default;

void PresetBar::refresh()
{
    const auto name = library.currentName();
    const auto category = library.currentCategory();
    const bool favourite = library.favourites().contains (library.currentKey());
    // When nothing shown has changed, the repaint is skipped.
    if (name == shownName && category == shownCategory && favourite == shownFavourite)
        return;
    shownName = name;
    shownCategory = category;
    shownFavourite = favourite;
    repaint();
}

//==============================================================================
juce::Rectangle<float> PresetBar::leftKey() const
{
    const float w = (float) getWidth();
    const float dh = juce::jmax (0.0f, (float) getHeight() - 3.0f);
    // Under 22 wide, the left key shrinks to the width minus 1 so it still fits; otherwise it is
    // 21 wide. The height leaves 3 units and never goes below 0.
    return { 0.5f, 0.5f, w < 22.0f ? juce::jmax (0.0f, w - 1.0f) : keyWidth, dh };
}

juce::Rectangle<float> PresetBar::rightKey() const
{
    const float dh = juce::jmax (0.0f, (float) getHeight() - 3.0f);
    // Flush with the right edge, apart from a half-unit margin.
    return { (float) getWidth() - 21.5f, 0.5f, keyWidth, dh };
}

juce::Rectangle<float> PresetBar::window() const
{
    // The window lies between the keys, 26 in from each side: a 300-wide bar gets a window 248
    // wide, from x 26 to 274.
    return { windowX, 1.5f, juce::jmax (0.0f, (float) getWidth() - 52.0f), juce::jmax (0.0f, (float) getHeight() - 3.0f) };
}

juce::Rectangle<float> PresetBar::starArea() const
{
    const auto w = window();
    // The star area is the window's rightmost 26 units (or all of the window if it is narrower),
    // at the bar's full height.
    const float sw = juce::jmin (26.0f, w.getWidth());
    return { w.getRight() - sw, 0.0f, sw, (float) getHeight() };
}

//==============================================================================
void PresetBar::paint (juce::Graphics& g)
{
    // mouseExit sets hover to -1, so hover highlights need both the pointer over the bar and a
    // position recorded since it came back.
    const bool over = isMouseOver (true) && hover.x >= 0.0f;
    for (const auto& [cap, left] : { std::pair { leftKey(), true }, std::pair { rightKey(), false } })
    {
        theme::drawKey (g, cap, 4.5f, keyColour (over && cap.contains (hover)), false, true);
        drawArrow (g, cap, left);
    }

    const auto w = window();
    theme::drawDisplay (g, w);

    // The text leaves 40 units of the window's width clear: 10 taken by the text's inset and the
    // rest kept free for the star.
    const float textWidth = juce::jmax (0.0f, w.getWidth() - 40.0f);
    g.setFont (theme::font (8.0f));
    g.setColour (categoryGrey);
    g.drawText (presetdrawing::singular (shownCategory), juce::Rectangle<float> (textX, 5.5f, textWidth, 12.0f),
                juce::Justification::centredLeft, false);

    g.setFont (theme::font (12.5f));
    g.setColour (theme::colours::paper);
    // The name is kept to one line; it can be squeezed to 85% width before it is cut short.
    g.drawFittedText (shownName, juce::Rectangle<float> (textX, 16.0f, textWidth, juce::jmax (0.0f, w.getHeight() - 18.0f)).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.85f);

    const auto area = starArea();
    const auto shape = presetdrawing::star ({ area.getCentreX(), (float) getHeight() * 0.5f }, 2.86f, 6.5f);
    // A favourite's star is yellow and filled, any other a grey outline; hovering it raises the
    // alpha from 0xd9 to fully opaque.
    const auto colour = juce::Colour (shownFavourite ? 0xffffd21a : 0xff8a8a8f)
                            .withAlpha ((juce::uint8) (over && area.contains (hover) ? 0xff : 0xd9));
    g.setColour (colour);
    if (shownFavourite)
        g.fillPath (shape);
    else
        g.strokePath (shape, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PresetBar::mouseMove (const juce::MouseEvent& e)
{
    // Repaints on every move so the key and star highlights follow the pointer.
    hover = e.position;
    repaint();
}

void PresetBar::mouseExit (const juce::MouseEvent&)
{
    hover = { -1.0f, -1.0f };
    repaint();
}

void PresetBar::mouseDown (const juce::MouseEvent& e)
{
    const float x = e.position.x;
    // Click zones: the leftmost 22 units step back, the rightmost 22 step forward, the star
    // toggles the favourite, and anything else opens the menu. In a bar under 22 wide every click
    // steps back.
    const float keyArea = juce::jmin (22.0f, (float) getWidth());
    if (x < keyArea)
        library.step (-1);
    else if (x >= (float) getWidth() - keyArea)
        library.step (+1);
    else if (starArea().contains (e.position))
        library.toggleFavourite (library.currentKey());
    else
        showMenu();
}

//==============================================================================
juce::PopupMenu PresetBar::createMenu (const std::vector<zb::PresetEntry>& list, const juce::StringArray& favourites,
                                       const juce::String& currentKey)
{
    juce::PopupMenu menu;

    // Favourites get their own section first; those presets also appear again under their
    // category.
    std::vector<size_t> starred;
    for (size_t i = 0; i < list.size(); ++i)
        if (favourites.contains (list[i].key))
            starred.push_back (i);
    if (! starred.empty())
    {
        menu.addSectionHeader ("FAVORITES");
        for (auto i : starred)
            addItem (menu, list, i, currentKey);
    }

    // Categories come in a fixed order. An empty synth or sample category still shows its header
    // with a disabled hint, while an empty user category is left out.
    for (const auto* category : { zb::synthKitsCategory, zb::sampleKitsCategory, zb::myPresetsCategory })
    {
        std::vector<size_t> members;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].category == category)
                members.push_back (i);

        if (members.empty())
        {
            if (juce::String (category) != zb::myPresetsCategory)
            {
                menu.addSectionHeader (category);
                menu.addItem (hintItem, emptyHint, false);
            }
            continue;
        }

        menu.addSectionHeader (category);
        if (juce::String (category) == zb::sampleKitsCategory)
            addSampleKits (menu, list, members, currentKey);
        else
            for (auto i : members)
                addItem (menu, list, i, currentKey);
    }

    menu.addSeparator();
    menu.addItem (browseItem, "Open the browser");
    menu.addItem (saveItem, "Save preset...");
    menu.addItem (showKitsItem, "Show the Kits folder");
    menu.addItem (showPresetsItem, "Show the Presets folder");
    return menu;
}

void PresetBar::showMenu()
{
    // The list is captured by value into the callback, so a result's id indexes the same list the
    // menu was built from even if the library changed while the menu was open.
    auto list = library.presets();
    auto menu = createMenu (list, library.favourites(), library.currentKey());
    menus::show (*this, std::move (menu), getLocalBounds(),
                 [this, list = std::move (list)] (int result) { handleMenuResult (result, list); });
}

void PresetBar::handleMenuResult (int result, const std::vector<zb::PresetEntry>& list)
{
    // 0 means the menu was dismissed.
    if (result == 0)
        return;

    if (result == browseItem)
    {
        if (onBrowse != nullptr)
            onBrowse();
    }
    else if (result == saveItem)
        save();
    else if (result == showKitsItem)
        showFolder (library.kitsFolder(), "YOUR KITS ARE IN ");
    else if (result == showPresetsItem)
        showFolder (library.presetsFolder(), "YOUR PRESETS ARE IN ");
    else if (result >= 1 && result <= (int) list.size())
        library.load (list[(size_t) result - 1]);

    // Brings the display up to date after a load or a save dialog being opened.
    refresh();
}

void PresetBar::showFolder (const juce::File& folder, const juce::String& what)
{
    // Creates the folder when it is missing, and gives up quietly if that fails or the path is not
    // a directory.
    if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return;
    // When no file manager can be opened, reports where the folder is through onStatus instead, if
    // one is set.
    if (! desktop::showInFileManager (folder) && onStatus != nullptr)
        onStatus (what + desktop::whereIs (folder));
}

//==============================================================================
void PresetBar::save()
{
    // Assigning a new dialog destroys the one saveDialog held before.
    saveDialog = std::make_unique<juce::AlertWindow> (
        "Save preset", "Saves every sound's knobs and samples and the CHARACTER (not the patterns).",
        juce::MessageBoxIconType::NoIcon);
    saveDialog->setLookAndFeel (&getLookAndFeel());
    // The name field starts with the current name only for a user preset, so saving over it takes
    // one key press; any other preset starts with an empty field.
    saveDialog->addTextEditor ("name", shownCategory == zb::myPresetsCategory ? shownName : juce::String(), "Name");
    // SAVE or Return answers 1; CANCEL or Escape answers 0.
    saveDialog->addButton ("SAVE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    saveDialog->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // A dialog replaced by a newer one is still answered (with 0): only the one open acts.
    saveDialog->enterModalState (true, juce::ModalCallbackFunction::create (
        [safe = juce::Component::SafePointer<PresetBar> (this), dialog = ++dialogsOpened] (int result) {
            // Each dialog captures its own serial number, so only the newest one's answer reaches
            // finishSave; the SafePointer drops answers that arrive after the bar is gone.
            if (safe != nullptr && safe->dialogsOpened == dialog)
                safe->finishSave (result);
        }));
}

void PresetBar::finishSave (int result)
{
    // No dialog is open, so there is nothing to finish.
    if (saveDialog == nullptr)
        return;
    // Read before reset destroys the dialog and its text editor.
    const auto name = saveDialog->getTextEditorContents ("name");
    saveDialog.reset();
    // Only SAVE (1) stores the preset; Cancel, Escape or a replaced dialog just close.
    if (result == 1)
    {
        library.save (name);
        refresh();
    }
}
