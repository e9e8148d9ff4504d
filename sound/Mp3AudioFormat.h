#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace zb
{
// Reads MPEG audio layer III files through libmpg123, gaplessly: the encoder's delay and padding,
// which the file's LAME or Xing header records, are left out, so a hit decodes with the length and
// timing it had before encoding. Read-only (no writer). Each reader has its own decoder over the
// stream it was given, so readers on different threads do not meet.
class Mp3AudioFormat : public juce::AudioFormat
{
public:
    Mp3AudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    // Null when the stream holds no MPEG audio the decoder can read; the stream is then deleted only
    // when deleteStreamIfOpeningFails says so.
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
    using juce::AudioFormat::createWriterFor;
};
} // namespace zb
