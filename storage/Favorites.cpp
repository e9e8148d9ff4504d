#include "storage/Favorites.h"

#include "engine/core/SafeXmlReader.h"
#include "storage/AtomicFile.h"
#include "storage/Folders.h"

namespace zb
{
namespace
{
// A favourites list of a few hundred keys is a few kilobytes; anything far larger is not ours.
constexpr juce::int64 maxFavoritesBytes = 4 * 1024 * 1024;
} // namespace

juce::StringArray favoritesFromBytes (const void* data, size_t size)
{
    juce::StringArray keys;
    // The reader's usual element count would cut off a long list; its time stays linear anyway.
    XmlReadLimits limits;
    limits.maxElements = 1 << 20;
    limits.maxAttributes = 1 << 21;
    const auto root = readXmlSafely (static_cast<const char*> (data), size, limits);
    if (root == nullptr)
        return keys;

    // The root's own name is not checked: a list is a list whatever wrote it.
    for (const auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("FAVORITE"))
            keys.addIfNotAlreadyThere (child->getStringAttribute ("key"));
    return keys;
}

juce::StringArray readFavorites()
{
    const auto file = favoritesFile();
    if (! file.existsAsFile() || file.getSize() > maxFavoritesBytes)
        return {};

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    return favoritesFromBytes (bytes.getData(), bytes.getSize());
}

void writeFavorites (const juce::StringArray& keys)
{
    juce::XmlElement root ("FAVORITES");
    for (const auto& key : keys)
        root.createNewChildElement ("FAVORITE")->setAttribute ("key", key);

    const auto file = favoritesFile();
    file.getParentDirectory().createDirectory();
    writeXmlWhole (root, file);
}
} // namespace zb
