/*
 * Keeps update-check results and choices in the shared settings, and shows a newer release through
 * the Display callbacks. start first shows any stored release that is newer, then arms
 * DelayedCheck when checks are on and due. The timer calls checkForUpdates, whose callback saves a
 * successful result and, if the prompts still exist, hands it to completed, which shows the
 * release or, for a manual check, a message box. The footer menu's items start a manual check,
 * toggle the automatic setting, or open the maker's site.
 */
#include "editor/UpdatePrompts.h"

#include "storage/Settings.h"
#include "widgets/DesktopLauncher.h"
#include "widgets/ProductInfo.h"

namespace
{
namespace key
{
constexpr const char* automatic = "autoUpdateCheck";
constexpr const char* lastCheck = "lastUpdateCheck";
constexpr const char* version = "latestVersion";
constexpr const char* page = "latestPage";
constexpr const char* mac = "latestMac";
constexpr const char* windows = "latestWindows";
constexpr const char* skipped = "skippedVersion";
} // namespace key

// Defaults to "1", so automatic checks stay on until the setting is saved as exactly "0"; any
// other text counts as on.
bool automaticChecksOn() { return zb::getSetting (key::automatic, "1") != "0"; }

zb::updates::Release storedRelease()
{
    return zb::updates::checked ({ zb::getSetting (key::version, {}), zb::getSetting (key::page, {}),
                                   zb::getSetting (key::mac, {}), zb::getSetting (key::windows, {}) });
}
} // namespace

// The automatic check's three seconds; a timer of the prompts' own, so it dies with them.
class UpdatePrompts::DelayedCheck final : public juce::Timer
{
public:
    explicit DelayedCheck (UpdatePrompts& p) : prompts (p) { startTimer (automaticDelayMs); }

    void timerCallback() override
    {
        // With no onScreen callback the check never waits; when the callback says no, the timer is
        // left running.
        if (prompts.display.onScreen != nullptr && ! prompts.display.onScreen())
            return;   // again in three seconds
        // Stopped before checking, so the delayed check fires only once per editor.
        stopTimer();
        prompts.checkForUpdates (false);
    }

private:
    UpdatePrompts& prompts;
};

UpdatePrompts::UpdatePrompts (zb::updates::Checker& c, Display d) : checker (c), display (std::move (d)) {}

UpdatePrompts::~UpdatePrompts() = default;

void UpdatePrompts::start()
{
    showIfNewer (storedRelease(), zb::getSetting (key::skipped, {}));

    // Due means, for example, that a last check at time T is not due at T + checkIntervalMs - 1
    // and is due one millisecond later.
    if (automaticChecksOn() && isCheckDue (zb::getSetting (key::lastCheck, {}), juce::Time::currentTimeMillis()))
        delayedCheck = std::make_unique<DelayedCheck> (*this);
}

bool UpdatePrompts::automaticCheckArmed() const
{
    // True only while the timer runs; after it has fired, the object still exists but this returns
    // false.
    return delayedCheck != nullptr && delayedCheck->isTimerRunning();
}

bool UpdatePrompts::isCheckDue (const juce::String& lastCheck, juce::int64 now)
{
    const auto text = lastCheck.trim();
    // Text of 16 or more characters, or text holding any non-digit such as a minus sign, counts as
    // unreadable and makes the check due.
    if (text.isEmpty() || text.length() >= 16 || ! text.containsOnly ("0123456789"))
        return true;
    const auto last = text.getLargeIntValue();
    // A stored time after `now` (for example, `now` + 5 after the clock is set back) makes the
    // check due instead of waiting.
    return last <= 0 || last > now || now - last >= checkIntervalMs;
}

void UpdatePrompts::checkForUpdates (bool manual)
{
    // The checker is shared by every instance in the process and outlives these prompts; what it
    // finds is kept in the settings even when the editor has closed meanwhile.
    checker.request ([weak = juce::WeakReference<UpdatePrompts> (this), manual] (bool ok, const zb::updates::Release& release)
    {
        // The last-check time is saved only on success, so a failed check stays due at the next
        // start.
        if (ok)
            zb::saveSettings ({ { key::lastCheck, juce::String (juce::Time::currentTimeMillis()) },
                                { key::version, release.version },
                                { key::page, release.page },
                                { key::mac, release.mac },
                                { key::windows, release.windows } });
        if (auto* prompts = weak.get())
            prompts->completed (ok, release, manual);
    });
}

void UpdatePrompts::completed (bool ok, const zb::updates::Release& release, bool manual)
{
    // A manual check shows a skipped version again.
    if (ok && showIfNewer (release, manual ? juce::String() : zb::getSetting (key::skipped, {})))
        return;

    // Reached when nothing newer is shown; an automatic check stays silent here, and only a manual
    // one answers in a box.
    if (manual && display.inform != nullptr)
        display.inform (boxTitle, ok ? latestText() : unreachableText());
}

bool UpdatePrompts::showIfNewer (const zb::updates::Release& release, const juce::String& skipped)
{
    // compareVersions below 1 means the release is not newer than this build; the same version, an
    // older one, or the skipped one shows nothing.
    if (release.version.isEmpty() || zb::updates::compareVersions (release.version, product::version) < 1
        || release.version == skipped)
        return false;
    if (display.showRelease != nullptr)
        display.showRelease (release);
    return true;
}

void UpdatePrompts::skip (const juce::String& version)
{
    zb::saveSettings ({ { key::skipped, version } });
}

juce::PopupMenu UpdatePrompts::footerMenu()
{
    juce::PopupMenu menu;
    menu.addItem (checkNowItem, "Check for updates now");
    menu.addItem (automaticItem, "Check for updates automatically", true, automaticChecksOn());
    menu.addSeparator();
    menu.addItem (siteItem, product::makerSiteName);
    menu.addItem (versionItem, "Zumbrel " + juce::String (product::version) + " by Quaverline", false);
    return menu;
}

void UpdatePrompts::handleFooterMenu (int result)
{
    if (result == checkNowItem)
        checkForUpdates (true);
    else if (result == automaticItem)
        zb::saveSettings ({ { key::automatic, automaticChecksOn() ? "0" : "1" } });
    else if (result == siteItem)
        desktop::openLink (juce::URL (product::makerSite));
}

juce::String UpdatePrompts::latestText()
{
    return "Zumbrel " + juce::String (product::version) + " is the latest version.";
}

juce::String UpdatePrompts::unreachableText()
{
    return "Couldn't reach " + juce::String (product::makerSiteName) + ". Check your internet connection and try again.";
}
