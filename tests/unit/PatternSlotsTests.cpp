/*
 * Tests the processor's pattern slots from the message thread: storing a slot, step edits with
 * undo and redo capped at sixty gestures, the slot, seed and chain properties in the state tree,
 * slot selection and chain mode while stopped or playing, paste, and the hand-off to the audio
 * side. Edits land in the message-thread store at once but reach the audio copy only when a block
 * is processed, which runBlock supplies. The last test holds the hand-off lock itself to show that
 * a block finding it taken keeps the patterns it already had.
 */
#include <gtest/gtest.h>
#include "engine/plugin/ZumbrelProcessor.h"
#include "ChangeCounter.h"

namespace
{
// One kick at velocity 100 on lane 0, so patterns built with different steps always compare
// unequal.
zb::Pattern patternWithKick (int step)
{
    zb::Pattern p;
    p.lanes[0].velocity[(size_t) step] = 100;
    return p;
}

// Runs one silent block so the audio thread takes over whatever was published.
void runBlock (ZumbrelProcessor& p)
{
    // Sized to the processor's outputs and to the 64-sample block given to prepareToPlay.
    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), 64);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST (PatternSlots, SetSlotStoresPublishesAndSkipsEqualPatterns)
{
    ZumbrelProcessor p;
    p.prepareToPlay (48000.0, 64);
    ChangeCounter changes (p);
    const auto pattern = patternWithKick (4);

    p.setSlot (2, pattern, true);
    EXPECT_EQ (p.patterns().slots()[2], pattern);
    EXPECT_EQ (p.undoDepth(), 1u);
    EXPECT_EQ (changes.delivered(), 1);
    runBlock (p);
    // The audio copy only matches after runBlock; publishing alone does not hand the pattern over.
    EXPECT_EQ (p.audioPatternsForTesting()[2], pattern);

    // Storing the same content is not an edit.
    p.setSlot (2, pattern, true);
    // Neither the undo depth nor the delivered count moves, so an equal pattern is rejected before
    // both the snapshot and the publish.
    EXPECT_EQ (p.undoDepth(), 1u);
    EXPECT_EQ (changes.delivered(), 1);
}

TEST (PatternSlots, StepGesturesUndoAndRedo)
{
    ZumbrelProcessor p;
    p.patterns().setEditSlot (5);
    const auto before = p.patterns().slots();

    // One click on and one click off: two gestures, two snapshots, pattern unchanged.
    p.pushUndoSnapshot();
    p.setStep (3, 7, 127);
    EXPECT_EQ (p.patterns().slots()[5].lanes[3].velocity[7], 127);
    p.pushUndoSnapshot();
    p.setStep (3, 7, 0);
    EXPECT_EQ (p.patterns().slots(), before);
    EXPECT_EQ (p.undoDepth(), 2u);

    p.undoPatterns();
    EXPECT_EQ (p.patterns().slots()[5].lanes[3].velocity[7], 127);
    p.undoPatterns();
    EXPECT_EQ (p.patterns().slots(), before);
    p.undoPatterns(); // empty history: nothing
    // The third undo found nothing, so the redo list still holds just the two undone gestures.
    EXPECT_EQ (p.redoDepth(), 2u);

    p.redoPatterns();
    EXPECT_EQ (p.patterns().slots()[5].lanes[3].velocity[7], 127);
    // Redo also restores the edit slot along with the pattern contents.
    EXPECT_EQ (p.patterns().editSlot(), 5);

    // A new edit after an undo empties the redo list.
    p.pushUndoSnapshot();
    p.setStep (0, 0, 100);
    EXPECT_EQ (p.redoDepth(), 0u);

    // Out-of-range steps and lanes are ignored.
    const auto now = p.patterns().slots();
    // Lanes 11 and -1 and step 32 all lie outside the pattern, and none of them changes anything.
    p.setStep (11, 0, 100);
    p.setStep (-1, 0, 100);
    p.setStep (0, 32, 100);
    EXPECT_EQ (p.patterns().slots(), now);
}

TEST (PatternSlots, UndoKeepsTheLastSixtyGestures)
{
    ZumbrelProcessor p;
    auto gesture = [] (int i)
    {
        zb::Pattern pattern;
        // Indices 0 to 60 map to lane i / 32 and step i % 32, so every gesture's pattern is
        // distinct.
        pattern.lanes[(size_t) (i / 32)].velocity[(size_t) (i % 32)] = 100;
        return pattern;
    };
    // Sixty-one stores against a cap of sixty: the oldest snapshot, the empty slot, is dropped.
    for (int i = 0; i < 61; ++i)
        p.setSlot (1, gesture (i), true);
    EXPECT_EQ (p.undoDepth(), 60u);

    int undone = 0;
    while (p.canUndo())
    {
        p.undoPatterns();
        ++undone;
    }
    EXPECT_EQ (undone, 60);
    // The snapshot of the first gesture (the empty slot) was dropped: slot 1 holds the first pattern set.
    EXPECT_EQ (p.patterns().slots()[1], gesture (0));
    EXPECT_LE (p.undoDepth() + p.redoDepth(), 60u);
}

TEST (PatternSlots, StateTreeKeepsSlotTextsSeedAndChain)
{
    ZumbrelProcessor p;
    // All sixteen slots have a text property; slot 0 uses the bare key and the others add their
    // one-based number.
    for (int n = 0; n < 16; ++n)
        EXPECT_TRUE (p.parameters.state.hasProperty (ZumbrelProcessor::slotKey (n))) << n;
    EXPECT_EQ (ZumbrelProcessor::slotKey (0).toString(), "pattern");
    EXPECT_EQ (ZumbrelProcessor::slotKey (1).toString(), "pattern2");
    EXPECT_EQ (ZumbrelProcessor::slotKey (15).toString(), "pattern16");
    EXPECT_EQ ((juce::int64) p.parameters.state["seed"], (juce::int64) 0x1A2B3C4D);

    // The chain is given zero-based with a length and stored one-based; a length of 0 stores empty
    // text.
    p.patterns().setChain ({ 0, 0, 1 }, 3);
    EXPECT_EQ (p.parameters.state["chain"].toString(), "1 1 2");
    p.patterns().setChain (p.patterns().chain(), 0);
    EXPECT_EQ (p.parameters.state["chain"].toString(), "");
}

TEST (PatternSlots, SelectSlotWhileStoppedEditsAndTellsTheHost)
{
    ZumbrelProcessor p;
    p.setChainOn (true);
    p.selectSlot (3);
    EXPECT_EQ (p.queuedSlot.load(), 3);
    EXPECT_EQ (p.patterns().editSlot(), 3);
    // While stopped the slot is edited at once, and the "pattern" parameter holds the one-based
    // number, so slot 3 reads 4.
    EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("pattern")->load(), 4.0f);
    EXPECT_TRUE (p.chainOn.load()); // stopped: chain mode stays on

    // Out-of-range slots are clamped: 40 becomes 15 and -2 becomes 0.
    p.selectSlot (40);
    EXPECT_EQ (p.queuedSlot.load(), 15);
    p.selectSlot (-2);
    EXPECT_EQ (p.queuedSlot.load(), 0);
}

TEST (PatternSlots, SelectSlotWhilePlayingEndsChainAndKeepsEditing)
{
    ZumbrelProcessor p;
    p.patterns().setEditSlot (1);
    p.playing = true; // as the audio thread reports it
    p.setChainOn (true);
    // Turning the chain on while playing asks for a restart of the chain.
    EXPECT_TRUE (p.chainRestart.load());
    p.selectSlot (3);
    EXPECT_FALSE (p.chainOn.load());
    EXPECT_FALSE ((bool) p.parameters.state["chainOn"]);
    EXPECT_EQ (p.queuedSlot.load(), 3);
    EXPECT_EQ (p.patterns().editSlot(), 1); // follows once the switch happens
}

TEST (PatternSlots, ChainOffWhilePlayingKeepsThePlayingPattern)
{
    ZumbrelProcessor p;
    p.playing = true;
    p.setChainOn (true);
    // With the chain switched off, the slot being played (6) becomes the queued one and the
    // parameter reads 7.
    p.playingSlotShown = 6;
    p.setChainOn (false);
    EXPECT_EQ (p.queuedSlot.load(), 6);
    EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue ("pattern")->load(), 7.0f);
    EXPECT_FALSE ((bool) p.parameters.state["chainOn"]);
}

TEST (PatternSlots, PasteNeedsAFullClipboardAndLeavesItAlone)
{
    ZumbrelProcessor p;
    const auto before = p.patterns().slots();
    p.pasteToSlot (4, false);
    EXPECT_EQ (p.patterns().slots(), before);
    EXPECT_EQ (p.undoDepth(), 0u);

    p.patterns().copyToClipboard (patternWithKick (3));
    // Slot 99 is clamped to 15, and the clipboard keeps its pattern after the paste.
    p.pasteToSlot (99, false);
    EXPECT_EQ (p.patterns().slots()[15], patternWithKick (3));
    EXPECT_EQ (p.patterns().clipboard(), patternWithKick (3));
    EXPECT_EQ (p.undoDepth(), 1u);
}

TEST (PatternSlots, HandOffWaitsWhileTheMessageThreadHoldsTheLock)
{
    ZumbrelProcessor p;
    p.prepareToPlay (48000.0, 64);
    runBlock (p);
    const auto old = p.audioPatternsForTesting();

    p.setSlot (7, patternWithKick (9), false);
    {
        // The message thread is in the middle of a publish: the block keeps the previous patterns.
        const juce::SpinLock::ScopedLockType held (p.handoffLockForTesting());
        runBlock (p);
        EXPECT_EQ (p.audioPatternsForTesting(), old);
    }
    runBlock (p);
    EXPECT_EQ (p.audioPatternsForTesting()[7], patternWithKick (9));
    EXPECT_NE (p.audioPatternsForTesting(), old);
}
