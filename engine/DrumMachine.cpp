#include "engine/DrumMachine.h"
#include "groove/FillPhrases.h"
#include "groove/GrooveGenerator.h"

namespace zb
{
DrumMachine::DrumMachine (ParameterControl& parameters, StateStore& store)
    : parameterControl (parameters),
      patternStore (store.tree(), parameters, playRequests, liveView, [this] { changed(); }),
      sampleBank (store.tree(), parameters, [this] { changed(); }),
      soundNames (store.tree(), sampleBank, parameters, [this] { changed(); }),
      kitPresets (store.tree(), parameters, sampleBank, soundNames, [this] { changed(); }),
      document (store, patternStore, sampleBank, playRequests),
      audio (parameterHandles, playRequests, liveView, patternStore.handoff(), sampleBank.handoff()),
      soundExporter (patternStore, soundNames, parameters, liveView, store.tree(),
                     { [this] { juce::MemoryBlock block; saveState (block); return block; }, [this] { return hostSampleRate(); } })
{
    parameterHandles.bind (parameters);

    // The generator's tables are built on first use; make that happen here, not on the audio thread.
    fillPhrases();

    // Ready to play before a host prepares, at a default rate; the host's prepare replaces this.
    prepare (44100.0, 512, false);

    // A new instance starts with a generated groove in pattern 1 and empty patterns 2..16.
    patternStore.setSlotQuietly (0, generate (patternStore.generatorSettings(), Pattern {}, patternStore.seed()));
    patternStore.storeAllAndPublish();
}

int DrumMachine::prepare (double newSampleRate, int blockSize, bool byHost)
{
    preparedRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    hostPrepared = byHost;
    latency = audio.prepare (preparedRate, blockSize);
    return latency;
}

void DrumMachine::loadState (const void* data, std::size_t size)
{
    const auto tree = StateDocument::readTree (data, size);
    if (! tree.isValid())
        return;

    // Replacing the tree moves the generator's parameters; that must not roll a new groove.
    const bool wasLoading = loadingState;
    loadingState = true;
    document.apply (tree);
    if (onStateLoaded != nullptr)
        onStateLoaded();
    changed();
    loadingState = wasLoading;
}
} // namespace zb
