#include "editor/KitExports.h"

#include "engine/plugin/ZumbrelProcessor.h"
#include "storage/AtomicFile.h"
#include "storage/FileNames.h"
#include "storage/Folders.h"
#include "widgets/DesktopLauncher.h"

namespace kitexport
{
namespace
{
// A new folder named by the local time (and " Song" for the chain) in `parent`, made with its
// parents; a second export in the same second gets a folder of its own.
juce::File makeStampedFolder (const juce::File& parent, bool song)
{
    const auto name = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H.%M.%S") + (song ? " Song" : "");
    auto folder = parent.getChildFile (name);
    if (folder.exists())
        folder = parent.getNonexistentChildFile (name, {}, true);
    return folder.createDirectory().wasOk() && folder.isDirectory() ? folder : juce::File();
}

// The rendered file, written whole under its export name (it may lie on another file system) and
// then removed from where the render put it.
bool moveInto (const juce::File& rendered, const juce::File& target)
{
    if (rendered == juce::File() || target == juce::File())
        return false;

    bool moved = false;
    {
        juce::FileInputStream in (rendered);
        const auto size = in.getTotalLength();
        moved = in.openedOk() && zb::writeFileWhole (target, [&in, size] (juce::OutputStream& out) {
            return out.writeFromInputStream (in, -1) == size;
        }, 32768);
    }
    rendered.deleteFile();
    return moved;
}

juce::String shown (const juce::File& folder, const juce::String& kind)
{
    if (desktop::showInFileManager (folder))
        return "SAVED IN MUSIC / ZUMBREL / " + kind + " / " + folder.getFileName().toUpperCase();
    // Nothing here opens folders: the path itself, as the file system spells it.
    return "SAVED IN " + desktop::whereIs (folder);
}
} // namespace

juce::PopupMenu menu()
{
    juce::PopupMenu m;
    m.addItem (midiItem, "MIDI files: every sound + the kit");
    m.addItem (audioItem, "Audio files (WAV): every sound + the kit, with the effects");
    return m;
}

juce::File exportAllAudio (ZumbrelProcessor& processor)
{
    const auto parent = zb::userFolder().getChildFile ("Audio");
    const bool parentExisted = parent.isDirectory();
    const auto folder = makeStampedFolder (parent, processor.inSongMode());
    if (folder == juce::File())
        return {};

    // Every sound in order, then the whole kit (-1), which is always written; a sound only when it
    // plays in the exported length.
    bool complete = true;
    for (int i = 0; i <= zb::numSounds && complete; ++i)
    {
        const int sound = i < zb::numSounds ? i : -1;
        if (sound >= 0 && ! processor.soundHasNotesInExport (sound))
            continue;
        const auto name = zb::fittingFileName (processor.exportFileName (sound), ".wav");
        complete = moveInto (processor.writeAudioFile (sound), zb::childFileNamed (folder, name + ".wav"));
    }

    // Half an export (a full disk, a refused write) would pass for a whole one.
    if (! complete)
    {
        folder.deleteRecursively();
        if (! parentExisted)
            parent.deleteFile();
        return {};
    }
    return folder;
}

juce::String run (ZumbrelProcessor& processor, int menuItem)
{
    if (menuItem == midiItem)
    {
        const auto folder = processor.exportAllMidi();
        return folder.isDirectory() ? shown (folder, "MIDI") : "COULDN'T WRITE THE MIDI FOLDER";
    }
    if (menuItem == audioItem)
    {
        juce::MouseCursor::showWaitCursor();
        const auto folder = exportAllAudio (processor);
        juce::MouseCursor::hideWaitCursor();
        return folder.isDirectory() ? shown (folder, "AUDIO") : "COULDN'T WRITE THE AUDIO FOLDER";
    }
    return {};
}
} // namespace kitexport
