// libFuzzer entry point for the files other people hand the program: kit files (a preset of the
// "Presets" folder, and "kit.zbkit" inside a sample-kit folder) and the favourites list. Besides
// surviving any input it checks what must hold for every file: a preset that does not load changes
// nothing, one that loads leaves every parameter finite and in range and saves to a file that loads
// back to the same sound, and a favourites list written out reads back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <unistd.h>

#include "engine/plugin/ZumbrelProcessor.h"
#include "storage/Favorites.h"
#include "storage/Folders.h"
#include "storage/Presets.h"

#include <juce_events/juce_events.h>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

// Scratch folders for the whole run, with one small sample that fuzzed paths can reach
// ("Kit/BD.wav" inside "Kits"), and a sample-kit folder whose kit file is the input.
struct Scratch
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("zumbrel-kit-fuzz-" + juce::String ((int) getpid()));
    juce::File kitFolder = root.getChildFile ("user/Kits/Kit");
    juce::File presetFile = root.getChildFile ("user/Presets/Fuzz.zbkit");

    Scratch()
    {
        root.deleteRecursively();
        kitFolder.createDirectory();
        presetFile.getParentDirectory().createDirectory();
        zb::redirectFoldersForTesting (root.getChildFile ("data"), root.getChildFile ("user"), root.getChildFile ("factory"));

        juce::AudioBuffer<float> audio (1, 256);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, (i % 8) < 4 ? 0.5f : -0.5f);
        juce::WavAudioFormat wav;
        auto stream = std::make_unique<juce::FileOutputStream> (kitFolder.getChildFile ("BD.wav"));
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
        check (writer != nullptr);
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
};

Scratch& scratch()
{
    static Scratch* s = [] {
        juce::initialiseJuce_GUI();
        auto* made = new Scratch();
        std::atexit ([] { scratch().root.deleteRecursively(); });
        return made;
    }();
    return *s;
}

// Made once and never destroyed: tearing the framework down from static destructors at exit would
// crash, and a fuzzer has no main of its own to do it in.
ZumbrelProcessor& processor()
{
    static ZumbrelProcessor* instance = new ZumbrelProcessor();
    return *instance;
}

std::vector<float> parameterValues (ZumbrelProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

void checkParametersInRange (ZumbrelProcessor& p)
{
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const float v = p.parameters.getRawParameterValue (ranged->paramID)->load();
            const auto& range = ranged->getNormalisableRange();
            check (std::isfinite (v) && v >= range.start && v <= range.end);
        }
}

void checkDescription (const zb::PresetInfo& info)
{
    for (const auto& sound : info.sounds)
        check (sound.name.isNotEmpty() && sound.name.length() <= 24);
    check (info.effects.size() <= 4);
}

bool writeInput (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    return file.replaceWithData (data, size);
}

void fuzzPresetFile (const std::uint8_t* data, std::size_t size)
{
    auto& s = scratch();
    auto& p = processor();
    if (! writeInput (s.presetFile, data, size))
        return;

    const zb::PresetEntry entry { "user:Fuzz.zbkit", "Fuzz", "MY PRESETS", s.presetFile, {} };
    checkDescription (zb::describePreset (entry));

    p.setCurrentPreset ("factory:Tape Jack", "Tape Jack", "SYNTH KITS");
    const auto before = parameterValues (p);
    if (! p.loadPreset (entry))
    {
        check (parameterValues (p) == before);
        check (p.getPresetKey() == "factory:Tape Jack");
        return;
    }
    check (p.getPresetKey() == "user:Fuzz.zbkit");
    checkParametersInRange (p);

    // Whatever loaded saves to a file that loads back to the same sound.
    const auto loaded = parameterValues (p);
    check (p.savePreset ("Round Trip"));
    const auto saved = s.presetFile.getSiblingFile ("Round Trip.zbkit");
    check (p.loadPreset ({ "user:Round Trip.zbkit", "Round Trip", "MY PRESETS", saved, {} }));
    const auto again = parameterValues (p);
    for (size_t i = 0; i < loaded.size(); ++i)
        check (std::abs (again[i] - loaded[i]) < 1.0e-5f);
}

void fuzzKitFolderFile (const std::uint8_t* data, std::size_t size)
{
    auto& s = scratch();
    auto& p = processor();
    if (! writeInput (s.kitFolder.getChildFile ("kit.zbkit"), data, size))
        return;

    // The folder's own sample loads whatever its kit file holds.
    check (p.loadSampleKit (s.kitFolder) == 1);
    check (p.samples().table()[zb::BD][0] != nullptr);
    checkParametersInRange (p);

    const zb::PresetEntry entry { "kit:Kit", "Kit", "SAMPLE KITS", s.kitFolder, "MY KITS" };
    checkDescription (zb::describePreset (entry));

    bool listed = false;
    for (const auto& e : zb::listPresets())
        listed = listed || e.key == "kit:Kit";
    check (listed);
}

void fuzzFavorites (const std::uint8_t* data, std::size_t size)
{
    if (! writeInput (zb::favoritesFile(), data, size))
        return;

    const auto keys = zb::readFavorites();
    for (int i = 0; i < keys.size(); ++i)
        check (keys.indexOf (keys[i]) == i);

    zb::writeFavorites (keys);
    check (zb::readFavorites() == keys);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 18)
        return 0;  // kit files are far smaller; keeps each run quick

    fuzzPresetFile (data, size);
    fuzzKitFolderFile (data, size);
    fuzzFavorites (data, size);
    return 0;
}
