// One audio block: the sequencer works out the block's triggers, then the triggers are executed in
// order, interleaved with rendering the voices, and the kit effects finish the mix.

#include "engine/ZumbrelProcessor.h"

namespace
{
// Converts decibels to linear gain: 0 dB gives 1, -6 dB gives about 0.5, and +6 dB gives about 2.
float gainFromDecibels (float db) { return std::pow (10.0f, db / 20.0f); }
} // namespace

void ZumbrelProcessor::ensureScratchCapacity (int numSamples)
{
    // Sized in prepareToPlay with room to spare; only a host that breaks its promise by more than
    // that makes the buffers grow here.
    if (numSamples <= scratchCapacity)
        return;
    // Each buffer keeps its channel count and only grows in length. Old contents are not kept,
    // because every block writes or clears the part it uses.
    scratchCapacity = numSamples;
    for (auto* b : { &kickBus, &sendBus, &returnBus, &pumpCurve, &ownBus, &soloScratch, &mainScratch })
        b->setSize (b->getNumChannels(), scratchCapacity, false, false, true);
}

void ZumbrelProcessor::takeBlockSnapshots() noexcept
{
    for (int v = 0; v < zb::numSounds; ++v)
    {
        auto& main = mainSnapshots[(size_t) v];
        // Each sound's parameters are read once per block, and the layer starts as a copy of them.
        main = readVoiceParams (v);
        auto& layer = layerSnapshots[(size_t) v];
        layer = main;
        // The layer level scales the main level by the layer amount (capped at 1) raised to 0.625:
        // with layer 0.5 and level 1 it is about 0.648. The layer never plays a sample.
        layer.level = main.layer > 0.0f ? main.level * std::pow (std::min (main.layer, 1.0f), 0.625f) : 0.0f;
        layer.useSample = false;
    }
}

void ZumbrelProcessor::routeSounds (juce::AudioBuffer<float>& buffer, int numSamples)
{
    const int channels = buffer.getNumChannels();
    for (int v = 0; v < zb::numSounds; ++v)
    {
        auto& route = routes[(size_t) v];
        // The route is reset every block. A sound gets its own output only if its out parameter is
        // on, output bus v+1 exists and is enabled, and that bus's first channel lies past the
        // main pair and has a partner channel.
        route.ownChannel = -1;

        if (voiceValue (v, zb::ids::out) > 0.5f && v + 1 < getBusCount (false))
            if (auto* bus = getBus (false, v + 1); bus != nullptr && bus->isEnabled())
            {
                const int first = getChannelIndexInProcessBlockBuffer (false, v + 1, 0);
                if (first >= 2 && first + 1 < channels)
                    route.ownChannel = first;
            }

        const bool own = route.ownChannel >= 0;
        if (own && ! ownOutputWasOn[(size_t) v])
        {
            // Switched on again: the latency lines still hold audio from the last time.
            latencyDelay.clearLine (2 * v);
            latencyDelay.clearLine (2 * v + 1);
        }
        ownOutputWasOn[(size_t) v] = own;

        if (own)
        {
            // Sound v uses channels 2v and 2v+1 of ownBus, which are cleared before the voices
            // write into them.
            ownBus.clear (2 * v, 0, numSamples);
            ownBus.clear (2 * v + 1, 0, numSamples);
            route.left = ownBus.getWritePointer (2 * v);
            route.right = ownBus.getWritePointer (2 * v + 1);
        }
        else if (v == zb::BD)
        {
            // The kick goes to its own bus, so PUMP can duck the rest of the main mix before the
            // kick is added back.
            route.left = kickBus.getWritePointer (0);
            route.right = kickBus.getWritePointer (1);
        }
        else
        {
            route.left = mainLeft;
            route.right = mainRight;
        }
        // Channel 0 of the send bus feeds the echo and channel 1 feeds the space.
        route.echo = sendBus.getWritePointer (0);
        route.space = sendBus.getWritePointer (1);

        // An offline render of one sound: every other sound plays into a bus nobody hears.
        if (isolatedSound >= 0 && isolatedSound < zb::numSounds && v != isolatedSound)
        {
            route.left = soloScratch.getWritePointer (0);
            route.right = soloScratch.getWritePointer (1);
            route.echo = soloScratch.getWritePointer (2);
            route.space = soloScratch.getWritePointer (3);
        }
    }
}

void ZumbrelProcessor::renderVoices (int from, int to) noexcept
{
    // Renders the sample range from up to, but not including, to. An empty or reversed range does
    // nothing.
    const int count = to - from;
    if (count <= 0)
        return;
    for (int v = 0; v < zb::numSounds; ++v)
    {
        const auto& r = routes[(size_t) v];
        voices[(size_t) v].render (r.left + from, r.right + from, r.echo + from, r.space + from, count, mainSnapshots[(size_t) v]);
        // A layer voice renders only while it is active.
        if (layerVoices[(size_t) v].isActive())
            layerVoices[(size_t) v].render (r.left + from, r.right + from, r.echo + from, r.space + from, count, layerSnapshots[(size_t) v]);
    }
}

void ZumbrelProcessor::playTrigger (const Trigger& trigger, juce::MidiBuffer& midi, int midiMode, double tempo) noexcept
{
    const int v = zb::clampSound (trigger.voice);

    // Kick offsets are recorded, up to triggerCapacity of them, as the points the pump ducks from.
    if (v == zb::BD && kickCount < triggerCapacity)
        kickOffsets[(size_t) kickCount++] = trigger.offset;

    // Only sequencer triggers go out as MIDI. Mode 1 sends the note and plays the sound. Mode 2
    // sends only the note, but still counts the hit.
    if (trigger.fromSequencer && (midiMode == 1 || midiMode == 2))
    {
        writeMidiNote (midi, trigger, tempo);
        if (midiMode == 2)
        {
            hitCounts[(size_t) v].fetch_add (1, std::memory_order_relaxed);
            return;
        }
    }

    if (v == zb::CH)
    {
        // A closed hat chokes the open hat over 6 ms: at 48000 Hz the release step is 1/288, about
        // 0.0035 per sample.
        const float chokeStep = (float) (1.0 / (0.006 * sampleRate));
        voices[zb::OH].forceRelease (chokeStep);
        layerVoices[zb::OH].forceRelease (chokeStep);
    }

    // The type is clamped to 0..2 and picks one of three sample slots. The sound plays a sample
    // only if one is loaded there.
    const auto& sample = audioSamples[(size_t) v][(size_t) juce::jlimit (0, 2, mainSnapshots[(size_t) v].type)];
    const bool playsSample = mainSnapshots[(size_t) v].useSample && sample != nullptr;

    // Per-step tune and decay apply only when either one is non-zero. The decay offset goes to the
    // sample decay when a sample plays and is clamped to 0..1, so 0.8 + 0.3 gives 1.0.
    auto adjust = [&trigger] (zb::VoiceParams p, bool sampleDecay)
    {
        if (trigger.tune != 0.0f || trigger.decay != 0.0f)
        {
            p.stepTune = trigger.tune;
            auto& d = sampleDecay ? p.sampleDecay : p.decay;
            d = juce::jlimit (0.0f, 1.0f, d + trigger.decay);
        }
        return p;
    };

    const float dynamics = globalValue (zb::ids::dynamics) / 100.0f;
    voices[(size_t) v].trigger (trigger.velocity, dynamics, adjust (mainSnapshots[(size_t) v], playsSample), sample);

    // The layer plays only alongside a sample and only above a layer amount of 0.001, always
    // without a sample of its own.
    if (playsSample && mainSnapshots[(size_t) v].layer > 0.001f)
        layerVoices[(size_t) v].trigger (trigger.velocity, dynamics, adjust (layerSnapshots[(size_t) v], false), nullptr);

    hitCounts[(size_t) v].fetch_add (1, std::memory_order_relaxed);
}

void ZumbrelProcessor::runEffects (int numSamples, double tempo)
{
    using namespace zb::ids;
    const bool pumpOn = globalValue (fxPumpOn) > 0.5f;
    const bool latched = breakLatch.load();

    // PUMP ducks everything but the kick.
    float* curve = pumpCurve.getWritePointer (0);
    // The curve multiplies the main mix while the kick is still on its own bus, so the kick itself
    // is never ducked. pumpShown is the deepest dip: a smallest gain of 0.3 shows 0.7.
    if (pumpOn)
    {
        const float smallest = pumpEffect.process (curve, numSamples, kickOffsets.data(), kickCount, globalValue (fxPumpAmount),
                                             juce::roundToInt (globalValue (fxPumpTime)), tempo);
        juce::FloatVectorOperations::multiply (mainLeft, curve, numSamples);
        juce::FloatVectorOperations::multiply (mainRight, curve, numSamples);
        pumpShown = 1.0f - smallest;
    }
    else
    {
        pumpEffect.setOff();
        pumpShown = 0.0f;
    }

    // The kick joins the main mix only after the ducking.
    juce::FloatVectorOperations::add (mainLeft, kickBus.getReadPointer (0), numSamples);
    juce::FloatVectorOperations::add (mainRight, kickBus.getReadPointer (1), numSamples);

    // Drive is called every block with its on flag, rather than being skipped when off.
    driveEffect.process (mainLeft, mainRight, numSamples, globalValue (fxDriveOn) > 0.5f, globalValue (fxDriveAmount), globalValue (fxDriveTone));

    if (globalValue (fxCrushOn) > 0.5f)
        crushEffect.process (mainLeft, mainRight, numSamples, sampleRate, globalValue (fxCrushBits), globalValue (fxCrushRate), globalValue (fxCrushMix));

    // A switched-off send is cleared but its effect still runs, so the effect is fed silence.
    // While latched, the space send is boosted 2.5 times and kept even when space is off.
    if (globalValue (fxEchoOn) <= 0.5f)
        sendBus.clear (0, 0, numSamples);
    if (latched)
        sendBus.applyGain (1, 0, numSamples, 2.5f);
    else if (globalValue (fxSpaceOn) <= 0.5f)
        sendBus.clear (1, 0, numSamples);

    float* returnLeft = mainLeft;
    float* returnRight = mainRight;
    // With the pump on, the effect returns render into a separate bus so they can be ducked by the
    // same curve. Otherwise they go straight into the main mix.
    if (pumpOn)
    {
        returnBus.clear (0, numSamples);
        returnLeft = returnBus.getWritePointer (0);
        returnRight = returnBus.getWritePointer (1);
    }

    echoEffect.process (sendBus.getReadPointer (0), returnLeft, returnRight, numSamples, juce::roundToInt (globalValue (fxEchoTime)),
                  globalValue (fxEchoFeedback), globalValue (fxEchoAmount), tempo);
    spaceEffect.process (sendBus.getReadPointer (1), returnLeft, returnRight, numSamples, globalValue (fxSpaceAmount),
                   globalValue (fxSpaceSize), globalValue (fxSpaceTone), latched);

    if (pumpOn)
    {
        // Each return is multiplied by the pump curve and added to main.
        juce::FloatVectorOperations::addWithMultiply (mainLeft, returnLeft, curve, numSamples);
        juce::FloatVectorOperations::addWithMultiply (mainRight, returnRight, curve, numSamples);
    }
}

void ZumbrelProcessor::finishOutputs (juce::AudioBuffer<float>& buffer, int numSamples)
{
    masterGain.setTargetValue (gainFromDecibels (globalValue (zb::ids::masterOutput)));

    // Own outputs pass through the drive's latency so they stay aligned with main.
    for (int v = 0; v < zb::numSounds; ++v)
    {
        const int first = routes[(size_t) v].ownChannel;
        if (first < 0)
            continue;
        latencyDelay.processLine (2 * v, ownBus.getReadPointer (2 * v), buffer.getWritePointer (first), numSamples);
        latencyDelay.processLine (2 * v + 1, ownBus.getReadPointer (2 * v + 1), buffer.getWritePointer (first + 1), numSamples);
    }
    // The latency delay advances once, after every own-output line has been processed for this
    // block.
    latencyDelay.advance (numSamples);

    // With fewer than two output channels the main mix was built in mainScratch, and its left side
    // is copied to channel 0 if there is one.
    if (mainLeft == mainScratch.getWritePointer (0) && buffer.getNumChannels() > 0)
        buffer.copyFrom (0, 0, mainLeft, numSamples);

    // The master gain ramps over 30 ms and applies to every output, the own outputs included. The
    // channels of sounds without their own output were cleared at the start and stay silent, so
    // they are left out.
    const int channels = buffer.getNumChannels();
    // There is room for the main pair plus a pair for every sound, the most that can sound at
    // once.
    std::array<float*, 2 + 2 * zb::numSounds> sounding {};
    int numSounding = 0;
    for (int ch = 0; ch < std::min (channels, 2); ++ch)
        sounding[(size_t) numSounding++] = buffer.getWritePointer (ch);
    for (const auto& route : routes)
        if (route.ownChannel >= 0)
            for (int ch = route.ownChannel; ch < std::min (channels, route.ownChannel + 2); ++ch)
                sounding[(size_t) numSounding++] = buffer.getWritePointer (ch);

    constexpr int chunk = 256;
    float gains[chunk];
    // Work goes in chunks of 256 so the per-sample gains fit in a stack array: 600 samples make
    // chunks of 256, 256 and 88. While the gain is steady, one value serves the whole chunk.
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int count = std::min (chunk, numSamples - start);
        if (! masterGain.isSmoothing())
        {
            const float g = masterGain.getNextValue();
            for (int i = 0; i < numSounding; ++i)
                juce::FloatVectorOperations::multiply (sounding[(size_t) i] + start, g, count);
            continue;
        }
        for (int i = 0; i < count; ++i)
            gains[i] = masterGain.getNextValue();
        for (int i = 0; i < numSounding; ++i)
            juce::FloatVectorOperations::multiply (sounding[(size_t) i] + start, gains, count);
    }

    // The peak only ever rises here: the compare-exchange retries until the stored value is at
    // least the new one.
    auto raise = [] (std::atomic<float>& peak, float value)
    {
        float old = peak.load (std::memory_order_relaxed);
        while (value > old && ! peak.compare_exchange_weak (old, value, std::memory_order_relaxed)) {}
    };
    if (channels > 0)
        raise (peakLeft, buffer.getMagnitude (0, 0, numSamples));
    if (channels > 1)
        raise (peakRight, buffer.getMagnitude (1, 0, numSamples));
}

void ZumbrelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    // Handoffs are taken first, so this block plays the latest patterns and settings.
    takePendingHandoffs();

    const int numSamples = buffer.getNumSamples();
    // Clearing keeps input audio out of the outputs and leaves unused own-output channels silent.
    buffer.clear();
    ensureScratchCapacity (numSamples);

    readMidiInput (midi);
    takeAuditionRequest();
    const auto timing = readTransport (numSamples);
    runSequencer (timing);
    const int count = takeBlockTriggers (numSamples);

    if (buffer.getNumChannels() >= 2)
    {
        mainLeft = buffer.getWritePointer (0);
        mainRight = buffer.getWritePointer (1);
    }
    else
    {
        mainScratch.clear (0, numSamples);
        mainLeft = mainScratch.getWritePointer (0);
        mainRight = mainScratch.getWritePointer (1);
    }
    kickBus.clear (0, numSamples);
    sendBus.clear (0, numSamples);
    if (isolatedSound >= 0)
        soloScratch.clear (0, numSamples);

    takeBlockSnapshots();
    routeSounds (buffer, numSamples);

    const int midiMode = juce::roundToInt (globalValue (zb::ids::midiOut));
    kickCount = 0;
    int rendered = 0;
    // Voices render up to each trigger's offset before it fires, so each hit starts on its own
    // sample. The offset is clamped to the block, and rendered never moves backwards, so
    // out-of-order offsets render nothing twice.
    for (int i = 0; i < count; ++i)
    {
        const auto& trigger = blockTriggers[(size_t) i];
        const int at = juce::jlimit (0, numSamples, trigger.offset);
        renderVoices (rendered, at);
        rendered = std::max (rendered, at);
        playTrigger (trigger, midi, midiMode, timing.tempo);
    }
    // The rest of the block is rendered after the last trigger.
    renderVoices (rendered, numSamples);

    // Note-offs go out before the effects, and the master gain and peaks come last, over the
    // finished mix.
    flushNoteOffs (midi, numSamples, timing.playing);
    runEffects (numSamples, timing.tempo);
    finishOutputs (buffer, numSamples);
}
