#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "storage/UpdateCheck.h"

#include <functional>

// What the editor makes of the update checker: the release found earlier shown at start, the
// automatic check (at most once a day, three seconds after the editor opens), the check on request
// with its answers, skipping a version, and the footer's menu. The settings file keeps what was
// found and chosen, for every instance on the computer. Message thread.
class UpdatePrompts
{
public:
    // Where the prompts appear: the release for the footer's banner, and a box with a message.
    // The automatic check waits while `onScreen` says the editor is not on the screen (an editor
    // made and never shown asks nothing); without it, it never waits.
    struct Display
    {
        std::function<void (const zb::updates::Release&)> showRelease;
        std::function<void (const juce::String& title, const juce::String& message)> inform;
        std::function<bool()> onScreen;
    };

    UpdatePrompts (zb::updates::Checker& checker, Display display);
    ~UpdatePrompts();

    // At start: the release kept in the settings, when it is newer than this version and not the
    // one the user skipped; then the automatic check, when it is on and due.
    void start();

    // Asks the checker; a manual check answers in a box when there is nothing newer to show, and
    // shows a skipped version again.
    void checkForUpdates (bool manual);

    // The version the user chose to skip, kept for automatic checks and later starts.
    void skip (const juce::String& version);

    // Whether a check is due now (milliseconds since 1970) for this "lastUpdateCheck" text: when it
    // is missing or not a plain number, not above 0, in the future, or a day or more old.
    static bool isCheckDue (const juce::String& lastCheck, juce::int64 now);

    bool automaticCheckArmed() const;

    // The footer's menu, and what choosing an item does.
    enum MenuItem : int { siteItem = 3, versionItem = 4, checkNowItem = 5, automaticItem = 6 };
    static juce::PopupMenu footerMenu();
    void handleFooterMenu (int result);

    static juce::String latestText();
    static juce::String unreachableText();
    static constexpr const char* boxTitle = "Zumbrel updates";
    static constexpr int automaticDelayMs = 3000;
    static constexpr juce::int64 checkIntervalMs = 24 * 60 * 60 * 1000;

private:
    class DelayedCheck;

    void completed (bool ok, const zb::updates::Release& release, bool manual);
    bool showIfNewer (const zb::updates::Release& release, const juce::String& skipped);

    zb::updates::Checker& checker;
    Display display;
    std::unique_ptr<DelayedCheck> delayedCheck;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdatePrompts)
    JUCE_DECLARE_NON_COPYABLE (UpdatePrompts)
};
