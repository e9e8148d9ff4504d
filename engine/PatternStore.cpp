/*
 * Holds the message thread's pattern slots, chain, clipboard, generator seed and undo history, and
 * on each change keeps three things in step: the slot text in the state tree, the copy published
 * to the audio thread, and the onChange callback. Edits funnel through setSlot, which ignores
 * writes that change nothing and can take an undo snapshot first. A load runs in two calls:
 * restoreFrom rebuilds the fields from a tree, then storeAllAndPublish writes them back and hands
 * them over. Chain flags and the queued slot are shared with the audio side through PlayRequests,
 * and the play state is read from LiveView.
 */
#include "engine/PatternStore.h"
#include "engine/ParameterIds.h"
#include "engine/StateKeys.h"
#include "engine/core/PatternText.h"
#include "groove/GrooveGenerator.h"

namespace zb
{
namespace
{
// The seed is saved as a 64-bit integer holding an unsigned 32-bit value; anything else is read the
// same way and truncated, without the signed overflow that a plain integer conversion risks.
std::uint32_t parseSeed (const juce::String& text)
{
    // Leading whitespace and one sign are skipped, then digits accumulate until the first
    // non-digit. A negative value wraps as unsigned, so "-1" gives 4294967295. Only the low 32
    // bits are kept, so "4294967296" gives 0.
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative || *p == '+')
        ++p;
    std::uint64_t value = 0;
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = value * 10u + (std::uint64_t) (c - '0');
    return (std::uint32_t) (negative ? (~value + 1u) : value);
}

// A stored bool is "1" or "0"; "true" and other non-zero integers count as true as well.
bool parseBool (const juce::var& value)
{
    const auto text = value.toString().trim();
    if (text.equalsIgnoreCase ("true"))
        return true;
    auto digits = text.startsWithChar ('-') || text.startsWithChar ('+') ? text.substring (1) : text;
    // Only the leading digits after an optional sign count, and any non-zero digit among them
    // makes the value true: "2" and "-3" are true, while "00", "0.5" and "" are false.
    return digits.initialSectionContainingOnly ("0123456789").containsAnyOf ("123456789");
}
} // namespace

PatternStore::PatternStore (juce::ValueTree& stateTree, ParameterControl& parameterControl, PlayRequests& playRequests,
                            const LiveView& liveView, std::function<void()> changed)
    : state (stateTree), parameters (parameterControl), requests (playRequests), live (liveView), onChange (std::move (changed))
{
}

GeneratorSettings PatternStore::generatorSettings() const
{
    GeneratorSettings settings;
    settings.style = -1;
    settings.feel = -1;
    settings.density = parameters.value (ids::genDensity) / 100.0f;
    settings.variation = parameters.value (ids::genVariation) / 100.0f;
    // The bars parameter is offset by one, so a value of 0 asks for 1 bar.
    settings.bars = juce::roundToInt (parameters.value (ids::genBars)) + 1;
    settings.poly = parameters.value (ids::genPoly) > 0.5f;
    return settings;
}

void PatternStore::publish()
{
    // The length is clamped again, so the audio side never gets a length beyond the array.
    patternHandoff.publish ({ patterns, chainEntries, juce::jlimit (0, maxChainLength, chainSize) });
}

void PatternStore::copyToClipboard (const Pattern& pattern) noexcept
{
    clipboardPattern = pattern;
    clipboardFull = true;
}

void PatternStore::setSlot (int index, const Pattern& pattern, bool withUndo)
{
    index = juce::jlimit (0, numSlots - 1, index);
    // If the pattern is unchanged the method returns early, so no snapshot, store, publish or
    // change message follows.
    if (patterns[(size_t) index] == pattern)
        return;

    if (withUndo)
        pushUndoSnapshot();

    patterns[(size_t) index] = pattern;
    storeSlotInState (index);
    publish();
    onChange();
}

void PatternStore::setStep (int lane, int step, std::uint8_t velocity)
{
    if (lane < 0 || lane >= numSounds || step < 0 || step >= maxSteps)
        return;

    // Every setter of edited clamps it, so it indexes the slots directly here.
    auto copy = patterns[(size_t) edited];
    copy.lanes[(size_t) lane].velocity[(size_t) step] = velocity;
    setSlot (edited, copy, false);
}

void PatternStore::pasteToSlot (int index, bool asVariation)
{
    if (! clipboardFull)
        return;

    auto pattern = clipboardPattern;
    if (asVariation)
    {
        auto settings = generatorSettings();
        settings.variation = juce::jmax (settings.variation, 0.35f);
        const auto variationSeed = (unsigned) juce::Random::getSystemRandom().nextInt();
        pattern = mutate (clipboardPattern, settings, variationSeed);
    }
    setSlot (juce::jlimit (0, numSlots - 1, index), pattern, true);
}

void PatternStore::selectSlot (int index)
{
    const int s = juce::jlimit (0, numSlots - 1, index);

    if (requests.chainOn.load() && live.playing.load())
    {
        requests.chainOn = false;
        state.setProperty (keys::chainOn, false, nullptr);
        onChange();
    }

    requests.queuedSlot = s;
    // The pattern parameter counts from 1, so slot s is written as s + 1.
    parameters.setValueInGesture ("pattern", (float) (s + 1));

    // While playing, selection only queues a slot. Editing follows the selection only when
    // stopped.
    if (! live.playing.load() && edited != s)
    {
        edited = s;
        onChange();
    }
}

void PatternStore::setChainOn (bool on)
{
    if (requests.chainOn.load() == on)
        return;

    requests.chainOn = on;
    if (on)
    {
        requests.chainRestart = true;
    }
    else if (live.playing.load())
    {
        // Turning the chain off while playing queues the slot now playing, so playback does not
        // jump when the chain stops steering.
        const int nowPlaying = juce::jlimit (0, numSlots - 1, live.playingSlotShown.load());
        requests.queuedSlot = nowPlaying;
        parameters.setValueInGesture ("pattern", (float) (nowPlaying + 1));
    }

    state.setProperty (keys::chainOn, on, nullptr);
    onChange();
}

void PatternStore::setChain (const ChainEntries& entries, int length)
{
    chainEntries = entries;
    // The length is clamped to 0..maxChainLength, and entries at or beyond it are kept but
    // ignored.
    chainSize = juce::jlimit (0, maxChainLength, length);
    chainChanged();
}

void PatternStore::chainChanged()
{
    state.setProperty (keys::chain, chainToText (chainEntries.data(), juce::jlimit (0, maxChainLength, chainSize)), nullptr);
    publish();
    onChange();
}

void PatternStore::storeSlotInState (int index)
{
    index = juce::jlimit (0, numSlots - 1, index);
    state.setProperty (keys::slotKey (index), patternToText (patterns[(size_t) index]), nullptr);
    state.setProperty (keys::seed, (juce::int64) generatorSeed, nullptr);
}

void PatternStore::regenerateTarget()
{
    // The target is the slot shown as playing while playing, and otherwise the queued slot.
    // Editing moves to it first, with its own change message.
    const int target = juce::jlimit (0, numSlots - 1, live.playing.load() ? live.playingSlotShown.load() : requests.queuedSlot.load());
    if (target != edited)
    {
        edited = target;
        onChange();
    }
    // The current pattern and the stored seed are passed to the generator, and the result goes in
    // with an undo snapshot.
    setSlot (edited, generate (generatorSettings(), patterns[(size_t) edited], generatorSeed), true);
}

void PatternStore::pushUndoSnapshot()
{
    undoHistory.push_back (patterns);
    // Once there are more than 60 snapshots the oldest is dropped, and a new edit empties redo.
    if (undoHistory.size() > (size_t) maxUndoSnapshots)
        undoHistory.erase (undoHistory.begin());
    redoHistory.clear();
}

void PatternStore::undoPatterns()
{
    stepHistory (undoHistory, redoHistory);
}

void PatternStore::redoPatterns()
{
    stepHistory (redoHistory, undoHistory);
}

// Undo and redo only move snapshots between the two lists (the list stepped onto takes the current
// slots without the limit check), so together they never hold more than the limit.
void PatternStore::stepHistory (std::vector<PatternSet>& from, std::vector<PatternSet>& onto)
{
    if (from.empty())
        return;

    // The current slots go onto the other list before the snapshot replaces them, so an undo
    // followed by a redo returns to the same slots.
    onto.push_back (patterns);
    patterns = from.back();
    from.pop_back();
    for (int i = 0; i < numSlots; ++i)
        storeSlotInState (i);
    publish();
    onChange();
}

void PatternStore::restoreFrom (const juce::ValueTree& tree)
{
    for (int n = 0; n < numSlots; ++n)
        patterns[(size_t) n] = patternFromText (tree[keys::slotKey (n)].toString());

    const auto* patternParameter = parameters.rawValue ("pattern");
    // The parameter counts from 1, and a missing parameter counts as 1: a value of 3.0 gives slot
    // 2, and a missing one gives slot 0.
    const int queued = juce::jlimit (0, numSlots - 1, juce::roundToInt (patternParameter != nullptr ? patternParameter->load() : 1.0f) - 1);
    requests.queuedSlot = queued;
    edited = queued;

    // The entries are filled from the text, and the returned count becomes the length.
    chainSize = chainFromText (tree[keys::chain].toString(), chainEntries);
    requests.chainOn = parseBool (tree[keys::chainOn]);
    // chainRestart is raised on every load, whether or not the chain is on.
    requests.chainRestart = true;

    // Without a stored seed the current seed is kept.
    if (tree.hasProperty (keys::seed))
        generatorSeed = parseSeed (tree[keys::seed].toString());

    // Snapshots taken before the load would restore slots from another state, so both lists are
    // emptied.
    undoHistory.clear();
    redoHistory.clear();
}

void PatternStore::storeAllAndPublish()
{
    // Each slot is rewritten through patternToText, so the tree holds the text as this code writes
    // it.
    for (int n = 0; n < numSlots; ++n)
        storeSlotInState (n);
    publish();
}
} // namespace zb
