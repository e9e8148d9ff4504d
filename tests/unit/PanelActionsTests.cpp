// What the front panel's generator, lane and pattern keys do to the processor, through the real
// keys with synthesized clicks where a key exists.

#include "SyntheticMouse.h"

#include "editor/MainPanel.h"
#include "editor/PanelActions.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "groove/FeelLibrary.h"

#include <gtest/gtest.h>

namespace
{
// Index of the feel with exactly this name, or -1 when none matches.
int feelNamed (const juce::String& name)
{
    for (int i = 0; i < zb::feelCount(); ++i)
        if (zb::feels()[(size_t) i].name == name)
            return i;
    return -1;
}

struct Panel
{
    ZumbrelProcessor processor;
    // processor is declared before panel, so it is built first and destroyed last, and the panel's
    // reference to it stays valid throughout.
    MainPanel panel { processor };

    // The cast is dereferenced unchecked, so the ID must name an existing button.
    juce::Button& key (const juce::String& id) { return *dynamic_cast<juce::Button*> (panel.findChildWithID (id)); }
    float swing() const { return processor.parameters.getRawParameterValue ("swing")->load(); }
};
} // namespace

TEST (PanelActions, SwingStaysInTheFeelsRangeOnAHalfPercentGrid)
{
    const int deep = feelNamed ("Deep House");
    ASSERT_GE (deep, 0);
    // Fixed seeds give fixed swings: seed 12345 gives 58.5 for Deep House and seed 0 gives 56.5.
    EXPECT_FLOAT_EQ (actions::swingFor (12345u, deep), 58.5f);
    EXPECT_FLOAT_EQ (actions::swingFor (0u, deep), 56.5f);

    for (int feel = 0; feel < zb::feelCount(); ++feel)
    {
        const auto& f = zb::feels()[(size_t) feel];
        for (unsigned seed = 0; seed < 200; ++seed)
        {
            // Seeds are spread by multiplying with 2654435761; each swing must lie on the 0.5 %
            // grid and within the feel's range, widened by 0.25 on both sides.
            const float swing = actions::swingFor (seed * 2654435761u, feel);
            EXPECT_GE (swing, f.swingMin - 0.25f) << f.name;
            EXPECT_LE (swing, f.swingMax + 0.25f) << f.name;
            EXPECT_FLOAT_EQ (swing * 2.0f, std::round (swing * 2.0f));
        }
    }
    // Feels outside 0 to feelCount - 1, including -1, fall back to 56.0.
    for (const int unknown : { -1, zb::feelCount(), 1000 })
        EXPECT_FLOAT_EQ (actions::swingFor (7u, unknown), 56.0f);
}

TEST (PanelActions, StatusNamesTheFeelAndTheSwing)
{
    ZumbrelProcessor processor;
    auto pattern = processor.patterns().slots()[0];
    pattern.feel = feelNamed ("Deep House");
    processor.setSlot (0, pattern, false);
    processor.setParameterValue ("swing", 58.5f);
    // The status is the upper-case feel name, two spaces, a dash, two spaces, then the swing with
    // one decimal; a feel of -1 shows as YOUR OWN.
    EXPECT_EQ (actions::grooveStatus (processor), "DEEP HOUSE  -  SWING 58.5 %");

    pattern.feel = -1;
    processor.setSlot (0, pattern, false);
    processor.setParameterValue ("swing", 56.0f);
    EXPECT_EQ (actions::grooveStatus (processor), "YOUR OWN  -  SWING 56.0 %");
}

TEST (PanelActions, GenerateKeyMakesAGrooveWithItsSwingAndSaysSo)
{
    Panel p;
    const auto undoBefore = p.processor.undoDepth();
    mouse::click (p.key ("generate"));

    const auto first = p.processor.patterns().seed();
    const auto& pattern = p.processor.patterns().slots()[0];
    // One press is one undo step, and the swing set is swingFor of the newly drawn seed and the
    // chosen feel.
    EXPECT_EQ (p.processor.undoDepth(), undoBefore + 1);
    EXPECT_FLOAT_EQ (p.swing(), actions::swingFor (first, pattern.feel));
    ASSERT_TRUE (zb::isValidFeel (pattern.feel));
    EXPECT_EQ (p.panel.getStatusText(), zb::feels()[(size_t) pattern.feel].name.toUpperCase() + "  -  SWING "
                                            + juce::String (p.swing(), 1) + " %");

    mouse::click (p.key ("generate"));
    EXPECT_NE (p.processor.patterns().seed(), first) << "every press draws its own seed";
}

TEST (PanelActions, LockKeyFlipsTheLockWithoutAnUndoStepAndRollKeepsIt)
{
    Panel p;
    const auto undoBefore = p.processor.undoDepth();
    mouse::click (p.key ("lock.3"));
    EXPECT_TRUE (p.processor.patterns().slots()[0].lanes[3].locked);
    EXPECT_EQ (p.processor.undoDepth(), undoBefore);
    // The padlock's toggle state is read only after pending messages are dispatched, so it shows
    // the processor's lock rather than the click.
    p.processor.dispatchPendingMessages();
    EXPECT_TRUE (p.key ("lock.3").getToggleState()) << "the padlock follows the lane";

    // Rolling until the lane changes: each roll that changes it is one undo step and keeps the lock.
    auto lane = p.processor.patterns().slots()[0].lanes[3];
    // Up to 20 presses, stopping at the first that changes the lane; presses that leave it
    // unchanged add no undo step, so the count rises by exactly one.
    for (int attempt = 0; attempt < 20 && p.processor.patterns().slots()[0].lanes[3] == lane; ++attempt)
        mouse::click (p.key ("roll.3"));
    EXPECT_NE (p.processor.patterns().slots()[0].lanes[3], lane);
    EXPECT_EQ (p.processor.undoDepth(), undoBefore + 1);
    EXPECT_TRUE (p.processor.patterns().slots()[0].lanes[3].locked);
}

TEST (PanelActions, ClearEmptiesUnlockedLanesAndLeavesLockedOnesAlone)
{
    Panel p;
    auto pattern = p.processor.patterns().slots()[0];
    pattern.lanes[0].locked = true;
    pattern.lanes[1].length = 12;
    pattern.lanes[1].velocity[2] = 100;
    pattern.lanes[1].steps[2].chance = 50;
    p.processor.setSlot (0, pattern, false);

    // Locked lane 0 must come back equal; lane 1 loses its notes and its length of 12 returns to
    // 16, but its per-step chance stays.
    mouse::click (p.key ("clear"));
    const auto& cleared = p.processor.patterns().slots()[0];
    EXPECT_EQ (cleared.lanes[0], pattern.lanes[0]);
    EXPECT_FALSE (cleared.lanes[1].hasNotes());
    EXPECT_EQ (cleared.lanes[1].length, 16);
    EXPECT_EQ (cleared.lanes[1].steps[2].chance, 50) << "the step's own settings stay";

    for (auto& lane : pattern.lanes)
        lane.locked = true;
    p.processor.setSlot (0, pattern, false);
    const auto undoBefore = p.processor.undoDepth();
    // With every lane locked the key changes nothing and so adds no undo step.
    mouse::click (p.key ("clear"));
    EXPECT_EQ (p.processor.patterns().slots()[0], pattern);
    EXPECT_EQ (p.processor.undoDepth(), undoBefore) << "nothing changed, nothing to undo";
}
