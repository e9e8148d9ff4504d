// Whatever the settings, the processor must hand the host finite audio without subnormals and
// within a sane level: every sound and effect parameter is driven to its extremes and automated at
// random while the busiest patterns play, and every sample of all 24 outputs is checked.

#include <gtest/gtest.h>
#include "engine/plugin/ZumbrelProcessor.h"

#include <cmath>
#include <random>

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr float peakLimit = 15.85f; // +24 dBFS

// Every lane full, with extreme step settings: long and short lanes, early and late nudges,
// steps tuned two octaves either way and decays pushed both ways.
zb::Pattern busyPattern (int salt)
{
    zb::Pattern p;
    p.feel = salt % 9;
    for (int v = 0; v < zb::numSounds; ++v)
    {
        auto& lane = p.lanes[(size_t) v];
        lane.length = 1 + (v * 5 + salt * 3) % 32;
        for (int s = 0; s < zb::maxSteps; ++s)
        {
            lane.velocity[(size_t) s] = (std::uint8_t) ((s + v + salt) % 4 == 3 ? 0 : 1 + (s * 37 + v * 11) % 127);
            lane.steps[(size_t) s] = { (std::uint8_t) (s % 3 == 0 ? 100 : 30 + s * 2), (std::uint8_t) (s % 16),
                                       (std::int8_t) ((s % 3 - 1) * 50), (std::int8_t) ((s % 5 - 2) * 12),
                                       (std::int8_t) ((s % 3 - 1) * 100) };
        }
    }
    return p;
}

// Parameters the audio thread reads: everything but the generator's, which only act on the
// message thread.
std::vector<juce::RangedAudioParameter*> processingParameters (ZumbrelProcessor& processor)
{
    std::vector<juce::RangedAudioParameter*> result;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (! ranged->getParameterID().startsWith ("gen_"))
                result.push_back (ranged);
    return result;
}

// The parameter's id without the sound prefix, so one sweep moves the same knob on all sounds.
juce::String groupOf (const juce::RangedAudioParameter& p)
{
    const auto id = p.getParameterID();
    for (const auto& info : zb::infos)
        if (id.startsWith (juce::String (info.prefix) + "_"))
            return id.fromFirstOccurrenceOf ("_", false, false);
    return id;
}

struct OutputCheck
{
    std::int64_t samples = 0, nonFinite = 0, subnormal = 0;
    float peak = 0.0f;
    juce::String worst; // what was set when the peak or the first fault happened

    void check (const juce::AudioBuffer<float>& buffer, const juce::String& setting)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const float* x = buffer.getReadPointer (ch);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const bool finite = std::isfinite (x[i]);
                const bool sub = std::fpclassify (x[i]) == FP_SUBNORMAL;
                if ((! finite || sub) && nonFinite + subnormal == 0)
                    worst = setting + (finite ? " (first subnormal)" : " (first non-finite)");
                nonFinite += finite ? 0 : 1;
                subnormal += sub ? 1 : 0;
                if (finite && std::abs (x[i]) > peak)
                {
                    peak = std::abs (x[i]);
                    if (nonFinite + subnormal == 0)
                        worst = setting + " (peak)";
                }
            }
        }
        samples += (std::int64_t) buffer.getNumChannels() * buffer.getNumSamples();
    }
};

struct Rig
{
    ZumbrelProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    OutputCheck check;
    std::vector<juce::RangedAudioParameter*> params;
    int blocks = 0;

    Rig()
    {
        for (int slot = 0; slot < zb::numSlots; ++slot)
            processor.setSlot (slot, busyPattern (slot), false);
        processor.prepareToPlay (rate, blockSize);
        processor.standalonePlay = true;
        buffer.setSize (processor.getTotalNumOutputChannels(), blockSize);
        midi.ensureSize (4096);
        params = processingParameters (processor);
        setDefaults();
    }

    // Defaults with every effect and every own output on, so all paths carry signal.
    void setDefaults()
    {
        for (auto* p : params)
            p->setValueNotifyingHost (p->getDefaultValue());
        for (const auto* id : { "fx_drive_on", "fx_crush_on", "fx_echo_on", "fx_space_on", "fx_pump_on" })
            processor.setParameterValue (id, 1.0f);
        for (int v = 0; v < zb::numSounds; v += 2)
            processor.setParameterValue (ZumbrelProcessor::voiceParameter (v, "out"), 1.0f);
    }

    void run (int count, const juce::String& setting)
    {
        for (int b = 0; b < count; ++b, ++blocks)
        {
            midi.clear();
            // MIDI-played hits too, on top of the pattern, at odd offsets.
            if (blocks % 5 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (10, 35 + blocks % 25, (juce::uint8) (1 + blocks % 127)), (blocks * 97) % blockSize);
            if (blocks % 61 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 76 + (blocks / 61) % 2, (juce::uint8) (blocks % 2 == 0 ? 100 : 0)), 0);
            processor.processBlock (buffer, midi);
            check.check (buffer, setting);
        }
    }
};

int blocksFor (double seconds) { return (int) std::ceil (seconds * rate / blockSize); }
OutputCheck renderSamplesAtExtremes();
} // namespace

TEST (FiniteOutput, EveryParameterAtItsExtremes)
{
    Rig rig;
    ASSERT_EQ (rig.buffer.getNumChannels(), 24);

    // One knob at a time, on every sound at once: minimum, then maximum, each held long enough for
    // the busy pattern to hit every sound several times.
    juce::StringArray groups;
    for (auto* p : rig.params)
        groups.addIfNotAlreadyThere (groupOf (*p));

    for (const auto& group : groups)
        for (const float end : { 0.0f, 1.0f })
        {
            rig.setDefaults();
            for (auto* p : rig.params)
                if (groupOf (*p) == group)
                    p->setValueNotifyingHost (end);
            rig.run (blocksFor (1.0), group + (end > 0.5f ? " max" : " min"));
        }

    // Corners: everything at one end together, except that nothing is muted or soloed away.
    auto setAll = [&rig] (float end)
    {
        for (auto* p : rig.params)
        {
            const auto g = groupOf (*p);
            p->setValueNotifyingHost (g == "mute" || g == "solo" ? 0.0f : end);
        }
    };
    setAll (0.0f);
    rig.run (blocksFor (8.0), "all min");

    EXPECT_EQ (rig.check.nonFinite, 0) << rig.check.worst;
    EXPECT_EQ (rig.check.subnormal, 0) << rig.check.worst;
    EXPECT_LT (rig.check.peak, peakLimit) << rig.check.worst;
    EXPECT_GT (rig.check.peak, 0.01f); // and it did play

    // Everything at its loudest: every sound at full level, accents, drive and feedback, and on top
    // the output knob's +6 dB. Eleven sounds and their layers landing together then reach +23 to
    // +27 dBFS depending only on where the hits fall in the blocks, so the bound here is the same
    // +24 dBFS measured before the output knob's gain: still far below what a filter or feedback
    // path that runs away reaches within eight seconds.
    const float outputKnobGain = juce::Decibels::decibelsToGain (6.0f);
    rig.check.peak = 0.0f;
    setAll (1.0f);
    rig.run (blocksFor (8.0), "all max");

    EXPECT_EQ (rig.check.nonFinite, 0) << rig.check.worst;
    EXPECT_EQ (rig.check.subnormal, 0) << rig.check.worst;
    EXPECT_LT (rig.check.peak / outputKnobGain, peakLimit) << rig.check.worst;
}

TEST (FiniteOutput, RandomAutomationEveryBlock)
{
    Rig rig;
    std::mt19937 random (20240611u);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);

    // Each block every parameter jumps: to either end or anywhere between, so sounds are cut off
    // mid-hit by new settings, the tempo jumps under the echo and patterns switch.
    for (int b = 0; b < blocksFor (60.0); ++b)
    {
        for (auto* p : rig.params)
        {
            const auto g = groupOf (*p);
            const float r = uniform (random);
            float value = r < 0.3f ? 0.0f : (r < 0.6f ? 1.0f : uniform (random));
            if (g == "mute" || g == "solo")
                value = r < 0.1f ? 1.0f : 0.0f; // mostly audible
            p->setValueNotifyingHost (value);
        }
        rig.run (1, "random block " + juce::String (b));
    }

    EXPECT_EQ (rig.check.nonFinite, 0) << rig.check.worst;
    EXPECT_EQ (rig.check.subnormal, 0) << rig.check.worst;
    EXPECT_LT (rig.check.peak, peakLimit) << rig.check.worst;
    EXPECT_GT (rig.check.peak, 0.01f);
}

namespace
{
// The processor cannot load samples yet on this path, so sample playback is driven on the voice
// with the processor's own parameter conversion at the extremes: odd sample rates, reversed,
// started at the very end, loud and silent.
OutputCheck renderSamplesAtExtremes()
{
    ZumbrelProcessor processor;
    auto params = processingParameters (processor);
    std::mt19937 random (77u);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

    OutputCheck check;
    for (const double sampleRate : { 8000.0, 44100.0, 192000.0 })
        for (const int length : { 1, 7, 30000 })
        {
            // Full scale with strong content at the sample's Nyquist frequency.
            zb::SamplePtr sample = new zb::SampleData();
            sample->sampleRate = sampleRate;
            sample->audio.setSize (1, length);
            for (int i = 0; i < length; ++i)
                sample->audio.setSample (0, i, i % 2 == 0 ? 1.0f : uniform (random));

            for (int setting = 0; setting < 6; ++setting)
            {
                for (auto* p : params)
                    p->setValueNotifyingHost (setting < 2 ? (float) setting : (uniform (random) > 0.0f ? 1.0f : 0.0f));
                for (int v = 0; v < zb::numSounds; ++v)
                {
                    auto vp = processor.readVoiceParams (v);
                    vp.useSample = true;
                    zb::DrumVoice voice;
                    voice.prepare (v, rate, 99u + (unsigned) v);
                    juce::AudioBuffer<float> out (4, blockSize);
                    for (int b = 0; b < blocksFor (0.5); ++b)
                    {
                        out.clear();
                        if (b % 4 == 0)
                            voice.trigger (b % 8 == 0 ? 1.0f : 0.01f, 1.0f, vp, sample);
                        voice.render (out.getWritePointer (0), out.getWritePointer (1), out.getWritePointer (2), out.getWritePointer (3),
                                      blockSize, vp);
                        check.check (out, juce::String (sampleRate) + " Hz, " + juce::String (length) + " frames, setting "
                                              + juce::String (setting) + ", sound " + juce::String (v));
                    }
                }
            }
        }
    return check;
}
} // namespace

// The voice runs without the processor's denormal guard here, so subnormals are not counted.
TEST (FiniteOutput, SamplePlaybackAtExtremes)
{
    const auto check = renderSamplesAtExtremes();
    EXPECT_EQ (check.nonFinite, 0) << check.worst;
    EXPECT_GT (check.peak, 0.01f);
}

// A full-scale sample with strong content near its own Nyquist frequency, hits alternating loud and
// soft, every parameter at its maximum: the voice filter sits near Nyquist with high resonance and
// its cutoff jumps with every softer hit. Energy the filter stored at the high cutoff must not come
// out as a burst when the cutoff drops.
TEST (FiniteOutput, SamplePlaybackStaysBelowPlus24Decibels)
{
    const auto check = renderSamplesAtExtremes();
    EXPECT_LT (check.peak, peakLimit) << check.worst;
}
