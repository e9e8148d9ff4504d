// The main panel's sound faces: the strips and lane names with their menus, the name editor laid
// over a name, the step card over the grid, and files dropped from the desktop.

#include "editor/MainPanel.h"

#include "editor/PanelLayout.h"
#include "editor/SampleDrops.h"
#include "editor/SoundMenus.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "widgets/PopupMenus.h"
#include "widgets/Theme.h"

#include <utility>

namespace
{
// Upper limit on the characters a sound name can have; the rename editor's input filter enforces
// it, and the empty character set lets any character through.
constexpr int maxNameLength = 24;

// Paints the rename editor in the panel's dark ground and yellow. The selection is the same yellow
// made partly transparent, so the selected name can still be read while it is being replaced.
void colourNameEditor (juce::TextEditor& editor)
{
    const juce::Colour ground (0xff111113), yellow (0xffffd21a);
    editor.setColour (juce::TextEditor::backgroundColourId, ground);
    editor.setColour (juce::TextEditor::textColourId, yellow);
    editor.setColour (juce::TextEditor::highlightColourId, yellow.withAlpha ((juce::uint8) 0x4c));
    editor.setColour (juce::TextEditor::highlightedTextColourId, yellow);
    editor.setColour (juce::TextEditor::outlineColourId, yellow);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, yellow);
    editor.setColour (juce::TextEditor::shadowColourId, yellow);
}
} // namespace

// Makes one strip and one lane name for each sound. Each gets an ID that carries its index, so
// sound 3 gets "strip.3" and "laneName.3". The step card and the name editor are added hidden and
// shown only on demand.
void MainPanel::createSoundFaces()
{
    for (int i = 0; i < zb::numSounds; ++i)
    {
        const juce::String index (i);
        auto* strip = strips.add (new VoiceStrip (soundBridge, i));
        strip->onSelect = [this] (int sound) { selectVoice (sound); };
        strip->onMenu = [this] (int sound, juce::Component& target, juce::Rectangle<int> area) { showSoundMenu (sound, target, area); };
        addControl (*strip, "strip." + index);

        auto* name = laneNames.add (new LaneName (soundBridge, i));
        // The lane name copies the strip's two handlers, so clicking either face selects the same
        // voice or opens the same sound menu.
        name->onSelect = strip->onSelect;
        name->onMenu = strip->onMenu;
        addControl (*name, "laneName." + index);

        // A hit before the editor opened is no reason to light up.
        lastHitCounts[(size_t) i] = processor.hitCounts[(size_t) i].load();
    }

    stepCard.onClose = [this] { closeStepCard(); };
    stepCard.setComponentID ("stepCard");
    addChildComponent (stepCard);

    colourNameEditor (nameEditor);
    nameEditor.setJustification (juce::Justification::centred);
    // The true hands ownership of the filter to the editor.
    nameEditor.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (maxNameLength, {}), true);
    // Return and focus loss both commit. A second commit after the first finds renamedSound at -1
    // and does nothing.
    nameEditor.onReturnKey = [this] { commitRename(); };
    nameEditor.onFocusLost = [this] { commitRename(); };
    nameEditor.onEscapeKey = [this] { cancelRename(); };
    nameEditor.setComponentID ("nameEditor");
    addChildComponent (nameEditor);
}

// Both faces are placed from the shared layout table by sound index, so a face always sits on its
// printed plate.
void MainPanel::layOutSoundFaces()
{
    for (int i = 0; i < zb::numSounds; ++i)
    {
        strips[i]->setBounds (layout::voiceStrip (i));
        laneNames[i]->setBounds (layout::laneName (i));
    }
}

// Clears whatever lies over the front: the step card, the browser if it is open, and a rename in
// progress. The rename call returns at once when none is open.
void MainPanel::frontTakenOver()
{
    closeStepCard();
    if (isBrowserOpen())
        closeBrowser();
    // A name being typed is kept, as when the editor loses the focus any other way.
    commitRename();
}

//==============================================================================
void MainPanel::showSoundMenu (int sound, juce::Component& target, juce::Rectangle<int> area)
{
    // The menu's callback may run after the panel or the clicked face is gone, so both are held as
    // SafePointers and checked. Item 0 does nothing. When applySoundItem returns true, the name
    // editor opens over the same area.
    menus::show (target, soundmenus::soundMenu (processor, sound), area,
                 [panel = juce::Component::SafePointer<MainPanel> (this), target = juce::Component::SafePointer<juce::Component> (&target),
                  sound, area] (int item) {
                     if (panel == nullptr || item == 0)
                         return;
                     if (soundmenus::applySoundItem (panel->processor, sound, item) && target != nullptr)
                         panel->startRename (sound, *target, area);
                 });
}

void MainPanel::showOutputMenu()
{
    // Only the panel is checked here, because the output menu's callback uses nothing else from
    // the panel.
    menus::show (outputsButton, soundmenus::outputMenu (processor), outputsButton.getLocalBounds(),
                 [panel = juce::Component::SafePointer<MainPanel> (this)] (int item) {
                     if (panel != nullptr)
                         soundmenus::applyOutputItem (panel->processor, item);
                 });
}

void MainPanel::startRename (int sound, juce::Component& target, juce::Rectangle<int> area)
{
    // An unfinished rename of another sound is stored first, so its typed text is not lost.
    if (renamedSound >= 0)
        commitRename();

    renamedSound = zb::clampSound (sound);
    nameEditor.setFont (theme::font (11.0f));
    // The area is given in the clicked face's coordinates and is moved into the panel's. It is
    // then widened by 2 px on each side and 1 px at the top and bottom. For example, (30, 299, 46,
    // 22) becomes (28, 298, 50, 24).
    const auto onPanel = getLocalArea (&target, area);
    nameEditor.setBounds (onPanel.getX() - 2, onPanel.getY() - 1, juce::jmax (0, onPanel.getWidth() + 4),
                          juce::jmax (0, onPanel.getHeight() + 2));
    nameEditor.setText (processor.getSoundName (renamedSound, false), juce::dontSendNotification);
    nameEditor.setVisible (true);
    nameEditor.toFront (true);
    nameEditor.grabKeyboardFocus();
    // With the whole name selected, the first key typed replaces it.
    nameEditor.selectAll();
}

void MainPanel::commitRename()
{
    if (renamedSound < 0)
        return;
    // renamedSound is reset before the editor is hidden. If hiding the focused editor fires
    // onFocusLost, the nested commitRename then returns at the guard.
    const int sound = std::exchange (renamedSound, -1);
    nameEditor.setVisible (false);
    processor.setCustomName (sound, nameEditor.getText());
}

void MainPanel::cancelRename()
{
    // Resetting the sound before hiding means any focus loss caused by hiding finds nothing to
    // commit, so the typed text is dropped.
    renamedSound = -1;
    nameEditor.setVisible (false);
}

//==============================================================================
int MainPanel::voiceAt (juce::Point<int> point) const
{
    // Strips are checked before lane rows. A point in the rows area maps to a row at 28 px each,
    // clamped to a valid sound. For example, y = 380 gives (380 - 296) / 28 = 3. Outside both
    // areas the result is -1.
    for (auto* strip : strips)
        if (strip->getBounds().contains (point))
            return strip->getSound();
    if (layout::laneRowsDropArea().contains (point))
        return juce::jlimit (0, zb::numSounds - 1, layout::laneRowAt (point.y));
    return -1;
}

// Only the strip whose sound equals the drop voice is highlighted, so -1 clears every highlight.
void MainPanel::setDropVoice (int sound)
{
    dropVoice = sound;
    for (auto* strip : strips)
        strip->setDropTarget (strip->getSound() == sound);
}

bool MainPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    return drops::accepts (files);
}

void MainPanel::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // Only a single sample gets a highlighted target while dragging; any other accepted set of
    // files shows no target.
    setDropVoice (drops::isSingleSample (files) ? voiceAt ({ x, y }) : -1);
}

void MainPanel::fileDragExit (const juce::StringArray&)
{
    setDropVoice (-1);
}

void MainPanel::filesDropped (const juce::StringArray& files, int x, int y)
{
    setDropVoice (-1);
    // The highlight is cleared first. The drop is then handed the voice under the point (-1
    // outside) and the selected voice. Its outcome may select a sound, show a status line, do
    // both, or do neither.
    const auto outcome = drops::drop (processor, files, voiceAt ({ x, y }), selectedVoice);
    if (outcome.selectSound >= 0)
        selectVoice (outcome.selectSound);
    if (outcome.status.isNotEmpty())
        showStatus (outcome.status);
}
