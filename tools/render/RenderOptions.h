#pragma once

#include <juce_core/juce_core.h>

// The command line of zumbrel-render, parsed without touching the file system or the processor,
// so every mistake in it is reported before any work starts.
namespace zb::render
{
struct Options
{
    juce::String statePath;       // empty: a new instance's default groove
    juce::String kitPath;         // a sample-kit folder or a kit file loaded over the state; empty: none
    int bars = 0;                 // 1, 2, 4 or 8; 0 keeps the state's export length
    double tempo = 0.0;           // beats per minute; 0 keeps the state's tempo
    double sampleRate = 48000.0;
    int sound = -1;               // 0..10, or -1 for the whole kit
    juce::String outPath;         // the WAV file; empty: no audio
    juce::String midiPath;        // the folder for the MIDI files; empty: no MIDI
    bool help = false;
};

struct ParsedArguments
{
    Options options;
    juce::String error;           // one line; empty when the arguments are good

    bool ok() const noexcept { return error.isEmpty(); }
};

constexpr double minSampleRate = 22050.0, maxSampleRate = 192000.0;
constexpr double minTempo = 60.0, maxTempo = 200.0;

ParsedArguments parseArguments (const juce::StringArray& arguments);

// A sound by index ("1"), prefix or code ("sd", "SD") or name ("snare", "closed-hat"), any letter
// case; "kit" is the whole kit (-1). Returns -2 for anything else.
int parseSound (const juce::String& text);

juce::String usage();
} // namespace zb::render
