/*
 * Carries out the front panel's pattern, generator and export-length actions on the processor.
 * Each pattern action reads a copy of the edited slot's pattern, changes the copy and writes it
 * back through setSlot. The flag passed to setSlot is true where the header promises an undo step
 * and false for a lock flip. Seeds come in from the caller, usually from drawSeed. The same seed
 * and feel always give the same swing.
 */
#include "editor/PanelActions.h"

#include "engine/plugin/ZumbrelProcessor.h"
#include "groove/FeelLibrary.h"
#include "groove/GrooveGenerator.h"

#include <cmath>

namespace actions
{
namespace
{
// The stored edit slot is clamped before it indexes slots(). editPattern returns the pattern by
// value, so callers edit a copy.
int editSlot (const ZumbrelProcessor& processor) { return juce::jlimit (0, zb::numSlots - 1, processor.patterns().editSlot()); }
zb::Pattern editPattern (const ZumbrelProcessor& processor) { return processor.patterns().slots()[(size_t) editSlot (processor)]; }
bool validLane (int lane) { return lane >= 0 && lane < zb::numSounds; }
} // namespace

unsigned drawSeed()
{
    // nextInt can return a negative number; the cast to unsigned wraps it, and every bit pattern
    // serves as a seed.
    return (unsigned) juce::Random::getSystemRandom().nextInt();
}

void copyPattern (ZumbrelProcessor& processor)
{
    processor.patterns().copyToClipboard (editPattern (processor));
    // Copying changes no slot, so a change message is sent to let listeners such as PASTE update.
    processor.sendChangeMessage();
}

void pastePattern (ZumbrelProcessor& processor)
{
    if (processor.patterns().hasClipboard())
        processor.setSlot (editSlot (processor), processor.patterns().clipboard(), true);
}

juce::String toggleChain (ZumbrelProcessor& processor)
{
    const bool on = processor.chainOn.load();
    // Only switching an empty chain on is refused. Switching off always goes through.
    if (! on && processor.patterns().chainLength() < 1)
        return "THE CHAIN IS EMPTY: LIGHT WRITE AND PRESS PATTERN KEYS";
    processor.setChainOn (! on);
    return {};
}

void rollLane (ZumbrelProcessor& processor, int lane, unsigned seed)
{
    if (! validLane (lane))
        return;
    auto pattern = editPattern (processor);
    // The lock is saved before the lane is replaced and then put back, so a locked lane stays
    // locked after a roll.
    const bool locked = pattern.lanes[(size_t) lane].locked;
    auto settings = processor.getGeneratorSettings();
    // The settings take the pattern's own feel, so the new lane is generated in the same feel as
    // the rest of the groove.
    settings.feel = pattern.feel;
    pattern.lanes[(size_t) lane] = zb::generateLane (lane, settings, seed);
    pattern.lanes[(size_t) lane].locked = locked;
    processor.setSlot (editSlot (processor), pattern, true);
}

void toggleLaneLock (ZumbrelProcessor& processor, int lane)
{
    if (! validLane (lane))
        return;
    auto pattern = editPattern (processor);
    pattern.lanes[(size_t) lane].locked = ! pattern.lanes[(size_t) lane].locked;
    processor.setSlot (editSlot (processor), pattern, false);
}

float swingFor (unsigned seed, int feel)
{
    if (! zb::isValidFeel (feel))
        return 56.0f;
    const auto& f = zb::feels()[(size_t) feel];
    // The seed is mixed by xor-shift and multiply steps, and h % 1000 is scaled to r in 0..1. The
    // swing then lies between swingMin and swingMax and is rounded to the nearest 0.5. For
    // example, with h % 1000 = 500 and a range of 52 to 60, swing comes out near 56.004 and rounds
    // to 56.0.
    std::uint32_t h = seed ^ 0x638fa0f9u;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    const double r = (double) (h % 1000u) / 999.0;
    const double swing = f.swingMin + (f.swingMax - f.swingMin) * r;
    return (float) (std::round (swing * 2.0) / 2.0);
}

juce::String grooveStatus (const ZumbrelProcessor& processor)
{
    const int feel = editPattern (processor).feel;
    const juce::String name = zb::isValidFeel (feel) ? zb::feels()[(size_t) feel].name : juce::String ("Your own");
    // If there is no "swing" parameter, 0.0 is shown; the value is printed with one decimal.
    const auto* swing = processor.parameters.getRawParameterValue ("swing");
    return name.toUpperCase() + "  -  SWING " + juce::String (swing != nullptr ? swing->load() : 0.0f, 1) + " %";
}

juce::String generateGroove (ZumbrelProcessor& processor, unsigned seed)
{
    // The seed is stored before generating. The current edited pattern is passed in alongside the
    // seed.
    processor.patterns().setSeed (seed);
    const auto pattern = zb::generate (processor.getGeneratorSettings(), editPattern (processor), seed);
    processor.setSlot (editSlot (processor), pattern, true);
    // The swing follows the feel of the newly generated pattern, not the old one.
    processor.setParameterValue ("swing", swingFor (seed, pattern.feel));
    return grooveStatus (processor);
}

void mutateGroove (ZumbrelProcessor& processor, unsigned seed)
{
    const auto pattern = zb::mutate (editPattern (processor), processor.getGeneratorSettings(), seed);
    processor.setSlot (editSlot (processor), pattern, true);
}

void clearPattern (ZumbrelProcessor& processor)
{
    auto pattern = editPattern (processor);
    for (auto& lane : pattern.lanes)
    {
        if (lane.locked)
            continue;
        // Only velocities and length are reset, so any other per-step data on the lane survives.
        lane.velocity.fill (zb::velocityOff);
        lane.length = 16;
    }
    processor.setSlot (editSlot (processor), pattern, true);
}

int barsForLengthItem (int itemId)
{
    static constexpr int bars[] { 1, 2, 4, 8 };
    // itemId is clamped to 1..4, so 0 maps to 1 bar and 7 maps to 8 bars.
    return bars[juce::jlimit (1, 4, itemId) - 1];
}

int lengthItemForBars (int bars)
{
    // Any bar count other than 1, 2 or 8 maps to item 3, which is 4 bars.
    return bars == 1 ? 1 : bars == 2 ? 2 : bars == 8 ? 4 : 3;
}

void setExportBars (ZumbrelProcessor& processor, int itemId)
{
    // Stored on the state tree without an undo manager, so no undo step is taken.
    processor.parameters.state.setProperty ("exportBars", barsForLengthItem (itemId), nullptr);
}

juce::String missingSampleHint (const ZumbrelProcessor& processor, int sound)
{
    const int s = zb::clampSound (sound);
    // Looks up the sound's sample for its current type; a null entry means a hint is returned.
    if (processor.samples().table()[(size_t) s][(size_t) processor.currentType (s)] != nullptr)
        return {};
    return juce::String ("NO SAMPLE ON THE ") + zb::info (s).name + " YET: DROP ONE ON ITS STRIP";
}
} // namespace actions
