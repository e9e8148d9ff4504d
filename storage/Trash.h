#pragma once

#include <juce_core/juce_core.h>

// Moving the user's files to the trash the way the desktop keeps it, so that the file manager lists
// them and can put them back. Message thread.
namespace zb
{
// On Linux the freedesktop.org home trash ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash), made
// when missing; elsewhere the framework's own. False when the file stays where it was.
bool moveToTrash (const juce::File& file);

// The home trash this user's desktop uses on Linux (it may not exist yet).
juce::File homeTrashFolder();

// Moves a file into the freedesktop trash at `trash`: the file goes into trash/files under a name
// no other entry has, and trash/info gets the ".trashinfo" that says where it came from and when.
// A file on another file system is copied and then deleted. False when the file stays where it
// was; nothing is then left in the trash either.
bool moveToFreedesktopTrash (const juce::File& file, const juce::File& trash, juce::Time deletionTime);

// Tests point the home trash at a scratch folder (an invalid file: the normal place again).
// Returns the place it replaces. Message thread only.
juce::File redirectTrashForTesting (const juce::File& trash);
} // namespace zb
