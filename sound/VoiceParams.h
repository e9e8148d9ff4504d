#pragma once

namespace zb
{
// One sound's parameters as the voices use them, snapshot once per block on the audio thread.
struct VoiceParams
{
    float tune = 0.0f;            // semitones
    float decay = 0.5f;           // 0..1
    float level = 0.75f;          // 0..1
    float tone = 0.5f;            // 0..1, the third knob
    float cutoff = 20000.0f;      // Hz
    float resonance = 0.1f;       // 0..1
    float drive = 0.2f;           // 0..1
    float pan = 0.0f;             // -1 left .. +1 right
    float pitchLfo = 0.2f;        // 0..1
    float filterLfo = 0.2f;       // 0..1
    float lfoRate = 0.4f;         // Hz
    int lfoShape = 0;             // Drift, Sine, Triangle, S&H, Per Hit
    int type = 0;                 // the circuit variant; 0 for sounds without one
    bool useSample = false;
    float sampleDecay = 1.0f;     // 0..1
    float sampleStart = 0.0f;     // 0..1
    float echoSend = 0.0f;        // 0..1
    float spaceSend = 0.0f;       // 0..1
    float pitchEnv = 0.0f;        // semitones, signed
    float pitchEnvTime = 0.06f;   // seconds
    float attack = 0.0f;          // seconds
    bool reverse = false;
    float stepTune = 0.0f;        // semitones, set per hit from the step
    float layer = 0.0f;           // 0..1, read by the processor only
};
} // namespace zb
