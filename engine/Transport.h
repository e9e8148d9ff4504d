#pragma once

// What the host says about the musical position in one block, as plain values: the plug-in adapter
// fills it from the framework's play head, the offline render from its own clock.
namespace zb
{
struct Transport
{
    bool hasPosition = false;     // false: the host said nothing in this block
    double bpm = 0.0;             // 0 when the host gives no tempo
    bool hasPpq = false;
    double ppq = 0.0;             // quarter notes
    bool isPlaying = false;
    bool hasTime = false;
    double timeInSeconds = 0.0;
    bool isLooping = false;
    double loopStartPpq = 0.0, loopEndPpq = 0.0;

    // The host hands over a position only in blocks in which it sent one (the LV2 wrapper): a block
    // without one carries on from where the last ended, at the last tempo.
    bool carriesOnWithoutPosition = false;

    // An offline render's music stops here: nothing after it is played early before it.
    bool hasMusicEnd = false;
    double musicEnd = 0.0;
};
} // namespace zb
