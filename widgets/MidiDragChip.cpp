/*
 * A key whose left half drags out a MIDI file and whose right half an audio file, either of one
 * sound or, with voice -1, of the whole kit. A drag begins once the pointer has moved more than
 * three pixels from the press. The half is chosen by where the press landed, and the file is
 * written at that moment. Only when the file exists does the chip mark itself dragging and hand
 * the path to the system drag. The end callback clears that mark through a SafePointer, since the
 * chip may be deleted by then. Hover and drag state together decide which half is lit.
 */
#include "widgets/MidiDragChip.h"

#include "engine/core/PatternModel.h"
#include "sound/TextCase.h"
#include "storage/AtomicFile.h"
#include "storage/Folders.h"
#include "widgets/Theme.h"
#include "widgets/Wording.h"

MidiDragChip::MidiDragChip (DragExport& s, int v, const juce::String& newLabel)
    : source (s), voice (juce::jlimit (-1, zb::numSounds - 1, v)), label (newLabel)
{
    const juce::String into = juce::String ("into ") + wording::daw;
    setTooltip (isKit() ? "Drag the whole kit " + into + ": MIDI (left) as one clip, or WAV (right) as audio, with the effects"
                        : "Drag this sound " + into
                              + ": MIDI (left) or WAV (right), its audio with its effects (the length is set at the top)");
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

MidiDragChip::~MidiDragChip() = default;

bool MidiDragChip::isAudioHalf (float x) const noexcept
{
    return x >= (float) getWidth() / 2.0f;
}

juce::File MidiDragChip::midiFolder()
{
    return zb::dragOutFolder ("Zumbrel MIDI");
}

juce::String MidiDragChip::midiFileName (const DragExport& source, int voice)
{
    juce::String name (source.inSongMode() ? "Zumbrel - Song - " : "Zumbrel - ");
    // Out-of-range voices name the full kit. A sound's name joins soundName with true and,
    // lower-cased, soundName with false.
    if (voice < 0 || voice >= zb::numSounds)
        name << "Full Kit";
    else
        name << source.soundName (voice, true) << " " << zb::lowerCase (source.soundName (voice, false));
    // createLegalFileName removes characters a file name cannot hold before the extension is
    // added.
    return juce::File::createLegalFileName (name) + ".mid";
}

juce::File MidiDragChip::writeMidiFile (const DragExport& source, int voice)
{
    const auto folder = midiFolder();
    // A failed create, or a path that is not a directory, gives an invalid file and so no drag.
    if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return {};

    const auto target = folder.getChildFile (midiFileName (source, voice));
    // A file left by an earlier drag must not be handed over again if this write fails.
    if (target.existsAsFile() && ! target.deleteFile())
        return {};

    // The same MIDI as the export: the edited pattern over the export length, or the chain as a song.
    const auto midi = source.midi (voice);
    // On a failed write an invalid file comes back, and mouseDrag treats that as nothing to drag.
    const bool written = zb::writeFileWhole (target, [&midi] (juce::OutputStream& out) { return midi.writeTo (out); });
    return written ? target : juce::File();
}

juce::File MidiDragChip::prepareDragFile (bool audio)
{
    if (! audio)
        return writeMidiFile (source, voice);

    // The wait cursor covers the audio render, which blocks until the file is written.
    juce::MouseCursor::showWaitCursor();
    const auto file = source.writeAudioFile (voice);
    juce::MouseCursor::hideWaitCursor();
    return file;
}

bool MidiDragChip::startExternalDrag (const juce::File& file, std::function<void()> finished)
{
    return juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this,
                                                                        std::move (finished));
}

void MidiDragChip::mouseDrag (const juce::MouseEvent& e)
{
    // Once a drag runs, further drag events are ignored. Moves of three pixels or less start
    // nothing.
    if (dragging || e.getDistanceFromDragStart() <= dragThreshold)
        return;

    // The half comes from where the press landed, not from where the pointer is now.
    const bool audio = isAudioHalf (e.mouseDownPosition.x);
    const auto file = prepareDragFile (audio);
    if (! file.existsAsFile())
        return;

    // These are set only after the file exists, so a failed write leaves the chip idle and the
    // next drag event tries again.
    dragIsAudio = audio;
    dragging = true;
    repaint();

    // With the SafePointer, the end callback does nothing if the chip has been deleted before the
    // drag ends.
    juce::Component::SafePointer<MidiDragChip> chip (this);
    const auto finished = [chip] {
        if (chip != nullptr)
        {
            chip->dragging = false;
            chip->repaint();
        }
    };
    // A drag the system refused never reports its end, so the chip must not wait for it.
    if (! startExternalDrag (file, finished))
        finished();
}

void MidiDragChip::mouseMove (const juce::MouseEvent& e)
{
    hoverX = e.position.x;
    repaint();
}

void MidiDragChip::mouseEnter (const juce::MouseEvent& e)
{
    hoverX = e.position.x;
    repaint();
}

void MidiDragChip::mouseExit (const juce::MouseEvent&)
{
    hoverX = -1.0f;
    repaint();
}

void MidiDragChip::paint (juce::Graphics& g)
{
    const bool kit = isKit();
    const float width = (float) getWidth();
    const float e = kit ? 2.0f : 1.5f;
    const juce::Rectangle<float> key (1.0f, 0.5f, width - 2.0f, (float) getHeight() - 1.0f - e);
    theme::drawKey (g, key, 4.0f, juce::Colour (kit ? 0xfff1f0ecu : 0xff35353au), dragging, true);

    const float middle = width / 2.0f;
    const bool hovering = hoverX >= 0.0f;
    // A half is lit while hovered or while it is the half being dragged, so it stays lit after the
    // pointer leaves during a drag.
    const bool leftLit = (hovering && ! isAudioHalf (hoverX)) || (dragging && ! dragIsAudio);
    const bool rightLit = (hovering && isAudioHalf (hoverX)) || (dragging && dragIsAudio);
    const auto leftHalf = key.withRight (middle);
    const auto rightHalf = key.withLeft (middle);

    const auto lit = juce::Colour (kit ? 0xff1e1e21u : 0xfff6f5f1u);
    const float drop = dragging ? 1.0f : 0.0f;
    g.setColour (lit);
    if (leftLit)
        g.fillRoundedRectangle (leftHalf.reduced (1.5f).translated (0.0f, drop), 3.0f);
    if (rightLit)
        g.fillRoundedRectangle (rightHalf.reduced (1.5f).translated (0.0f, drop), 3.0f);

    // Dark ink on a light ground: an unlit half of the light kit key, a lit half of the dark voice key.
    const auto inkFor = [kit] (bool isLit) {
        return juce::Colour (isLit != kit ? 0xff111113u : 0xfff6f5f1u);
    };

    g.setColour (inkFor (leftLit));
    const float centreY = key.getCentreY();
    // Three rows of two dots, at x 6 and 9.5 and 3.5 px apart around the centre line, form a grip
    // left of the MIDI label.
    for (int row = 0; row < 3; ++row)
        for (const float x : { 6.0f, 9.5f })
            g.fillEllipse (juce::Rectangle<float> (1.8f, 1.8f).withCentre ({ x, centreY - 4.0f + 3.5f * (float) row }));

    g.setFont (theme::font (9.5f));
    g.drawText ("MIDI", juce::Rectangle<float> (11.0f, key.getY(), middle - 11.0f, key.getHeight()),
                juce::Justification::centred, false);

    g.setColour (inkFor (rightLit));
    g.drawText ("WAV", rightHalf, juce::Justification::centred, false);

    // The divider runs from 4.5 px down to 3.5 px above the key's bottom. It is faint on the kit
    // key and solid on the voice key.
    g.setColour (juce::Colour (kit ? 0x40000000u : 0xff000000u));
    g.fillRect (juce::Rectangle<float> (middle - 0.5f, 4.5f, 1.0f, key.getBottom() - 3.5f - 4.5f));
}
