// MP3 samples: decoded whole and in time (without the encoder's delay and padding), loaded from a
// kit folder like any other sample, and played at their pitch.

#include "KitScratch.h"
#include "SpectrumTesting.h"
#include "sound/DrumVoice.h"
#include "sound/Mp3AudioFormat.h"
#include "sound/SampleDecoder.h"

#include <cmath>

namespace
{
// Made for these tests from a 0.3 s tone of 440 Hz that starts at full level on its first frame and
// fades out over its last 50 ms; encoded with LAME, which records its delay and padding.
struct Mp3Fixture
{
    const char* file;
    double rate;
};
const Mp3Fixture fixtures[] = { { "tone-440-44k1-vbr.mp3", 44100.0 }, { "tone-440-48k-stereo-cbr.mp3", 48000.0 } };

juce::File fixture (const char* name) { return juce::File (ZUMBREL_TEST_DATA_DIR).getChildFile (name); }

// The strongest frequency of x, to within a hertz.
double pitchOf (const std::vector<float>& x, double rate)
{
    const auto p = spectrum::power (x, 17); // zero-padded to 2^17 samples
    const auto peak = std::max_element (p.begin() + 1, p.end()) - p.begin();
    return (double) peak * spectrum::binWidth (p, rate);
}
} // namespace

TEST (Mp3Samples, DecodeWholeAndInTimeAtTheirRate)
{
    juce::AudioFormatManager formats;
    zb::registerSampleFormats (formats);
    for (const auto& f : fixtures)
    {
        SCOPED_TRACE (f.file);
        auto reader = zb::openSampleReader (formats, fixture (f.file));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), "MP3 file");
        EXPECT_EQ (reader->sampleRate, f.rate);
        EXPECT_EQ (reader->lengthInSamples, (juce::int64) (0.3 * f.rate)); // not a frame more or less

        auto sample = zb::decodeSampleFile (formats, fixture (f.file));
        ASSERT_NE (sample, nullptr);
        // No gap: the tone is there from the first frames (one sine step below the trim threshold
        // at most), at full level within the first millisecond.
        const int firstAudible = (int) (std::find_if (sample->data(), sample->data() + sample->length(),
                                                      [] (float v) { return std::abs (v) >= 0.05f; }) - sample->data());
        EXPECT_LE (firstAudible, (int) (0.001 * f.rate));
        EXPECT_NEAR (sample->audio.getMagnitude (0, 0, (int) (0.01 * f.rate)), 0.5f, 0.05f);
        // The fade ends with the file, which leaves no room for the 10 ms normally kept after it.
        EXPECT_NEAR (sample->length(), 0.3 * f.rate, 0.001 * f.rate);
    }
}

TEST (Mp3Samples, BrokenOrEmptyMp3IsRefused)
{
    juce::AudioFormatManager formats;
    zb::registerSampleFormats (formats);
    juce::TemporaryFile text (".mp3"), empty (".mp3"), cut (".mp3");
    text.getFile().replaceWithText ("not audio at all, though it says mp3");
    empty.getFile().create();
    juce::MemoryBlock bytes;
    fixture (fixtures[0].file).loadFileAsData (bytes);
    cut.getFile().replaceWithData (bytes.getData(), 200); // the header and a scrap of the first frame
    for (const auto* file : { &text, &empty, &cut })
        EXPECT_EQ (zb::decodeSampleFile (formats, file->getFile()), nullptr) << file->getFile().getFileName();
}

using Mp3Kits = KitScratch;

TEST_F (Mp3Kits, AnMp3KitLoadsAndPlaysAtItsPitch)
{
    const auto kit = root.getChildFile ("MP3 Kit");
    kit.createDirectory();
    fixture (fixtures[0].file).copyFileTo (kit.getChildFile ("Kick.mp3"));
    fixture (fixtures[1].file).copyFileTo (kit.getChildFile ("Snare.mp3"));

    ZumbrelProcessor p;
    ASSERT_EQ (p.loadSampleKit (kit), 2);
    for (int sound : { zb::BD, zb::SD })
    {
        const auto sample = p.samples().table()[(size_t) sound][0];
        ASSERT_NE (sample, nullptr) << sound;
        EXPECT_EQ (value (p, ZumbrelProcessor::voiceParameter (sound, "source")), 1.0f);

        // Played by the sound's voice at a host rate other than the file's, with the kit's settings.
        const double rate = 44100.0 * 2;
        zb::DrumVoice voice;
        voice.prepare (sound, rate, 3u);
        auto params = p.readVoiceParams (sound);
        params.pitchLfo = 0.0f;
        voice.setParameters (params);
        voice.trigger (1.0f, 0.0f, params, sample);
        const int n = (int) (0.2 * rate);
        std::vector<float> left ((size_t) n), right ((size_t) n), echo ((size_t) n), space ((size_t) n);
        voice.render (left.data(), right.data(), echo.data(), space.data(), n);
        EXPECT_NEAR (pitchOf (left, rate), 440.0, 2.0) << sound; // within the cent of detune and a bin
    }
}
