// Timings of the engine: the audio block and the message-thread work. Run from the build folder:
// bench/bench. Prints one line per measurement: the median of several runs and the target it should
// meet; the audio block also as a real-time factor with the share of each stage.

#include "AudioJobs.h"
#include "BenchTiming.h"
#include "engine/HeadlessMachine.h"
#include "engine/OfflineRender.h"
#include "engine/ParameterTable.h"
#include "groove/GeneratorSettings.h"
#include "groove/GrooveGenerator.h"
#include "engine/effects/CrushEffect.h"
#include "engine/effects/DriveEffect.h"
#include "engine/effects/EchoEffect.h"
#include "engine/effects/PumpEffect.h"
#include "engine/effects/SpaceEffect.h"
#include "engine/core/VoiceTypes.h"
#include "storage/Folders.h"
#include "storage/Presets.h"

#include <juce_events/juce_events.h>
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

namespace
{
using zbbench::medianMicros;
using zbbench::report;
using zbbench::threadSecondsNow;
// Sixteen busy patterns, a chain and every parameter away from its default: a full state.
void fillInstance (zb::HeadlessMachine& instance)
{
    auto& processor = instance.machine().patterns();
    auto settings = processor.generatorSettings();
    settings.bars = 2;
    for (int slot = 0; slot < zb::numSlots; ++slot)
    {
        auto pattern = zb::generate (settings, {}, 1000u + (unsigned) slot);
        for (auto& lane : pattern.lanes)
            for (int s = 0; s < zb::maxSteps; s += 3)
                lane.steps[(size_t) s] = { 50, 6, -20, 5, -30 };
        processor.setSlot (slot, pattern, false);
    }
    zb::PatternStore::ChainEntries chain {};
    for (int i = 0; i < zb::maxChainLength; ++i)
        chain[(size_t) i] = i % zb::numSlots;
    processor.setChain (chain, zb::maxChainLength);

    juce::Random random (7);
    for (const auto& row : zb::ParameterTable::get().rows())
        instance.parameters().setValue (row.id, row.fromNormalised (random.nextFloat()));
}
using zbbench::audioRate;
constexpr int audioBlock = 512;

// A signal like the mix that reaches the effects: decaying noise bursts on every beat.
std::vector<float> mixLikeSignal (int numSamples)
{
    std::vector<float> x ((size_t) numSamples);
    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    const int beat = (int) (audioRate * 60.0 / 124.0);
    for (int i = 0; i < numSamples; ++i)
        x[(size_t) i] = noise (random) * std::exp (-(float) (i % beat) / 4000.0f);
    return x;
}

// The cost of one block of each kit effect stage, timed on its own with the default settings and
// a mix-like signal, in microseconds.
struct StageCosts
{
    double pump = 0.0, drive = 0.0, crush = 0.0, echo = 0.0, space = 0.0;
};

StageCosts measureStages()
{
    const int blocks = 400;
    const auto signal = mixLikeSignal (audioBlock * blocks);
    std::vector<float> left ((size_t) audioBlock), right ((size_t) audioBlock), send ((size_t) audioBlock), curve ((size_t) audioBlock);
    auto load = [&] (int b)
    {
        const float* x = signal.data() + (size_t) (b % blocks) * audioBlock;
        std::copy (x, x + audioBlock, left.begin());
        std::copy (x, x + audioBlock, right.begin());
        std::copy (x, x + audioBlock, send.begin());
    };
    // The copies cost the same in every stage's loop; take them off.
    const double copy = medianMicros (7, blocks, [&] (int b) { load (b); }, true);

    StageCosts c;
    zb::PumpEffect pump;
    pump.prepare (audioRate);
    pump.setAmount (50.0f);
    pump.setTime (2);
    pump.setTempo (124.0);
    const int kicks[] = { 0 };
    c.pump = medianMicros (7, blocks, [&] (int b)
    {
        load (b);
        pump.process (curve.data(), audioBlock, kicks, b % 45 == 0 ? 1 : 0);
        juce::FloatVectorOperations::multiply (left.data(), curve.data(), audioBlock);
        juce::FloatVectorOperations::multiply (right.data(), curve.data(), audioBlock);
    }, true) - copy;

    zb::DriveEffect drive;
    drive.prepare (audioRate, audioBlock);
    drive.setOn (true);
    drive.setAmount (35.0f);
    drive.setTone (50.0f);
    c.drive = medianMicros (7, blocks, [&] (int b) { load (b); drive.process (left.data(), right.data(), audioBlock); }, true) - copy;

    zb::CrushEffect crush;
    crush.prepare (audioRate);
    crush.setBits (8.0f);
    crush.setRate (12000.0f);
    crush.setMix (50.0f);
    c.crush = medianMicros (7, blocks, [&] (int b) { load (b); crush.process (left.data(), right.data(), audioBlock); }, true) - copy;

    zb::EchoEffect echo;
    echo.prepare (audioRate);
    echo.setTime (3);
    echo.setFeedback (40.0f);
    echo.setAmount (30.0f);
    echo.setTempo (124.0);
    c.echo = medianMicros (7, blocks, [&] (int b) { load (b); echo.process (send.data(), left.data(), right.data(), audioBlock); }, true) - copy;

    zb::SpaceEffect space;
    space.prepare (audioRate, audioBlock);
    space.setAmount (30.0f);
    space.setSize (50.0f);
    space.setTone (50.0f);
    c.space = medianMicros (7, blocks, [&] (int b) { load (b); space.process (send.data(), left.data(), right.data(), audioBlock); }, true) - copy;
    return c;
}

// The editor's figures come from a program of their own (bench-editor), which links the plug-in's
// code; this one links the engine library alone. Run it when it was built beside this one.
void reportEditorWhenBuilt()
{
    const auto editorBench = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("bench-editor");
    if (! editorBench.existsAsFile())
    {
        std::printf ("(editor figures: build bench-editor)\n");
        return;
    }
    std::fflush (stdout);
    juce::ChildProcess child;
    if (child.start (editorBench.getFullPathName()))
        std::printf ("%s", child.readAllProcessOutput().toRawUTF8());
}

// Median cost of one block of the job, in microseconds of this thread's processor time, over runs
// of ten seconds of audio each.
double blockMicros (zbbench::Job job, int blockSize)
{
    zbbench::AudioJob running (job, blockSize);
    const int blocksPerRun = (int) (10.0 * audioRate / blockSize);
    return medianMicros (7, blocksPerRun, [&] (int) { running.run(); }, true);
}

// Median wall time of one block when everything it touches has left the caches, as in a host that
// runs other plug-ins and programs between its audio callbacks: before each block the benchmark
// writes over `evictMegabytes` of memory of its own, and that is not timed. The buffer is kept, as
// in the LV2 wrapper, so what is measured is the machine's own state.
double coldBlockMicros (zbbench::Job job, int blockSize, int evictMegabytes, int blocks)
{
    zbbench::AudioJob running (job, blockSize, true);
    std::vector<char> other ((size_t) std::max (1, evictMegabytes) << 20);
    std::vector<double> times;
    for (int i = 0; i < blocks; ++i)
    {
        for (size_t k = 0; k < other.size(); k += 64)
            other[k] = (char) (other[k] + 1);
        const auto start = std::chrono::steady_clock::now();
        running.run();
        times.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
    }
    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}

void reportRealTime (const char* what, double micros, int blockSize, double targetFactor)
{
    const double factor = blockSize / audioRate * 1.0e6 / micros;
    report (what, micros, blockSize / audioRate * 1.0e6 / targetFactor);
    std::printf ("  %-42s %10.1f x    (target > %g x)%s\n", "real-time factor, one core", factor, targetFactor,
                 factor > targetFactor ? "" : "   UNDER TARGET");
}

void reportAudioBlock()
{
    using zbbench::Job;
    const double block = blockMicros (Job::groove, audioBlock);
    reportRealTime ("processBlock (48 kHz, 512, groove, all fx, cpu)", block, audioBlock, 100.0);

    const auto stages = measureStages();
    const double effects = stages.pump + stages.drive + stages.crush + stages.echo + stages.space;
    auto share = [&] (const char* what, double micros)
    {
        std::printf ("  %-42s %10.3f us  %5.1f %% of the block\n", what, micros, 100.0 * micros / block);
    };
    share ("voices, sequencer and mixing (the rest)", block - effects);
    share ("pump", stages.pump);
    share ("drive (2x oversampled)", stages.drive);
    share ("crush", stages.crush);
    share ("echo", stages.echo);
    share ("space", stages.space);

    // Small blocks: the same work in more calls, so what each call costs on its own shows.
    reportRealTime ("processBlock (48 kHz, 64, groove, all fx, cpu)", blockMicros (Job::groove, 64), 64, 100.0);
    reportRealTime ("processBlock (48 kHz, 32, groove, all fx, cpu)", blockMicros (Job::groove, 32), 32, 100.0);

    // A plug-in host's jobs: nothing playing, and the MIDI loop of all eleven sounds.
    report ("processBlock (48 kHz, 512, idle, cpu)", blockMicros (Job::idle, audioBlock), 15.0);
    report ("processBlock (48 kHz, 512, idle, cold cache)", coldBlockMicros (Job::idle, audioBlock, 64, 301), 15.0);
    reportRealTime ("processBlock (48 kHz, 512, MIDI loop, cpu)", blockMicros (Job::midi, audioBlock), audioBlock, 100.0);
    reportRealTime ("processBlock (48 kHz, 64, MIDI loop, cpu)", blockMicros (Job::midi, 64), 64, 100.0);
}

// Runs one audio job untimed, for a profiler: bench --job groove|idle|midi [--block N] [--blocks N].
// With --cold [--evict MB] it times each block from a cold cache instead (see coldBlockMicros).
int runJob (const juce::StringArray& args)
{
    auto value = [&] (const char* name, int fallback)
    {
        const int i = args.indexOf (name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1].getIntValue() : fallback;
    };
    const auto name = args[args.indexOf ("--job") + 1];
    const auto job = name == "idle" ? zbbench::Job::idle : name == "midi" ? zbbench::Job::midi : zbbench::Job::groove;
    const int blockSize = std::max (1, value ("--block", audioBlock));
    const int blocks = std::max (0, value ("--blocks", 1000));
    if (args.contains ("--cold"))
    {
        const double micros = coldBlockMicros (job, blockSize, value ("--evict", 64), std::max (1, blocks));
        std::printf ("%s, from a cold cache: median %.2f us\n", zbbench::jobName (job), micros);
        return 0;
    }
    zbbench::AudioJob running (job, blockSize);
    for (int i = 0; i < blocks; ++i)
        running.run();
    std::printf ("%s: %d blocks of %d samples\n", zbbench::jobName (job), blocks, blockSize);
    return 0;
}
// A short stereo hit, as sample packs ship them.
void writeHit (const juce::File& file, double seconds)
{
    const double rate = 44100.0;
    const int frames = (int) (seconds * rate);
    juce::AudioBuffer<float> audio (2, frames);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, (float) (0.8 * std::exp (-i / (0.1 * rate)) * std::sin (0.05 * i * (c + 1))));

    juce::WavAudioFormat wav;
    file.getParentDirectory().createDirectory();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
    if (writer == nullptr)
        return;
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, frames);
}

// Kit loading and the preset list, on folders made here: a kit of 33 files (three per sound: the
// three TYPE slots of the sounds that have them, three takes of one slot for the others) and a
// disk with 100 kit folders and 100 preset files.
void reportKits()
{
    juce::TemporaryFile temporary ("zumbrel-bench");
    const auto root = temporary.getFile();
    zb::redirectFoldersForTesting (root.getChildFile ("data"), root.getChildFile ("user"), root.getChildFile ("factory"));

    const auto kit = root.getChildFile ("Big Kit");
    static const char* const slotWords[] { "Tom", "Conga", "Bongo" };
    static const char* const rimWords[] { "Rim", "Clave", "Cowbell" };
    static const char* const cymbalWords[] { "Crash", "Shaker", "Tamb" };
    for (int sound = 0; sound < zb::numSounds; ++sound)
        for (int n = 0; n < 3; ++n)
        {
            const juce::String code = zb::infos[(size_t) sound].code;
            juce::String name = code + " " + juce::String (n + 1);
            if (sound == zb::RS)
                name = code + " " + rimWords[n];
            else if (sound == zb::CY)
                name = code + " " + cymbalWords[n];
            else if (zb::hasVoiceType (sound))
                name = code + " " + slotWords[n];
            writeHit (kit.getChildFile (name + ".wav"), sound == zb::RD || sound == zb::CY ? 1.5 : 0.4);
        }

    zb::HeadlessMachine instance;
    auto& presets = instance.machine().presets();
    int loaded = 0;
    report ("loadSampleKit (33 files, 24-bit stereo)", medianMicros (7, 1, [&] (int) { loaded = presets.loadSampleKit (kit); }), 300000.0);
    std::printf ("  samples loaded: %d of 33 files\n", loaded);

    const auto kits = root.getChildFile ("user/Kits");
    for (int k = 0; k < 100; ++k)
    {
        const auto folder = (k < 80 ? kits : root.getChildFile ("factory")).getChildFile ("Kit " + juce::String (k));
        folder.createDirectory();
        for (int sound = 0; sound < zb::numSounds; ++sound)
            folder.getChildFile (juce::String (zb::infos[(size_t) sound].name) + ".wav").replaceWithText ("");
        if (k % 2 == 0)
            folder.getChildFile ("kit.zbkit").replaceWithText ("<ZUMBRELKIT pack=\"Pack " + juce::String (k % 7) + "\"/>");
    }
    presets.savePreset ("Preset 0");
    const auto saved = root.getChildFile ("user/Presets/Preset 0.zbkit");
    for (int n = 1; n < 100; ++n)
        saved.copyFileTo (saved.getSiblingFile ("Preset " + juce::String (n) + ".zbkit"));

    size_t entries = 0;
    report ("listPresets (100 kit folders, 100 presets)", medianMicros (9, 1, [&] (int) { entries = zb::listPresets().size(); }), 50000.0);
    std::printf ("  entries listed: %zu\n", entries);

    zb::redirectFoldersForTesting ({}, {}, {});
    root.deleteRecursively();
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    if (args.contains ("--job"))
        return runJob (args);

    reportAudioBlock();
    if (args.contains ("--audio"))
        return 0;
    reportEditorWhenBuilt();
    reportKits();

    report ("machine construction (no plug-in)", medianMicros (7, 1, [] (int) { zb::HeadlessMachine m; }), 20000.0);

    {
        // The drag-out of one sound: copy, render and the whole-file WAV write, all on this thread;
        // its processor time, as the audio block's, so other programs on the machine do not count.
        zb::HeadlessMachine live;
        live.machine().prepare (audioRate, audioBlock);
        live.parameters().tree().setProperty ("exportBars", 4, nullptr);
        juce::File written;
        report ("writeAudioFile (snare, 4 bars, 48 kHz, cpu)",
                medianMicros (5, 1, [&] (int) { written = live.machine().exporter().writeAudioFile (zb::SD); }, true), 500000.0);
        written.deleteFile();
    }

    zb::HeadlessMachine full;
    fillInstance (full);
    auto& processor = full.machine();
    juce::MemoryBlock state;
    processor.saveState (state);
    std::printf ("full state: %zu bytes\n", state.getSize());

    report ("save state (16 full patterns)", medianMicros (9, 5, [&] (int)
    {
        juce::MemoryBlock block;
        processor.saveState (block);
    }), 5000.0);

    zb::HeadlessMachine other;
    report ("load state (16 full patterns)", medianMicros (9, 5, [&] (int)
    {
        other.machine().loadState (state.getData(), state.getSize());
    }), 5000.0);

    auto settings = processor.patterns().generatorSettings();
    settings.bars = 2;
    settings.poly = true;
    const zb::Pattern empty;
    report ("generate (2 bars, poly)", medianMicros (9, 200, [&] (int i)
    {
        auto result = zb::generate (settings, empty, (unsigned) i * 2654435761u);
        juce::ignoreUnused (result);
    }), 50.0);

    const auto source = zb::generate (settings, empty, 99u);
    report ("mutate (generated pattern)", medianMicros (9, 200, [&] (int i)
    {
        auto result = zb::mutate (source, settings, (unsigned) i * 2654435761u);
        juce::ignoreUnused (result);
    }), 50.0);

    zb::Pattern own = source;
    own.feel = -1;
    report ("mutate (pattern of one's own)", medianMicros (9, 200, [&] (int i)
    {
        auto result = zb::mutate (own, settings, (unsigned) i * 2654435761u);
        juce::ignoreUnused (result);
    }), 50.0);
    return 0;
}
