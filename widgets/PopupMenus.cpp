/*
 * Shows popup menus for a component asynchronously and drops the result once the component is
 * gone. It can also watch a menu window, so that when the window hides or is deleted every other
 * visible window repaints the screen area it covered, once at once and once after a short delay.
 * The watcher deletes itself when done.
 */
#include "widgets/PopupMenus.h"

namespace menus
{
namespace
{
using WindowList = std::function<std::vector<juce::Component*>()>;

// Converts the screen rectangle into each window's own coordinates and repaints only the part that
// overlaps that window, skipping the excluded window and hidden ones.
void repaintScreenArea (juce::Rectangle<int> screenArea, const juce::Component* except, const WindowList& windows)
{
    for (auto* window : windows())
        if (window != except && window->isVisible())
            if (const auto local = window->getLocalArea (nullptr, screenArea).getIntersection (window->getLocalBounds());
                ! local.isEmpty())
                window->repaint (local);
}

// Follows one menu window and lives until it closes.
class Aftercare final : private juce::ComponentListener
{
public:
    // Owned by no one: finish deletes it, so it has to be created with new.
    Aftercare (juce::Component& menuWindow, WindowList w) : windows (std::move (w)) { menuWindow.addComponentListener (this); }

private:
    void componentVisibilityChanged (juce::Component& window) override
    {
        if (! window.isVisible())
            finish (window);
    }

    // Both hiding and deletion lead to finish. Removing the listener there keeps a later deletion
    // from calling finish again on an object already deleted.
    void componentBeingDeleted (juce::Component& window) override { finish (window); }

    void finish (juce::Component& window)
    {
        window.removeComponentListener (this);
        const auto area = window.getScreenBounds();
        repaintScreenArea (area, &window, windows);
        // Once more after the window system has taken the menu away, in case our first paint
        // still met it on the screen.
        juce::Timer::callAfterDelay (60, [area, w = windows] { repaintScreenArea (area, nullptr, w); });
        // This must be the last step, since no member may be touched after it; that is why the
        // delayed lambda copied windows instead of capturing this.
        delete this;
    }

    WindowList windows;
};
} // namespace

std::vector<juce::Component*> windowsOnScreen()
{
    std::vector<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        windows.push_back (desktop.getComponent (i));
    return windows;
}

void repaintUnderWhenClosed (juce::Component& menuWindow, std::function<std::vector<juce::Component*>()> windows)
{
    new Aftercare (menuWindow, std::move (windows));
}

void show (juce::Component& owner, juce::PopupMenu menu, juce::Rectangle<int> area, std::function<void (int)> onResult)
{
    menu.setLookAndFeel (&owner.getLookAndFeel());
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&owner)
                             .withTargetScreenArea (owner.localAreaToGlobal (area));

    // The SafePointer drops a result that arrives after the owner is deleted; 0 for a dismissed
    // menu is passed on like any other result.
    menu.showMenuAsync (options, [safeOwner = juce::Component::SafePointer<juce::Component> (&owner),
                                  onResult = std::move (onResult)] (int result) {
        if (safeOwner != nullptr && onResult != nullptr)
            onResult (result);
    });
}
} // namespace menus
