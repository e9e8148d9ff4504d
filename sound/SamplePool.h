#pragma once

#include "sound/SampleData.h"

namespace zb
{
// Keeps one reference to every sample made, so that the last reference to a sample is always
// dropped here, on the message thread, and never on the audio thread.
//
// The audio thread only ever gains a reference by copying one it can already see (the pending table
// under the hand-off lock, its own table, a playing hit). So once the pool's reference is the only
// one left (count 1), no thread holds the sample and none can reach it again: the tables have moved
// on and every hit that played it has ended. Purging exactly those is safe at any moment, without
// knowing where the audio thread is. A sample still in any table or hit keeps a count above 1 and
// stays until a later purge.
//
// Message thread only.
class SamplePool
{
public:
    // Frees the samples nobody else holds any more, then keeps the new one.
    void add (const SamplePtr& sample)
    {
        purge();
        if (sample != nullptr)
            samples.add (sample);
    }

    // Frees the samples nobody else holds any more; returns how many.
    int purge()
    {
        int freed = 0;
        for (int i = samples.size(); --i >= 0;)
            if (samples.getObjectPointerUnchecked (i)->getReferenceCount() == 1)
            {
                samples.remove (i);
                ++freed;
            }
        return freed;
    }

    bool contains (const SampleData* sample) const noexcept { return samples.contains (sample); }
    int size() const noexcept { return samples.size(); }

private:
    juce::ReferenceCountedArray<SampleData> samples;
};
} // namespace zb
