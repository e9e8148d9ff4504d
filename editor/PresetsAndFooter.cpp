// The main panel's presets, kit browser, EXPORT menu and footer with its update prompts.

#include "editor/MainPanel.h"

#include "editor/KitExports.h"
#include "editor/PanelLayout.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "widgets/PopupMenus.h"

// Wires the preset bar, browse and export buttons, footer and kit browser to the panel. The kit
// browser starts hidden.
void MainPanel::createPresetsAndFooter()
{
    presetBar.setTooltip ("Kit presets: the sounds only (your patterns stay). Click the name for the list; the arrows step "
                          "through it; the star marks a favourite.");
    presetBar.onBrowse = [this] { openBrowser(); };
    presetBar.onStatus = [this] (const juce::String& text) { showStatus (text); };
    addControl (presetBar, "presetBar");

    // The button does not toggle itself; openBrowser and closeBrowser set its state, so it always
    // matches the browser's visibility.
    browseButton.setClickingTogglesState (false);
    browseButton.onClick = [this]
    {
        if (isBrowserOpen())
            closeBrowser();
        else
            openBrowser();
    };
    exportButton.onClick = [this] { showExportMenu(); };

    footer.onMenu = [this] { showFooterMenu(); };
    // updatePrompts is created only at the end of this method, so the skip handler relies on it
    // existing by the time the footer fires.
    footer.onSkip = [this] (const juce::String& version) { updatePrompts->skip (version); };
    addControl (footer, "footer");

    kitBrowser.onClose = [this] { closeBrowser(); };
    // Saving from the browser goes through the preset bar, the same path as saving from the bar
    // itself.
    kitBrowser.onSave = [this] { presetBar.save(); };
    kitBrowser.onStatus = [this] (const juce::String& text) { showStatus (text); };
    kitBrowser.setComponentID ("kitBrowser");
    addChildComponent (kitBrowser);

    UpdatePrompts::Display display;
    display.showRelease = [this] (const zb::updates::Release& release) { footer.setRelease (release); };
    display.inform = [this] (const juce::String& title, const juce::String& message)
    {
        // The message box opens asynchronously, with the panel as its associated component.
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title, message, "OK", this);
    };
    display.onScreen = [this] { return isShowing(); };
    // Prompts are built last, once the footer and display callbacks exist, and they use the
    // processor's update checker.
    updatePrompts = std::make_unique<UpdatePrompts> (*processor.pluginUpdateChecker, std::move (display));
}

void MainPanel::layOutPresetsAndFooter()
{
    presetBar.setBounds (layout::presetBar (standalone));
    footer.setBounds (layout::footer());
    kitBrowser.setBounds (layout::backSide());
}

void MainPanel::openBrowser()
{
    // Mid-turn the front is a picture; the browser waits for the side to settle.
    if (flipOverlay.isVisible())
        return;
    // Opening the browser closes the step card and stores any typed name; the lessons are hidden
    // as well.
    frontTakenOver();
    hideLessons();
    // The list is refreshed before the browser is shown, so it reflects files changed on disk
    // since it last opened.
    kitBrowser.refresh();
    kitBrowser.setVisible (true);
    kitBrowser.toFront (true);
    browseButton.setToggleState (true, juce::dontSendNotification);
}

void MainPanel::closeBrowser()
{
    closeStepCard();
    kitBrowser.setVisible (false);
    // Focus returns to the panel only while it is on screen.
    if (isShowing())
        grabKeyboardFocus();
    browseButton.setToggleState (false, juce::dontSendNotification);
}

void MainPanel::showExportMenu()
{
    // Every result from the menu goes to runExport, which shows a status only when the export
    // returns some text.
    menus::show (exportButton, kitexport::menu(), exportButton.getLocalBounds(), [this] (int result) { runExport (result); });
}

void MainPanel::runExport (int menuItem)
{
    if (const auto status = kitexport::run (processor, menuItem); status.isNotEmpty())
        showStatus (status);
}

void MainPanel::showFooterMenu()
{
    menus::show (footer, UpdatePrompts::footerMenu(), footer.getLocalBounds(), [this] (int result)
    {
        // The chosen item is handed to the update prompts to act on.
        updatePrompts->handleFooterMenu (result);
    });
}

void MainPanel::checkForUpdates (bool manual)
{
    // manual is passed through unchanged to the update prompts.
    updatePrompts->checkForUpdates (manual);
}

void MainPanel::startAutomaticUpdateCheck()
{
    updatePrompts->start();
}
