/*
 * Mixes one audio block in stages that must run in order. beginBlock picks where the main mix is
 * written, clears only the buses that may hold old audio, re-reads the voice settings when
 * parameters have moved, and routes every sound. render, play and noteTrigger then alternate
 * between trigger offsets, and finishBlock runs the effects and finishes the outputs. Sounding
 * voices are kept as bits, so resting voices cost nothing per block. A sample clock records how
 * long each main voice has rested, so its LFO can be moved on in one call later, and the zero
 * counters record how much of each bus is already silent, so a silent block skips clearing.
 */
#include "engine/KitMixer.h"

#include "engine/VoiceParamsReading.h"

namespace
{
// Plain decibel-to-gain conversion: 0 dB gives 1 and -6 dB gives about 0.501.
float gainFromDecibels (float db) { return std::pow (10.0f, db / 20.0f); }
} // namespace

namespace zb
{
KitMixer::KitMixer (const ParameterHandles& parameterHandles, LiveView& liveView)
    : parameters (parameterHandles), live (liveView)
{
}

// Resets everything that carries audio or timing from block to block: the voices, the effects, the
// latency lines, the routing memory and the resting clock. The drive's latency is both returned
// and used to size the delay lines that keep the own outputs aligned with the main mix.
int KitMixer::prepare (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    for (int v = 0; v < numSounds; ++v)
    {
        voices[(size_t) v].prepare (v, sampleRate, (unsigned) v * 7919u + 1374496523u);
        layerVoices[(size_t) v].prepare (v, sampleRate, (unsigned) v * 104729u + 795575233u);
    }

    const int latency = driveEffect.prepare (sampleRate, blockSize);
    driveEffect.reset();

    crushEffect.prepare (sampleRate);
    echoEffect.prepare (sampleRate);
    spaceEffect.prepare (sampleRate, blockSize);
    latencyDelay.prepare (latency);
    ownOutputWasOn.fill (false);
    // Makes the first beginBlock take snapshots even if no parameter changed since.
    snapshotsTaken = false;
    soundingVoices = 0;
    clock = 0;
    restingSince.fill (0);

    // Room for hosts that send longer blocks than they announce, so those never allocate either.
    scratchCapacity = 0;
    ensureCapacity (std::max (2 * blockSize, 4096));

    pumpEffect.prepare (sampleRate);
    pumpEffect.reset();

    // The ramp length is 30 ms, which is 1323 samples at 44.1 kHz. The gain starts at its current
    // setting with no ramp, so playback does not fade in after prepare.
    masterGain.reset ((int) std::floor (sampleRate * 0.03));
    masterGain.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (parameters.global (ids::masterOutput), -1000.0f));
    return latency;
}

VoiceParams KitMixer::readVoiceParams (int sound) const noexcept
{
    return voiceParamsFrom ([this, sound] (ids::VoiceParam p) { return parameters.voice (sound, p); });
}

void KitMixer::ensureCapacity (int numSamples)
{
    // Sized in prepareToPlay with room to spare; only a host that breaks its promise by more than
    // that makes the buffers grow here.
    if (numSamples <= scratchCapacity)
        return;
    scratchCapacity = numSamples;
    // Resized buffers are not cleared, so nothing is known to be zero any more, and the next
    // beginBlock clears all three buses.
    kickZeros = echoZeros = spaceZeros = 0;
    for (auto* b : { &kickBus, &sendBus, &returnBus, &pumpCurve, &ownBus, &soloScratch, &mainScratch })
        b->setSize (b->getNumChannels(), scratchCapacity, false, false, true);
}

// Reads every sound's parameters once, so that the voices render from stable copies for the whole
// block. The layer copies the main settings with its level scaled by the layer amount raised to
// 0.625. Layer 0.5 at level 1 gives about 0.648, layer 1 or more gives the full level, and layer 0
// or less silences it. The layer never plays a sample.
void KitMixer::takeSnapshots() noexcept
{
    for (int v = 0; v < numSounds; ++v)
    {
        auto& main = mainSnapshots[(size_t) v];
        main = readVoiceParams (v);
        auto& layer = layerSnapshots[(size_t) v];
        layer = main;
        layer.level = main.layer > 0.0f ? main.level * std::pow (std::min (main.layer, 1.0f), 0.625f) : 0.0f;
        layer.useSample = false;
        wantsOwnOutput[(size_t) v] = parameters.voice (v, ids::out) > 0.5f;
    }
}

// The debt is the clock ticks since the voice last came to rest. It is paid in pieces of at most
// 2^30, so that each piece fits an int, and under the current main snapshot. That is why
// beginBlock catches resting voices up before it takes new snapshots.
void KitMixer::catchUp (int sound) noexcept
{
    auto& voice = voices[(size_t) sound];
    auto owed = clock - restingSince[(size_t) sound];
    restingSince[(size_t) sound] = clock;
    while (owed > 0)
    {
        const int piece = (int) std::min<std::int64_t> (owed, 1 << 30);
        voice.rest (piece, mainSnapshots[(size_t) sound]);
        owed -= piece;
    }
}

// Chooses where each sound writes in this block. It writes to its own output when its "out"
// setting asks for one and the host gives it one, otherwise to the kick bus for BD or to the main
// mix. The send pointers lead into sendBus only while that effect takes sends.
void KitMixer::routeSounds (int numSamples, const OwnOutputs& ownOutputs)
{
    for (int v = 0; v < numSounds; ++v)
    {
        auto& route = routes[(size_t) v];
        route.ownChannel = wantsOwnOutput[(size_t) v] ? ownOutputs[(size_t) v] : -1;

        const bool own = route.ownChannel >= 0;
        if (own && ! ownOutputWasOn[(size_t) v])
        {
            // Switched on again: the latency lines still hold audio from the last time.
            latencyDelay.clearLine (2 * v);
            latencyDelay.clearLine (2 * v + 1);
        }
        ownOutputWasOn[(size_t) v] = own;

        // The voices add into their buses, so an own output's pair is cleared every block.
        if (own)
        {
            ownBus.clear (2 * v, 0, numSamples);
            ownBus.clear (2 * v + 1, 0, numSamples);
            route.left = ownBus.getWritePointer (2 * v);
            route.right = ownBus.getWritePointer (2 * v + 1);
        }
        else if (v == BD)
        {
            route.left = kickBus.getWritePointer (0);
            route.right = kickBus.getWritePointer (1);
        }
        else
        {
            route.left = mainLeft;
            route.right = mainRight;
        }
        route.echo = echoSends ? sendBus.getWritePointer (0) : nullptr;
        route.space = spaceSends ? sendBus.getWritePointer (1) : nullptr;

        // An offline render of one sound: every other sound plays into a bus nobody hears.
        if (isolatedSound >= 0 && isolatedSound < numSounds && v != isolatedSound)
        {
            // The sends are diverted too, so the echo and space tails carry only the isolated
            // sound.
            route.left = soloScratch.getWritePointer (0);
            route.right = soloScratch.getWritePointer (1);
            route.echo = soloScratch.getWritePointer (2);
            route.space = soloScratch.getWritePointer (3);
        }
    }
}

// Renders only the voices whose bits are set, lowest bit first: bits 0b1001 render sound 0's main
// voice and then sound 1's layer. A voice that falls silent loses its bit. A main voice's resting
// count then starts at the end of this stretch, and the clock advances by the stretch length in
// every case.
void KitMixer::render (int from, int to) noexcept
{
    const int count = to - from;
    if (count <= 0)
        return;
    const auto end = clock + count;
    for (auto bits = soundingVoices; bits != 0; bits &= bits - 1)
    {
        // Takes the index of the lowest set bit; the loop step `bits &= bits - 1` then clears that
        // bit.
        const int index = __builtin_ctz (bits);
        const bool layered = (index & 1) != 0;
        const int v = index / 2;
        const auto& r = routes[(size_t) v];
        auto& voice = layered ? layerVoices[(size_t) v] : voices[(size_t) v];
        // Set before rendering, so the effects and finishBlock treat the buses as written, even
        // when an isolated render sends the voice to the unheard scratch.
        voicesWrote = true;
        kickWrote = kickWrote || v == BD;
        voice.render (r.left + from, r.right + from, r.echo != nullptr ? r.echo + from : nullptr,
                      r.space != nullptr ? r.space + from : nullptr, count,
                      layered ? layerSnapshots[(size_t) v] : mainSnapshots[(size_t) v]);
        if (! voice.isActive())
        {
            // The voice moved its LFO on to the end of this stretch itself.
            soundingVoices &= ~(1u << index);
            if (! layered)
                restingSince[(size_t) v] = end;
        }
    }
    clock = end;
}

void KitMixer::noteTrigger (const Trigger& trigger) noexcept
{
    // Keeps up to 256 kick offsets per block for PUMP; further kicks in the same block are not
    // recorded.
    if (clampSound (trigger.voice) == BD && kickCount < (int) kickOffsets.size())
        kickOffsets[(size_t) kickCount++] = trigger.offset;
}

void KitMixer::countHitWithoutSound (const Trigger& trigger) noexcept
{
    // Counts the hit in the live view for a trigger that plays no sound.
    live.hitCounts[(size_t) clampSound (trigger.voice)].fetch_add (1, std::memory_order_relaxed);
}

void KitMixer::play (const Trigger& trigger) noexcept
{
    const int v = clampSound (trigger.voice);

    // A closed hi-hat chokes the open hat: both of its voices fade by a step sized for about 6 ms,
    // which is 1/264.6 per sample at 44.1 kHz.
    if (v == CH)
    {
        const float chokeStep = (float) (1.0 / (0.006 * sampleRate));
        voices[OH].forceRelease (chokeStep);
        layerVoices[OH].forceRelease (chokeStep);
    }

    // The sample slot is chosen by the sound's type clamped to 0..2. An empty slot makes
    // playsSample false, and a step's decay offset then goes to the decay setting rather than the
    // sample decay.
    const auto& sample = samples[(size_t) v][(size_t) juce::jlimit (0, 2, mainSnapshots[(size_t) v].type)];
    const bool playsSample = mainSnapshots[(size_t) v].useSample && sample != nullptr;

    // Step tune and decay apply only when either is non-zero. Tune then replaces stepTune, and
    // decay is added to the chosen decay and clamped to 0..1, so a decay of 0.9 with a step offset
    // of 0.3 becomes 1.0.
    auto adjust = [&trigger] (VoiceParams p, bool sampleDecay)
    {
        if (trigger.tune != 0.0f || trigger.decay != 0.0f)
        {
            p.stepTune = trigger.tune;
            auto& d = sampleDecay ? p.sampleDecay : p.decay;
            d = juce::jlimit (0.0f, 1.0f, d + trigger.decay);
        }
        return p;
    };

    const float dynamics = parameters.global (ids::dynamics) / 100.0f;
    auto& voice = voices[(size_t) v];
    // A resting main voice is first brought up to the clock, so that its LFO resumes where it
    // would have been.
    if (! voice.isActive())
        catchUp (v);
    voice.trigger (trigger.velocity, dynamics, adjust (mainSnapshots[(size_t) v], playsSample), sample);
    // Only a voice that actually started gets a bit; one that stays inactive costs nothing in
    // render.
    if (voice.isActive())
        soundingVoices |= 1u << (2 * v);

    // The layer sounds only beneath a playing sample with a layer amount above 0.001, and it is
    // always triggered without a sample.
    if (playsSample && mainSnapshots[(size_t) v].layer > 0.001f)
    {
        auto& layer = layerVoices[(size_t) v];
        layer.trigger (trigger.velocity, dynamics, adjust (layerSnapshots[(size_t) v], false), nullptr);
        if (layer.isActive())
            soundingVoices |= 1u << (2 * v + 1);
    }

    live.hitCounts[(size_t) v].fetch_add (1, std::memory_order_relaxed);
}

// Works on the main mix in a fixed order: PUMP ducks it before the kick is added, then DRIVE and
// CRUSH run, then the ECHO and SPACE returns are added. It also decides mainQuiet. That is true
// only when no voice wrote, the drive was at rest, CRUSH is off and both time effects are resting.
void KitMixer::runEffects (int numSamples, double tempo, bool breakLatched)
{
    using namespace ids;
    const bool pumpOn = parameters.global (fxPumpOn) > 0.5f;
    const bool latched = breakLatched;

    // PUMP ducks everything but the kick.
    float* curve = pumpCurve.getWritePointer (0);
    if (pumpOn)
    {
        pumpEffect.setAmount (parameters.global (fxPumpAmount));
        pumpEffect.setTime (juce::roundToInt (parameters.global (fxPumpTime)));
        pumpEffect.setTempo (tempo);
        // Fills the curve with this block's gain for each sample, shaped by the kick offsets. The
        // deepest duck is shown in the live view, so a smallest gain of 0.4 shows 0.6.
        const float smallest = pumpEffect.process (curve, numSamples, kickOffsets.data(), kickCount);
        juce::FloatVectorOperations::multiply (mainLeft, curve, numSamples);
        juce::FloatVectorOperations::multiply (mainRight, curve, numSamples);
        live.pumpShown = 1.0f - smallest;
    }
    else
    {
        pumpEffect.setOff();
        live.pumpShown = 0.0f;
    }

    // A bus no voice wrote to this block holds only the zeros it was cleared to.
    if (kickWrote)
    {
        juce::FloatVectorOperations::add (mainLeft, kickBus.getReadPointer (0), numSamples);
        juce::FloatVectorOperations::add (mainRight, kickBus.getReadPointer (1), numSamples);
    }

    // With nothing coming in, an effect at rest writes nothing: the main mix stays silent.
    bool quiet = ! voicesWrote && driveEffect.isAtRest();

    driveEffect.setOn (parameters.global (fxDriveOn) > 0.5f);
    driveEffect.setAmount (parameters.global (fxDriveAmount));
    driveEffect.setTone (parameters.global (fxDriveTone));
    driveEffect.setInputKnownSilent (! voicesWrote);
    driveEffect.process (mainLeft, mainRight, numSamples);

    if (parameters.global (fxCrushOn) > 0.5f)
    {
        quiet = false;
        crushEffect.setBits (parameters.global (fxCrushBits));
        crushEffect.setRate (parameters.global (fxCrushRate));
        crushEffect.setMix (parameters.global (fxCrushMix));
        crushEffect.process (mainLeft, mainRight, numSamples);
    }

    // A send no voice wrote to in this block holds zeros and is not read at all.
    const bool echoFed = voicesWrote && echoSends, spaceFed = voicesWrote && spaceSends;
    // A held break raises SPACE's send 2.5 times, about +8 dB.
    if (spaceFed && latched)
        sendBus.applyGain (1, 0, numSamples, 2.5f);

    float* returnLeft = mainLeft;
    float* returnRight = mainRight;
    // With PUMP on, the returns go to returnBus, so they are ducked by the same curve before being
    // added to main. Without PUMP they add straight into main.
    if (pumpOn)
    {
        returnBus.clear (0, numSamples);
        returnLeft = returnBus.getWritePointer (0);
        returnRight = returnBus.getWritePointer (1);
    }

    const float* echoSend = echoFed ? sendBus.getReadPointer (0) : nullptr;
    const float* spaceSend = spaceFed ? sendBus.getReadPointer (1) : nullptr;
    quiet = quiet && echoEffect.isResting() && spaceEffect.isResting();

    echoEffect.setTime (juce::roundToInt (parameters.global (fxEchoTime)));
    echoEffect.setFeedback (parameters.global (fxEchoFeedback));
    echoEffect.setAmount (parameters.global (fxEchoAmount));
    echoEffect.setTempo (tempo);
    echoEffect.process (echoSend, returnLeft, returnRight, numSamples);

    spaceEffect.setAmount (parameters.global (fxSpaceAmount));
    spaceEffect.setSize (parameters.global (fxSpaceSize));
    spaceEffect.setTone (parameters.global (fxSpaceTone));
    spaceEffect.setBreakLatched (latched);
    spaceEffect.process (spaceSend, returnLeft, returnRight, numSamples);

    if (pumpOn)
    {
        juce::FloatVectorOperations::addWithMultiply (mainLeft, returnLeft, curve, numSamples);
        juce::FloatVectorOperations::addWithMultiply (mainRight, returnRight, curve, numSamples);
    }
    mainQuiet = quiet;
}

void KitMixer::finishOutputs (juce::AudioBuffer<float>& buffer, int numSamples)
{
    masterGain.setTargetValue (gainFromDecibels (parameters.global (ids::masterOutput)));

    // Own outputs pass through the drive's latency so they stay aligned with main.
    for (int v = 0; v < numSounds; ++v)
    {
        const int first = routes[(size_t) v].ownChannel;
        if (first < 0)
            continue;
        // Each own output is written into its channels of the block's buffer through its delay
        // line.
        latencyDelay.processLine (2 * v, ownBus.getReadPointer (2 * v), buffer.getWritePointer (first), numSamples);
        latencyDelay.processLine (2 * v + 1, ownBus.getReadPointer (2 * v + 1), buffer.getWritePointer (first + 1), numSamples);
    }
    // Advances once, after every line has been processed, so all lines share the same position.
    latencyDelay.advance (numSamples);

    // A buffer with fewer than two channels was mixed in mainScratch; only its left channel is
    // copied back, and nothing is copied when there are no channels.
    if (mainLeft == mainScratch.getWritePointer (0) && buffer.getNumChannels() > 0)
        buffer.copyFrom (0, 0, mainLeft, numSamples);

    // The master gain ramps over 30 ms and applies to every output, the own outputs included. The
    // channels of sounds without their own output were cleared at the start and stay silent, so
    // they are left out, and so is a main mix that stayed silent. What is scaled is what the block
    // wrote.
    const int channels = buffer.getNumChannels();
    // Room for the two main channels plus two for each sound.
    std::array<float*, 2 + 2 * numSounds> sounding {};
    int numSounding = 0;
    writtenChannels = 0;
    auto sounds = [&] (int first)
    {
        for (int ch = first; ch < std::min (channels, first + 2); ++ch)
        {
            sounding[(size_t) numSounding++] = buffer.getWritePointer (ch);
            // Channels from 64 upwards are scaled but cannot be reported in the 64-bit mask.
            if (ch < 64)
                writtenChannels |= std::uint64_t { 1 } << ch;
        }
    };
    if (! mainQuiet)
        sounds (0);
    for (const auto& route : routes)
        if (route.ownChannel >= 0)
            sounds (route.ownChannel);

    // The gain is applied in chunks of 256 samples. Once the ramp has ended, one value scales the
    // whole chunk; during a ramp, every sample takes its own step, including the samples after a
    // ramp ends inside a chunk.
    constexpr int chunk = 256;
    float gains[chunk];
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

    // Moves a shared peak only upwards. The compare-exchange retries while the stored value is
    // smaller and has changed meanwhile, and stops once it is at least as large.
    auto raise = [] (std::atomic<float>& peak, float value)
    {
        float old = peak.load (std::memory_order_relaxed);
        while (value > old && ! peak.compare_exchange_weak (old, value, std::memory_order_relaxed)) {}
    };
    // A quiet main mix is not metered, so the peaks keep what they held.
    if (mainQuiet)
        return;
    if (channels > 0)
        raise (live.peakLeft, buffer.getMagnitude (0, 0, numSamples));
    if (channels > 1)
        raise (live.peakRight, buffer.getMagnitude (1, 0, numSamples));
}


void KitMixer::beginBlock (juce::AudioBuffer<float>& buffer, int numSamples, const OwnOutputs& ownOutputs, bool breakLatched)
{
    // A stereo buffer takes the main mix in place in channels 0 and 1; any other buffer mixes into
    // scratch, which finishOutputs copies back.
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
    // Clears a bus only when the block is longer than the length already known to be zero. After a
    // silent 512-sample block, the next block of 512 skips the clear, while a block of 600 clears
    // 600 samples and records 600.
    auto clearUnlessZero = [numSamples] (juce::AudioBuffer<float>& bus, int first, int channels, int& zeros)
    {
        if (numSamples <= zeros)
            return;
        for (int ch = first; ch < first + channels; ++ch)
            bus.clear (ch, 0, numSamples);
        zeros = numSamples;
    };
    clearUnlessZero (kickBus, 0, 2, kickZeros);
    clearUnlessZero (sendBus, 0, 1, echoZeros);
    clearUnlessZero (sendBus, 1, 1, spaceZeros);
    echoSends = parameters.global (ids::fxEchoOn) > 0.5f;
    // A held break opens SPACE's send even while SPACE is switched off.
    spaceSends = breakLatched || parameters.global (ids::fxSpaceOn) > 0.5f;
    if (isolatedSound >= 0)
        soloScratch.clear (0, numSamples);

    // The voices' settings are read again only when a parameter has moved since the last block.
    if (parameters.changedSince (seenChanges) || ! snapshotsTaken)
    {
        // Resting voices pay what they owe under the settings they rested with.
        for (int v = 0; v < numSounds; ++v)
            if ((soundingVoices & (1u << (2 * v))) == 0)
                catchUp (v);
        takeSnapshots();
        snapshotsTaken = true;
    }
    routeSounds (numSamples, ownOutputs);
    // Resets the per-block state that render, noteTrigger and runEffects fill in.
    kickCount = 0;
    voicesWrote = kickWrote = mainQuiet = false;
}

// Must follow beginBlock and the renders of the same block. A bus that was written loses its zero
// count afterwards, so the next beginBlock clears it; the echo count drops only when voices wrote
// and the echo sends were open.
void KitMixer::finishBlock (juce::AudioBuffer<float>& buffer, int numSamples, double tempo, bool breakLatched)
{
    runEffects (numSamples, tempo, breakLatched);
    finishOutputs (buffer, numSamples);
    if (kickWrote)
        kickZeros = 0;
    if (voicesWrote && echoSends)
        echoZeros = 0;
    if (voicesWrote && spaceSends)
        spaceZeros = 0;
}
} // namespace zb
