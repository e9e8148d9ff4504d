#pragma once

#include <juce_core/juce_core.h>

// Where the program keeps its files. None of these functions creates the folder it returns, apart
// from dragOutFolder and privateFolder.
//
// On Linux the places are: settings in the XDG config folder (~/.config/Quaverline/Zumbrel), the
// user's own kits, presets and exports in ~/Music/Zumbrel, kits installed for every user in
// /usr/share/Quaverline/Zumbrel/Kits, and files dragged out of the window in the user's runtime
// folder ($XDG_RUNTIME_DIR) or cache folder.
namespace zb
{
juce::File dataFolder();          // settings
juce::File userFolder();          // the user's kits, presets, favourites and exports
juce::File kitsFolder();          // userFolder / "Kits"
juce::File factoryKitsFolder();   // kits installed for all users
juce::File presetsFolder();       // userFolder / "Presets"
juce::File favoritesFile();       // userFolder / "Favorites.xml"

// A plug-in may run in a host whose special folders are redirected into a private container. The
// folder in the user's real home is preferred when it can be written: returns `homeFolder` when it
// differs from `specialFolder`, can be created and passes a write-and-delete test, else
// `specialFolder`. An empty `homeFolder` (no real home known) gives `specialFolder`.
juce::File preferWritableHomeFolder (const juce::File& specialFolder, const juce::File& homeFolder);

// The current user's home from the password database; an invalid file when there is none or it is
// not an absolute path.
juce::File realHomeFolder();

// The folder `name` ("Zumbrel MIDI", "Zumbrel Audio") for files handed to other applications by
// dragging, in a place of the user's alone: $XDG_RUNTIME_DIR when it is the private folder of this
// user it should be, else the user's cache folder ($XDG_CACHE_HOME, else ~/.cache). Created with
// mode 700 when missing. An invalid file when there is no such place or the folder cannot be made
// this user's alone (see privateFolder).
juce::File dragOutFolder (const juce::String& name);

// The folder `name` inside `parent`, created with mode 700 when missing and made 700 when this user
// owns it with a looser mode. An invalid file when it cannot be made, or when the entry of that name
// is anything but a folder owned by this user: another user's folder (who could read, swap or plant
// the files), a link, a plain file.
juce::File privateFolder (const juce::File& parent, const juce::String& name);

// Tests point the folders at a scratch place before anything uses them. Any argument left invalid
// keeps its normal place. Call only on the message thread, before the folders are in use elsewhere.
void redirectFoldersForTesting (const juce::File& data, const juce::File& user, const juce::File& factoryKits);

// Tests point the place of the drag-out folders at a scratch folder (an invalid file: the normal
// place again) without touching the environment, which child processes of the framework inherit.
// Returns the place it replaces. Message thread only.
juce::File redirectDragOutForTesting (const juce::File& base);
} // namespace zb
