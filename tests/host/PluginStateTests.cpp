// Saving and restoring the plug-in's state through the host's state calls, as a host does when it
// saves a project and opens it again in a new instance.
#include "PluginFormats.h"

#include <cmath>

namespace zbhost
{
namespace
{
void restore (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    plugin.setStateInformation (state.getData(), (int) state.getSize());
}

TEST (Vst3State, FreshStateSurvivesARoundTripByteForByte)
{
    ZB_LOAD_OR_FAIL (a, vst3Format);
    ZB_LOAD_OR_FAIL (b, vst3Format);

    const auto saved = stateOf (*a);
    ASSERT_GT (saved.getSize(), 0u);
    restore (*b, saved);
    EXPECT_TRUE (stateOf (*b) == saved);
}

// The restored value must be the one that was set, or the value the parameter's own steps make of
// it. The host knows the steps of choices and switches only; a stepped float or an integer
// ("Pattern", whose steps are a fifteenth of its range) looks continuous to it. Such a value is
// accepted when it lies within half the coarsest of those steps, shows the same text and is kept
// exactly by a second round trip.
TEST (Vst3State, RandomParameterValuesSurviveARoundTrip)
{
    ZB_LOAD_OR_FAIL (a, vst3Format);
    ZB_LOAD_OR_FAIL (b, vst3Format);
    ZB_LOAD_OR_FAIL (c, vst3Format);

    const auto paramsA = ownParameters (*a);
    juce::Random random (20240611);
    for (auto* p : paramsA)
        p->setValue (random.nextFloat());

    restore (*b, stateOf (*a));
    restore (*c, stateOf (*b));

    const auto paramsB = ownParameters (*b);
    const auto paramsC = ownParameters (*c);
    ASSERT_EQ (paramsB.size(), paramsA.size());
    ASSERT_EQ (paramsC.size(), paramsA.size());

    // One report listing every parameter that came back wrong, rather than one failure each.
    juce::StringArray wrong;
    for (size_t i = 0; i < paramsA.size(); ++i)
    {
        const auto set = paramsA[i]->getValue();
        const auto restored = paramsB[i]->getValue();

        bool ok = std::abs (restored - set) <= 1.0e-6f;
        if (! ok && paramsA[i]->isDiscrete())
        {
            const auto last = (float) (paramsA[i]->getNumSteps() - 1);
            ok = std::abs (restored - std::round (set * last) / last) <= 1.0e-6f;
        }
        else if (! ok)
        {
            ok = std::abs (restored - set) <= 0.5f / 15.0f + 1.0e-6f
                 && paramsB[i]->getText (restored, 1024) == paramsA[i]->getText (set, 1024);
        }
        ok = ok && std::abs (paramsC[i]->getValue() - restored) <= 1.0e-6f;

        if (! ok)
            wrong.add (paramsA[i]->getName (1024) + ": set " + juce::String (set, 6) + " (" + paramsA[i]->getText (set, 1024)
                       + "), restored " + juce::String (restored, 6) + ", again " + juce::String (paramsC[i]->getValue(), 6));
    }

    EXPECT_TRUE (wrong.isEmpty()) << wrong.size() << " of " << paramsA.size() << " parameters differ:\n"
                                  << wrong.joinIntoString ("\n").toStdString();
}
} // namespace
} // namespace zbhost
