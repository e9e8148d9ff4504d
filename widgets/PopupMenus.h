#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace menus
{
// Shows a menu for `owner` in the owner's own look, aimed at `area` (in the owner's coordinates).
// The result (0 when dismissed) arrives later and is dropped if the owner is gone by then.
void show (juce::Component& owner, juce::PopupMenu menu, juce::Rectangle<int> area, std::function<void (int)> onResult);

// The windows a closing menu may have covered: every window of the program on the screen.
std::vector<juce::Component*> windowsOnScreen();

// Once this menu window closes, the windows under it repaint what it covered: without a
// compositor the X server leaves the menu's picture on them until something repaints there.
void repaintUnderWhenClosed (juce::Component& menuWindow,
                             std::function<std::vector<juce::Component*>()> windows = windowsOnScreen);
} // namespace menus
