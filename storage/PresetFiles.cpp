/*
 * Renames the user's preset files and moves them to the trash, keeping the favourites in step. A
 * rename makes the typed text a legal file name, refuses a target that already exists, moves the
 * file, rewrites the kit's own "name" and swaps the old key for the new one in the favourites.
 * Trashing moves the file away and drops its key.
 */
#include "storage/PresetFiles.h"

#include "storage/AtomicFile.h"
#include "storage/Favorites.h"
#include "storage/FileNames.h"
#include "storage/Folders.h"
#include "storage/KitFile.h"
#include "storage/Trash.h"

namespace zb
{
namespace
{
constexpr const char* presetExtension = ".zbkit";
} // namespace

PresetRename renameUserPreset (const PresetEntry& entry, const juce::String& typedName)
{
    PresetRename result;
    result.name = fittingFileName (typedName.trim(), presetExtension);
    // Every early return here leaves the outcome at unchanged.
    if (result.name.isEmpty() || result.name == entry.name || ! entry.file.existsAsFile())
        return result;

    const auto target = childFileNamed (presetsFolder(), result.name + presetExtension);
    if (target == juce::File())
        return result;
    if (target.exists())
    {
        result.outcome = PresetRename::Outcome::nameTaken;
        return result;
    }
    if (! entry.file.moveFileTo (target))
    {
        result.outcome = PresetRename::Outcome::failed;
        return result;
    }

    // A file that cannot be read keeps its old "name" inside; it is listed by its file name anyway.
    if (auto kit = readKitFile (target))
    {
        kit->setAttribute ("name", result.name);
        writeXmlWhole (*kit, target);
    }

    result.outcome = PresetRename::Outcome::renamed;
    // The key takes the file name with its extension, built the same way as userPresetEntry builds
    // it.
    result.entry = { userKeyPrefix + target.getFileName(), result.name, myPresetsCategory, target, {} };

    auto favourites = readFavorites();
    if (const int at = favourites.indexOf (entry.key); at >= 0)
    {
        favourites.set (at, result.entry.key);
        // The new key may already be in the list, so removeDuplicates keeps one copy, comparing
        // with case.
        favourites.removeDuplicates (false);
        writeFavorites (favourites);
    }
    return result;
}

bool trashUserPreset (const PresetEntry& entry)
{
    if (! entry.file.existsAsFile() || ! moveToTrash (entry.file))
        return false;

    auto favourites = readFavorites();
    if (favourites.contains (entry.key))
    {
        favourites.removeString (entry.key);
        writeFavorites (favourites);
    }
    return true;
}
} // namespace zb
