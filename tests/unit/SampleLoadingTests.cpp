/*
 * Tests the path a sample takes from file to playback. decodeSampleFile is checked for mixing down
 * to mono, capping the length and trimming around the hit, and audibleRange for the thresholds and
 * margins behind that trim. The processor's loadSample, putSample, removeSample and setVoiceKind
 * are then checked for keeping three things in step: the sample table, its pending copy for the
 * audio thread, and the sample and name keys in the state. Test files come from a SampleFolder
 * that builds synthetic audio from a callback of channel and frame. A state round trip checks that
 * saved paths reload without touching parameters, and a threaded test counts which thread destroys
 * each replaced sample.
 */
#include <gtest/gtest.h>

#include "SampleFiles.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "sound/SampleDecoder.h"

#include <cmath>
#include <thread>

namespace
{
// A ±1 square wave at 440 Hz taken from the sign of a sine; at frame 0 the sine is 0, which is not
// above 0, so the first value is -1.
float hit (int frame, double rate)
{
    return std::sin (juce::MathConstants<double>::twoPi * 440.0 * frame / rate) > 0.0 ? 1.0f : -1.0f;
}

// Reads the raw atomic value of the parameter built from the voice and suffix.
float parameter (const ZumbrelProcessor& p, int voice, const char* suffix)
{
    return p.parameters.getRawParameterValue (ZumbrelProcessor::voiceParameter (voice, suffix))->load();
}

// A key that is not present gives an empty var, whose toString is "", which the slot checks rely
// on.
juce::var stateProperty (const ZumbrelProcessor& p, const juce::String& key)
{
    return p.parameters.state[key];
}

// A WAV header written by hand, to say what no writer would.
juce::MemoryBlock wavWithHeader (int channels, int rate, int bits, std::uint32_t dataBytes)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size is the 36 header bytes after it plus the declared data size, even though far
    // fewer data bytes follow.
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt (16);
    // PCM format tag, after a 16-byte fmt chunk.
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt (rate);
    // The byte rate is computed in 64 bits and then cast to the 32-bit field.
    out.writeInt ((int) ((std::int64_t) rate * channels * bits / 8));
    out.writeShort ((short) (channels * bits / 8));
    out.writeShort ((short) bits);
    out.write ("data", 4);
    // The declared data size may be far larger than the payload actually written.
    out.writeInt ((int) dataBytes);
    // Only 4096 payload bytes follow, whatever dataBytes claims.
    for (int i = 0; i < 4096; ++i)
        out.writeByte ((char) (i % 3 == 0 ? 0x40 : 0x00));
    return out.getMemoryBlock();
}
} // namespace

//==============================================================================
// Files of every readable format, with their channels mixed down: first channel, or the mean of
// the first two. The channels beyond the second carry a loud signal that must not show.
TEST (SampleLoading, EveryFormatDecodesToTheMonoMixOfItsFirstTwoChannels)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    struct Case
    {
        juce::AudioFormat* format;
        const char* name;
        double rate;
        int channels;
        int bits;
        float tolerance;
    };
    // Tolerances tighten as the bit depth grows; Ogg is lossy, so it gets a wide tolerance and a
    // different check.
    const Case cases[] = {
        { &wav, "mono.wav", 44100.0, 1, 16, 1.0e-4f },    { &wav, "stereo.wav", 48000.0, 2, 24, 1.0e-5f },
        { &wav, "six.wav", 44100.0, 6, 16, 1.0e-4f },     { &wav, "float.wav", 96000.0, 2, 32, 1.0e-6f },
        { &aiff, "stereo.aif", 44100.0, 2, 16, 1.0e-4f }, { &aiff, "stereo.aiff", 22050.0, 2, 24, 1.0e-5f },
        { &flac, "stereo.flac", 44100.0, 2, 24, 1.0e-5f }, { &flac, "mono.flac", 48000.0, 1, 16, 1.0e-4f },
        { &ogg, "stereo.ogg", 44100.0, 2, 16, 0.08f },
    };

    SampleFolder files;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Channel 0 at 0.6, channel 1 at 0.2 (mean 0.4), channels 2.. at 0.9; 0.25 s of tone, then silence.
        const int toneFrames = (int) (0.25 * c.rate);
        auto file = files.write (*c.format, c.name, c.rate, c.channels, c.bits, (int) (0.75 * c.rate), [&] (int channel, int i)
                                 { return i < toneFrames ? (channel == 0 ? 0.6f : channel == 1 ? 0.2f : 0.9f) * hit (i, c.rate) * 0.5f : 0.0f; });
        ASSERT_TRUE (file.existsAsFile());

        auto sample = zb::decodeSampleFile (formats, file);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->sampleRate, c.rate);
        EXPECT_EQ (sample->path, file.getFullPathName());
        EXPECT_EQ (sample->audio.getNumChannels(), 1);

        // Mono gives 0.6 × 0.5 = 0.3; otherwise the mean of 0.6 and 0.2, times 0.5, is 0.2. The
        // 0.9 channels would raise this if they were mixed in.
        const float expected = (c.channels == 1 ? 0.6f : 0.4f) * 0.5f;
        if (c.format != &ogg)
        {
            // The tone starts at the first frame and ends 10 ms before the end of what is kept.
            EXPECT_EQ (sample->length(), toneFrames + (int) (0.01 * c.rate));
            // The first and last tone frames are checked too, to show no pre-roll was added before
            // a hit at frame 0.
            for (int i : { 0, 1, 17, toneFrames / 2, toneFrames - 1 })
                EXPECT_NEAR (sample->audio.getSample (0, i), expected * hit (i, c.rate), c.tolerance) << "frame " << i;
        }
        else
        {
            // Ogg's length may be off by up to 20 ms.
            EXPECT_NEAR (sample->length(), toneFrames + (int) (0.01 * c.rate), 0.02 * c.rate);
            // Peak level over the second quarter of the tone, away from both edges.
            EXPECT_NEAR (sample->audio.getMagnitude (0, toneFrames / 4, toneFrames / 2), expected, c.tolerance);
        }
    }
}

TEST (SampleLoading, KeepsAtMostTheFirstTwelveSeconds)
{
    SampleFolder files;
    juce::WavAudioFormat wav;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // Twenty seconds whose level grows with time, loud throughout: nothing is trimmed.
    const double rate = 8000.0;
    // 160000 frames, where the cap is 96000.
    const int frames = (int) (20 * rate);
    auto level = [frames] (int i) { return 0.05f + 0.9f * (float) i / (float) frames; };
    // The sign flips every frame and the level stays high throughout, so trimming cannot remove
    // anything and only the 12-second cap shortens the file.
    auto file = files.write (wav, "long.wav", rate, 1, 32, frames, [&] (int, int i) { return (i % 2 == 0 ? 1.0f : -1.0f) * level (i); });

    auto sample = zb::decodeSampleFile (formats, file);
    ASSERT_NE (sample, nullptr);
    ASSERT_EQ (sample->length(), (int) (12 * rate));
    // The last frame kept is source frame 95999 at its own level, so nothing was shifted or
    // scaled.
    EXPECT_FLOAT_EQ (std::abs (sample->audio.getSample (0, sample->length() - 1)), level (sample->length() - 1));
}

TEST (SampleLoading, TrimsToHalfAMillisecondBeforeTheHitAndTenMillisecondsAfterItsTail)
{
    SampleFolder files;
    juce::WavAudioFormat wav;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // One second of silence, 100 frames of hit, a quiet tail (between the two thresholds) until
    // 0.1 s after the hit, a tail below the tail threshold for a second, then silence.
    const double rate = 48000.0;
    // The hit starts at 1 s and the tail above the tail threshold ends 4800 frames (0.1 s) later.
    const int hitAt = 48000, tailEnd = hitAt + 4800;
    auto file = files.write (wav, "late.wav", rate, 1, 32, 4 * 48000, [&] (int, int i)
                             { return i < hitAt ? 0.0f : i < hitAt + 100 ? 0.5f : i < tailEnd ? 0.001f : i < tailEnd + 48000 ? 0.0002f : 0.0f; });

    auto sample = zb::decodeSampleFile (formats, file);
    ASSERT_NE (sample, nullptr);
    // At 48 kHz, 0.5 ms is 24 frames and 10 ms is 480 frames.
    const int preRoll = 24, postRoll = 480;
    // 24 + 4800 + 480 = 5304 frames.
    ASSERT_EQ (sample->length(), preRoll + (tailEnd - hitAt) + postRoll);
    EXPECT_EQ (sample->audio.getSample (0, preRoll - 1), 0.0f);
    EXPECT_EQ (sample->audio.getSample (0, preRoll), 0.5f);
    // The last frame of the 0.001 tail still counts as audible, while the 0.0002 frame after it
    // falls inside the 10 ms margin.
    EXPECT_EQ (sample->audio.getSample (0, preRoll + (tailEnd - hitAt) - 1), 0.001f);
    EXPECT_EQ (sample->audio.getSample (0, preRoll + (tailEnd - hitAt)), 0.0002f);
}

TEST (SampleLoading, AudibleRangeEdges)
{
    struct Case
    {
        std::vector<float> audio;
        double rate;
        int start, end; // 0, 0 for silent
    };
    // Start threshold lies between 0.0015 and 0.0016, and the tail threshold is 0.0003. At 200 Hz,
    // 10 ms is two frames: a last audible frame of 4 gives end 5 + 2 = 7, and of 1 gives 2 + 2 =
    // 4. At 50 Hz both margins round to zero frames, so end is 1.
    const Case cases[] = {
        { { 0.0f, 0.0015f, -0.0015f, 0.0f }, 1000.0, 0, 0 },                      // never reaches the start threshold
        { {}, 1000.0, 0, 0 },                                                      // nothing at all
        { { -0.0016f, 0.0f, 0.0f, 0.0f }, 50.0, 0, 1 },                           // the threshold counts, either sign
        { { 0.0f, 0.0f, 0.0f, 0.5f, 0.0003f, 0.0f, 0.0f, 0.0f, 0.0f }, 200.0, 3, 7 }, // tail at its threshold, 2 frames after
        { { 0.0f, 0.5f, 0.00029f, 0.0f, 0.0f, 0.0f, 0.0f }, 200.0, 1, 4 },         // tail just below its threshold
        { { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f }, 4000.0, 3, 6 },                  // 0.5 ms is two frames at 4 kHz
        { { 0.0f, 0.5f, 0.0f }, 4000.0, 0, 3 },                                    // neither end runs past the audio
        { { 0.0f, std::nanf (""), 0.5f }, 1000.0, 2, 3 },                          // a NaN is not audible
    };
    for (const auto& c : cases)
    {
        // The range is in frames, and end is one past the last kept frame: three frames of audio
        // give at most end 3.
        const auto range = zb::audibleRange (c.audio.data(), (int) c.audio.size(), c.rate);
        EXPECT_EQ (range.start, c.start);
        EXPECT_EQ (range.end, c.end);
    }
}

//==============================================================================
// Files that give no sample leave the slot, its state keys and the sound's parameters as they were.
TEST (SampleLoading, RefusedFilesChangeNothing)
{
    SampleFolder files;
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;

    // A tenth of a second of tone that loads, used for the starting state and as a source of bytes
    // to cut.
    auto good = files.write (wav, "good.wav", 44100.0, 1, 16, 4410, [] (int, int i) { return hit (i, 44100.0) * 0.5f; });
    juce::MemoryBlock goodBytes;
    good.loadFileAsData (goodBytes);

    juce::MemoryBlock garbage;
    for (int i = 0; i < 2000; ++i)
        garbage.append ("not audio ", 10);

    struct Case
    {
        const char* what;
        juce::File file;
    };
    // The silent file peaks at 0.0015, below the start threshold. The two cut files keep only 20
    // and 30 bytes. The last two cases use hand-written headers whose rate, channel count and data
    // size no real file would have.
    const Case cases[] = {
        { "silent", files.write (wav, "quiet.wav", 44100.0, 2, 24, 88200, [] (int, int i) { return 0.0015f * hit (i, 44100.0); }) },
        { "no frames", files.write (wav, "empty.wav", 44100.0, 1, 16, 0, [] (int, int) { return 0.0f; }) },
        { "empty file", files.writeBytes ("zero.flac", {}) },
        { "garbage", files.writeBytes ("garbage.wav", garbage) },
        { "cut in its header", files.writeBytes ("cut.wav", juce::MemoryBlock (goodBytes.getData(), 20)) },
        { "cut in its stream", files.writeBytes ("cut.flac", [&]
                                                 {
                                                     juce::MemoryBlock whole;
                                                     files.write (flac, "whole.flac", 44100.0, 1, 16, 4410, [] (int, int i) { return hit (i, 44100.0) * 0.5f; })
                                                         .loadFileAsData (whole);
                                                     return juce::MemoryBlock (whole.getData(), 30);
                                                 }()) },
        { "text named ogg", files.writeBytes ("text.ogg", garbage) },
        { "no format claims it", files.writeBytes ("good.txt", goodBytes) },
        { "missing", files.file ("missing.wav") },
        { "a folder", files.folder },
        { "absurd rate", files.writeBytes ("rate.wav", wavWithHeader (1, 2000000000, 16, 0xfffffff0u)) },
        { "absurd channels", files.writeBytes ("channels.wav", wavWithHeader (3000, 44100, 16, 0xfffffff0u)) },
    };

    ZumbrelProcessor p;
    ASSERT_TRUE (p.loadSample (zb::SD, good, true, 0));
    const auto before = p.samples().table()[zb::SD][0];
    // Set after loading, so a refused load that reset the sound like a new sample would show as
    // sdecay 100 instead of 40.
    p.setParameterValue (ZumbrelProcessor::voiceParameter (zb::SD, "sdecay"), 40.0f);
    p.parameters.state.setProperty (ZumbrelProcessor::nameKey (zb::SD, 0), "Mine", nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // With asNewSound true, which would otherwise reset the sound, every one of these files
        // must be refused.
        EXPECT_FALSE (p.loadSample (zb::SD, c.file, true, 0));
        // Every check below compares with the state saved before the loop, so a change made by any
        // single case would show.
        EXPECT_EQ (p.samples().table()[zb::SD][0], before);
        EXPECT_EQ (p.pendingSamplesForTesting()[zb::SD][0], before);
        EXPECT_EQ (stateProperty (p, "sample_sd").toString(), good.getFullPathName());
        EXPECT_EQ (stateProperty (p, "name_sd").toString(), "Mine");
        EXPECT_EQ (parameter (p, zb::SD, "sdecay"), 40.0f);
    }
}

//==============================================================================
TEST (SampleLoading, SampleKeysNameTheSoundAndSlot)
{
    // Slot 0 adds no suffix. Voices out of range clamp: -4 gives the kick and 30 gives the ride.
    const std::tuple<int, int, const char*> cases[] = {
        { zb::BD, 0, "sample_bd" }, { zb::LT, 1, "sample_lt_1" }, { zb::CY, 2, "sample_cy_2" },
        { zb::RD, 0, "sample_rd" }, { -4, 0, "sample_bd" },       { 30, 1, "sample_rd_1" },
    };
    for (const auto& [voice, slot, key] : cases)
        EXPECT_EQ (ZumbrelProcessor::sampleKey (voice, slot), key);
}

TEST (SampleLoading, TheSlotFollowsTheTypeForSoundsThatHaveOne)
{
    SampleFolder files;
    juce::WavAudioFormat wav;
    auto file = files.write (wav, "tick.wav", 44100.0, 1, 16, 441, [] (int, int i) { return hit (i, 44100.0) * 0.5f; });

    struct Case
    {
        int voice;
        int currentType; // -1: the sound has none
        int type;
        int slot;
    };
    // A negative type means "use the current type" (LT stays in slot 1, CY in slot 2). A type
    // above the range clamps (MT asks for 7 and gets slot 2). Sounds without a type always use
    // slot 0 (BD, CH).
    const Case cases[] = {
        { zb::RS, 0, 2, 2 }, { zb::BD, -1, 2, 0 }, { zb::LT, 1, -1, 1 }, { zb::MT, 0, 7, 2 },
        { zb::CY, 2, -3, 2 }, { zb::HT, 2, 0, 0 }, { zb::CH, -1, -1, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.voice) + " " + juce::String (c.type));
        ZumbrelProcessor p;
        if (c.currentType >= 0)
            p.setVoiceKind (c.voice, c.currentType);
        // asNewSound is false here, so only the slot placement is under test.
        ASSERT_TRUE (p.loadSample (c.voice, file, false, c.type));
        for (int slot = 0; slot < 3; ++slot)
        {
            EXPECT_EQ (p.samples().table()[(size_t) c.voice][(size_t) slot] != nullptr, slot == c.slot);
            EXPECT_EQ (p.pendingSamplesForTesting()[(size_t) c.voice][(size_t) slot], p.samples().table()[(size_t) c.voice][(size_t) slot]);
            // Only the chosen slot gets a state key; the other slots read back as "".
            EXPECT_EQ (stateProperty (p, ZumbrelProcessor::sampleKey (c.voice, slot)).toString(), slot == c.slot ? file.getFullPathName() : "");
        }
    }

    ZumbrelProcessor p;
    // loadSample refuses voices out of range, unlike sampleKey, which clamps them.
    EXPECT_FALSE (p.loadSample (11, file, true, 0));
    EXPECT_FALSE (p.loadSample (-1, file, true, 0));
}

TEST (SampleLoading, SetVoiceKindOnlyTouchesSoundsWithAType)
{
    ZumbrelProcessor p;
    // LT's 5 clamps to 2 and CY's -1 clamps to 0.
    const std::tuple<int, int, int> cases[] = { { zb::LT, 5, 2 }, { zb::RS, 1, 1 }, { zb::CY, -1, 0 }, { zb::HT, 2, 2 } };
    for (const auto& [voice, type, expected] : cases)
    {
        p.setVoiceKind (voice, type);
        EXPECT_EQ (parameter (p, voice, "type"), (float) expected);
        EXPECT_EQ (p.currentType (voice), expected);
    }
    // The kick has no TYPE parameter, so the call changes nothing and currentType stays 0.
    p.setVoiceKind (zb::BD, 2);
    EXPECT_EQ (p.currentType (zb::BD), 0);
    EXPECT_EQ (p.parameters.getParameter ("bd_type"), nullptr);
}

TEST (SampleLoading, ANewSoundSwitchesToTheSampleAndARestoredOneChangesNoParameter)
{
    SampleFolder files;
    juce::WavAudioFormat wav;
    auto file = files.write (wav, "tick.wav", 44100.0, 1, 16, 441, [] (int, int i) { return hit (i, 44100.0) * 0.5f; });

    for (const bool asNewSound : { true, false })
    {
        SCOPED_TRACE (asNewSound);
        ZumbrelProcessor p;
        p.setParameterValue ("mt_sdecay", 30.0f);
        p.setParameterValue ("mt_sstart", 20.0f);
        // Type 1 sends the type -1 load below to slot 1, whose name key is name_mt_1.
        p.setVoiceKind (zb::MT, 1);
        p.parameters.state.setProperty ("name_mt_1", "My conga", nullptr);
        p.parameters.state.setProperty ("name_mt", "My tom", nullptr);

        // As a new sound, the load switches the source to the sample, resets sdecay to 100 and
        // sstart to 0, and drops the name of the slot it fills. As a restored sound it changes no
        // parameter and no name. In both cases the name of slot 0 and the type stay as they were.
        ASSERT_TRUE (p.loadSample (zb::MT, file, asNewSound, -1));
        EXPECT_EQ (parameter (p, zb::MT, "source"), asNewSound ? 1.0f : 0.0f);
        EXPECT_EQ (parameter (p, zb::MT, "sdecay"), asNewSound ? 100.0f : 30.0f);
        EXPECT_EQ (parameter (p, zb::MT, "sstart"), asNewSound ? 0.0f : 20.0f);
        EXPECT_EQ (p.parameters.state.hasProperty ("name_mt_1"), ! asNewSound);
        EXPECT_EQ (stateProperty (p, "name_mt").toString(), "My tom");
        EXPECT_EQ (p.currentType (zb::MT), 1);
    }
}

TEST (SampleLoading, RemovingTheLastSampleOfASoundSwitchesItBackToTheCircuit)
{
    SampleFolder files;
    juce::WavAudioFormat wav;
    auto file = files.write (wav, "tick.wav", 44100.0, 1, 16, 441, [] (int, int i) { return hit (i, 44100.0) * 0.5f; });

    ZumbrelProcessor p;
    ASSERT_TRUE (p.loadSample (zb::RS, file, true, 0));
    ASSERT_TRUE (p.loadSample (zb::RS, file, true, 2));
    p.parameters.state.setProperty ("name_rs_2", "Bell", nullptr);

    // removeSample empties the slot of the current type, here slot 2.
    p.setVoiceKind (zb::RS, 2);
    p.removeSample (zb::RS);
    EXPECT_EQ (p.samples().table()[zb::RS][2], nullptr);
    EXPECT_EQ (p.pendingSamplesForTesting()[zb::RS][2], nullptr);
    EXPECT_FALSE (p.parameters.state.hasProperty ("sample_rs_2"));
    EXPECT_FALSE (p.parameters.state.hasProperty ("name_rs_2"));
    EXPECT_TRUE (p.parameters.state.hasProperty ("sample_rs"));
    // The source stays on the sample while any slot of the sound still holds one.
    EXPECT_EQ (parameter (p, zb::RS, "source"), 1.0f) << "slot 0 still holds a sample";

    // Removing slot 0, the last filled slot, switches the source back to the circuit.
    p.setVoiceKind (zb::RS, 0);
    p.removeSample (zb::RS);
    EXPECT_EQ (p.samples().table()[zb::RS][0], nullptr);
    EXPECT_EQ (parameter (p, zb::RS, "source"), 0.0f);
}

//==============================================================================
TEST (SampleLoading, AStateRoundTripReloadsEverySampleWithoutTouchingParameters)
{
    SampleFolder files;
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    auto kick = files.write (wav, "kick.wav", 44100.0, 1, 16, 2000, [] (int, int i) { return hit (i, 44100.0) * 0.5f; });
    auto conga = files.write (flac, "conga.flac", 48000.0, 2, 24, 3000, [] (int, int i) { return hit (i, 48000.0) * 0.3f; });
    auto gone = files.write (wav, "gone.wav", 44100.0, 1, 16, 2000, [] (int, int i) { return hit (i, 44100.0) * 0.5f; });

    ZumbrelProcessor a;
    ASSERT_TRUE (a.loadSample (zb::BD, kick, true, 0));
    ASSERT_TRUE (a.loadSample (zb::LT, conga, true, 1));
    ASSERT_TRUE (a.loadSample (zb::CY, gone, true, 2));
    a.setParameterValue ("bd_sdecay", 45.0f);
    a.parameters.state.setProperty ("sample_sd", "relative/kick.wav", nullptr); // not an absolute path
    a.parameters.state.setProperty ("sample_bd_2", conga.getFullPathName(), nullptr); // no TYPE slots on the kick
    juce::MemoryBlock state;
    a.getStateInformation (state);
    // Deleted after saving, so the restore meets a path whose file is gone.
    gone.deleteFile();

    ZumbrelProcessor b;
    ASSERT_TRUE (b.loadSample (zb::SD, kick, true, 0)); // replaced by the state, which has no snare sample
    b.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (b.samples().table()[zb::BD][0]->path, kick.getFullPathName());
    EXPECT_EQ (b.samples().table()[zb::BD][0]->length(), a.samples().table()[zb::BD][0]->length());
    EXPECT_EQ (b.samples().table()[zb::LT][1]->path, conga.getFullPathName());
    EXPECT_EQ (b.samples().table()[zb::LT][1]->sampleRate, 48000.0);
    EXPECT_EQ (b.samples().table()[zb::CY][2], nullptr);
    EXPECT_EQ (b.samples().table()[zb::SD][0], nullptr);
    EXPECT_EQ (b.samples().table()[zb::BD][2], nullptr);
    // After a restore, the pending table for the audio thread matches the message-side table
    // exactly.
    EXPECT_EQ (b.pendingSamplesForTesting(), b.samples().table());

    EXPECT_EQ (stateProperty (b, "sample_bd").toString(), kick.getFullPathName());
    EXPECT_EQ (stateProperty (b, "sample_lt_1").toString(), conga.getFullPathName());
    EXPECT_EQ (stateProperty (b, "sample_cy_2").toString(), gone.getFullPathName()) << "a missing file keeps its key";
    EXPECT_EQ (parameter (b, zb::BD, "sdecay"), 45.0f);
    EXPECT_EQ (parameter (b, zb::BD, "source"), 1.0f);

    juce::MemoryBlock again;
    b.getStateInformation (again);
    // The second save is byte for byte the first, so keys that loaded nothing, including the
    // missing, relative and out-of-slot paths, pass through unchanged.
    EXPECT_EQ (again, state);
}

//==============================================================================
namespace
{
// A sample that notes which thread frees it.
struct TrackedSample : zb::SampleData
{
    // Counts destructions that ran on any thread other than home.
    std::atomic<int>& freedElsewhere;
    // Counts every destruction, whatever the thread.
    std::atomic<int>& freed;
    // The thread that must free the sample: the message thread.
    std::thread::id home;

    TrackedSample (std::atomic<int>& elsewhere, std::atomic<int>& total, std::thread::id messageThread)
        : freedElsewhere (elsewhere), freed (total), home (messageThread)
    {
        // 20000 frames of tone, so the sample is long enough to still be playing across the audio
        // blocks.
        audio.setSize (1, 20000);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, hit (i, 44100.0) * 0.5f);
    }
    // Runs once per sample, so in the end freed must equal the number of samples made.
    ~TrackedSample() override
    {
        ++freed;
        if (std::this_thread::get_id() != home)
            ++freedElsewhere;
    }
};
} // namespace

// The message thread swaps the kick's sample again and again while audio threads take each new
// table and play it. Every replaced sample must be freed by the message thread, never by the
// thread that dropped the last table or hit that used it.
TEST (SampleLoading, ASwappedSampleIsNeverFreedOnTheAudioThread)
{
    std::atomic<int> freedElsewhere { 0 }, freed { 0 };
    const auto messageThread = std::this_thread::get_id();
    const int rounds = 40;
    {
        ZumbrelProcessor p;
        // Switch the kick to its sample, so auditioning the kick plays what putSample put there.
        p.setParameterValue ("bd_source", 1.0f);
        juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), 256);
        juce::MidiBuffer midi;

        for (int round = 0; round < rounds; ++round)
        {
            const int slot = round % 2 == 0 ? 0 : 1;
            // Alternates between slots 0 and 1, and every third round puts the sample on LT
            // instead of BD; the last argument changes with round % 4.
            p.putSample (round % 3 == 0 ? zb::LT : zb::BD, slot, new TrackedSample (freedElsewhere, freed, messageThread), round % 4 == 0);

            // A new thread each round plays three blocks, auditioning the same voice that round's
            // putSample changed, and so picks up the new table.
            std::thread audio ([&]
                               {
                                   for (int block = 0; block < 3; ++block)
                                   {
                                       p.auditionRequest = round % 3 == 0 ? zb::LT : zb::BD;
                                       p.processBlock (buffer, midi);
                                       midi.clear();
                                   }
                               });
            // Joined before the check, so the audio side has finished taking the table it is
            // compared against.
            audio.join();
            EXPECT_EQ (p.audioSamplesForTesting(), p.samples().table());
        }
        EXPECT_EQ (freedElsewhere.load(), 0);
        // With the processor still alive, more than 20 of the 40 samples must already be freed.
        EXPECT_GT (freed.load(), rounds / 2) << "the pool lets go of samples nobody plays any more";
        // The pool must not keep every sample it has been given.
        EXPECT_LT (p.samples().pool().size(), 6);
    }
    // Once the processor is gone all 40 samples are freed, and none of them on the audio threads.
    EXPECT_EQ (freed.load(), rounds);
    EXPECT_EQ (freedElsewhere.load(), 0);
}
