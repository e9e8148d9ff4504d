#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Rendering a saved state to audio, faster than real time (message thread). A private GUI-less
// copy of the instance is made from the state block and plays against a clock of its own, so the
// live instance and its audio thread are never touched, and every render of one state makes the
// same chance and timing decisions: the renders of the single sounds sum to the kit render, apart
// from the non-linear effects.
namespace zb
{
struct RenderRequest
{
    int sound = -1;              // 0..10 alone (the others still play, unheard), -1 the whole kit
    bool songMode = false;       // the chain as saved; otherwise the edited pattern
    int editSlot = 0;
    double tempo = 120.0;        // beats per minute
    double sampleRate = 48000.0;
    int steps = 64;              // sixteenths of music; the tail comes after them
};

constexpr int renderBlockSize = 512;
constexpr double renderTailSeconds = 3.0;
constexpr float renderSilence = 3.0e-5f;
constexpr double renderFallbackRate = 48000.0;

// A pattern: exactly its length, with what rings over the end folded onto the start so that the
// file loops. A song: its length plus the decay, cut in whole blocks once it has fallen silent.
juce::AudioBuffer<float> renderOffline (const juce::MemoryBlock& state, const RenderRequest& request);
} // namespace zb
