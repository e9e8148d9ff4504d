/*
 * Connects libmpg123 to JUCE's format and reader interfaces. createReaderFor makes a decoder
 * handle and limits its output to 32-bit float, mono or stereo, at any rate libmpg123 lists. It
 * routes the decoder's reads and seeks to the JUCE stream through the two callbacks, scans for the
 * exact length, rewinds, and hands the handle to an Mp3Reader, which owns it from then on and
 * frees it. The reader keeps its own decode position so that reads following one another need no
 * seek, and it decodes in chunks through one interleaved buffer that it spreads out to the
 * destination channels.
 */
#include "sound/Mp3AudioFormat.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zb
{
namespace
{
// The decoder reads through the stream the reader owns.
mpg123_ssize_t readFromStream (void* handle, void* destination, size_t bytes)
{
    auto* stream = static_cast<juce::InputStream*> (handle);
    // Caps one request at 2^30 bytes so the size fits the int that read takes; a larger request
    // simply comes back short.
    const auto wanted = (int) std::min (bytes, (size_t) 1 << 30);
    return (mpg123_ssize_t) stream->read (destination, wanted);
}

// Turns an lseek-style offset and whence into an absolute position and returns the new position,
// or -1 when the end is unknown, the target is negative or the stream refuses to move there.
off_t seekInStream (void* handle, off_t offset, int whence)
{
    auto* stream = static_cast<juce::InputStream*> (handle);
    juce::int64 target = offset;
    if (whence == SEEK_CUR)
        target += stream->getPosition();
    else if (whence == SEEK_END)
    {
        const auto total = stream->getTotalLength();
        // A JUCE stream reports a negative total length when it cannot tell, so seeking from the
        // end is impossible.
        if (total < 0)
            return -1;
        target += total;
    }
    if (target < 0 || ! stream->setPosition (target))
        return -1;
    return (off_t) stream->getPosition();
}

class Mp3Reader : public juce::AudioFormatReader
{
public:
    Mp3Reader (juce::InputStream* stream, mpg123_handle* handle, long rate, int channels, off_t frames)
        : juce::AudioFormatReader (stream, "MP3 file"), decoder (handle)
    {
        // 32 bits with usesFloatingPointData tells JUCE that the int destination pointers really
        // hold floats, which readSamples relies on when it casts them.
        sampleRate = (double) rate;
        numChannels = (unsigned int) channels;
        lengthInSamples = (juce::int64) frames;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    ~Mp3Reader() override
    {
        mpg123_close (decoder);
        mpg123_delete (decoder);
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // Zeroes the part of the request beyond lengthInSamples and shortens numSamples to what
        // lies inside the file, so a read wholly past the end returns at once below.
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                           numSamples, lengthInSamples);
        if (numSamples <= 0)
            return true;

        // Only a jump costs a seek; mpg123_seek counts in samples of the gapless stream, matching
        // startSampleInFile.
        if (startSampleInFile != position)
        {
            if (mpg123_seek (decoder, (off_t) startSampleInFile, SEEK_SET) < 0)
                return false;
            position = startSampleInFile;
        }

        const int channels = (int) numChannels;
        int done = 0;
        while (done < numSamples)
        {
            const int frames = std::min (numSamples - done, chunkFrames);
            // Always the full chunk size, so after the first call the vector keeps its storage and
            // does not allocate again.
            interleaved.resize ((size_t) (chunkFrames * channels));
            size_t bytes = 0;
            const int result = mpg123_read (decoder, reinterpret_cast<unsigned char*> (interleaved.data()),
                                            (size_t) (frames * channels) * sizeof (float), &bytes);
            // Counts whole frames: e.g. 32768 bytes of stereo float is 4096 frames.
            const int got = (int) (bytes / (sizeof (float) * (size_t) channels));
            for (int ch = 0; ch < numDestChannels; ++ch)
                if (auto* dest = reinterpret_cast<float*> (destChannels[ch]))
                {
                    dest += startOffsetInDestBuffer + done;
                    // Clamps to the file's last channel, so a mono file fills both destination
                    // channels from channel 0.
                    const int source = std::min (ch, channels - 1);
                    for (int i = 0; i < got; ++i)
                        dest[i] = interleaved[(size_t) (i * channels + source)];
                }
            done += got;
            position += got;
            // Stops on no output or on any result but OK and a format change (the end of the
            // stream or an error); whatever is left is zeroed below.
            if (got == 0 || (result != MPG123_OK && result != MPG123_NEW_FORMAT))
                break;
        }

        // A file shorter than its header promised: the rest is silence.
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (auto* dest = reinterpret_cast<float*> (destChannels[ch]))
                std::fill (dest + startOffsetInDestBuffer + done, dest + startOffsetInDestBuffer + numSamples, 0.0f);
        // A short decode still counts as success, with silence after what was decoded.
        return true;
    }

private:
    // Frames per decoder call; for stereo the buffer holds 8192 floats.
    static constexpr int chunkFrames = 4096;
    mpg123_handle* decoder;
    juce::int64 position = 0;
    std::vector<float> interleaved;
};
} // namespace

Mp3AudioFormat::Mp3AudioFormat() : juce::AudioFormat ("MP3 file", ".mp3")
{
}

juce::Array<int> Mp3AudioFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
}

juce::Array<int> Mp3AudioFormat::getPossibleBitDepths()
{
    return { 32 };
}

juce::AudioFormatReader* Mp3AudioFormat::createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    // Frees the handle if there is one, and deletes the stream only when the caller asked for that
    // on failure.
    auto refuse = [&] (mpg123_handle* handle) -> juce::AudioFormatReader*
    {
        if (handle != nullptr)
        {
            mpg123_close (handle);
            mpg123_delete (handle);
        }
        if (deleteStreamIfOpeningFails)
            delete stream;
        return nullptr;
    };
    if (stream == nullptr)
        return nullptr;

    int error = MPG123_OK;
    auto* handle = mpg123_new (nullptr, &error);
    if (handle == nullptr)
        return refuse (nullptr);

    // Float output at the file's own rate and channel count; no messages on the console.
    mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // Clears every output format, then allows only float32 at each supported rate, so the decoder
    // never converts to integers and the rate stays the file's.
    mpg123_format_none (handle);
    const long* rates = nullptr;
    size_t numRates = 0;
    mpg123_rates (&rates, &numRates);
    for (size_t i = 0; i < numRates; ++i)
        mpg123_format (handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    long rate = 0;
    int channels = 0, encoding = 0;
    // Each step depends on the previous one; any failure, a channel count outside 1..2 or an
    // output that is not float32 refuses the stream.
    if (mpg123_replace_reader_handle (handle, readFromStream, seekInStream, nullptr) != MPG123_OK
        || mpg123_open_handle (handle, stream) != MPG123_OK
        || mpg123_getformat (handle, &rate, &channels, &encoding) != MPG123_OK
        || rate <= 0 || channels < 1 || channels > 2 || encoding != MPG123_ENC_FLOAT_32)
        return refuse (handle);

    // Scanning the whole stream gives the exact length (without the encoder's delay and padding)
    // where the header alone would only estimate it.
    mpg123_scan (handle);
    const off_t frames = mpg123_length (handle);
    // Scanning has moved the decoder, so it is rewound to the first sample, matching the reader's
    // starting position of 0.
    if (frames <= 0 || mpg123_seek (handle, 0, SEEK_SET) < 0)
        return refuse (handle);

    // The reader's base class takes over the stream and the reader takes over the handle.
    return new Mp3Reader (stream, handle, rate, channels, frames);
}
} // namespace zb
