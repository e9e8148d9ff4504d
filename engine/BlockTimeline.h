#pragma once

#include <array>

// Where the host's musical position runs within one audio block. Most blocks are one straight
// stretch; a host that loops comes round from its loop end to its loop start, inside a block or
// exactly at its end. Each stretch (a window) owns the steps whose nominal times round to one of
// its samples, so a step sounds at the sample nearest its time, and two blocks or windows that meet
// never both take a step: sample k owns the positions within half a sample of its own.
// Plain values and arithmetic, no allocation: the audio thread plans every block with it.
namespace zb
{
// What the sequencer knows about a block before it walks its steps.
struct BlockTiming
{
    int numSamples = 0;
    double start = 0.0;            // quarter notes at the block's first sample
    double end = 0.0;              // start + numSamples * beatsPerSample
    double beatsPerSample = 0.0;
    double tempo = 120.0;
    bool playing = false;
    bool looping = false;          // the host comes round from loopEnd to loopStart
    double loopStart = 0.0, loopEnd = 0.0;
    bool hasMusicEnd = false;      // nothing plays from musicEnd on (an offline render's last bar)
    double musicEnd = 0.0;
};

struct TimelineWindow
{
    int firstSample = 0, endSample = 0;  // the block's samples [first, end)
    double origin = 0.0;                 // sample k of the block sits at origin + k * beatsPerSample
    double from = 0.0, to = 0.0;         // the steps it plays: nominal times in [from, to)
    bool startsAtLoopStart = false;      // the host came round to its loop's start at firstSample

    // Whether the host's loop comes round after this window, in this block or a later one: the
    // steps of the pass end at passEnd, and the next pass's steps begin at nextFrom, a position
    // seen from nextOrigin (the same samples as origin, counted from the loop's start).
    bool comesRound = false;
    double passEnd = 0.0;
    double nextOrigin = 0.0;
    double nextFrom = 0.0;

    // The sample nearest a position in this window's terms.
    int sampleOf (double position, double beatsPerSample) const noexcept;
};

struct BlockTimeline
{
    static constexpr int maxWindows = 8;  // a loop shorter than a block comes round a few times at most

    std::array<TimelineWindow, maxWindows> windows {};
    int count = 0;
    double continuesAt = 0.0;   // the position the next block starts at when it follows on
    double takenTo = 0.0;       // the steps before this position have been taken
    bool endsAtLoopEnd = false; // the host comes round to its loop start with the next block
    double linearEnd = 0.0;     // the position after the last sample, seen from the last window
};

// Plans a block whose first window takes steps from `takeFrom` on (where the previous block left
// off, or half a sample before the block's start after a jump).
BlockTimeline planBlock (const BlockTiming& timing, double takeFrom) noexcept;
} // namespace zb
