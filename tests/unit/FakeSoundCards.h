#pragma once

// A stand-in for the machine behind the sound cards: the real parameter layout in a parameter state
// of its own, a sample table the test fills, and a record of what the cards asked for. It keeps the
// machine's rules the cards rely on (a new sample switches the sound to SAMPLE at full length from
// its start; the last sample out switches it back) and nothing else.

#include "FakeProcessor.h"

#include "engine/ParameterTable.h"
#include "engine/VoiceParamsReading.h"
#include "engine/core/VoiceTypes.h"
#include "engine/plugin/PluginParameters.h"
#include "widgets/SoundCardModel.h"

#include <array>
#include <vector>

namespace fake
{
class SoundCards : public SoundCardModel
{
public:
    ParameterOwner owner;
    std::array<std::array<zb::SamplePtr, 3>, zb::numSounds> table {};
    std::vector<int> auditions;
    struct Load
    {
        int sound;
        juce::File file;
        int slot;
    };
    std::vector<Load> loads;
    bool filesLoad = true;   // false: every file is refused as unreadable

    float value (int sound, const juce::String& suffix) const
    {
        const auto* raw = owner.state.getRawParameterValue (parameterId (sound, suffix));
        return raw != nullptr ? raw->load() : 0.0f;
    }

    void set (int sound, const juce::String& suffix, float v)
    {
        if (auto* p = owner.state.getParameter (parameterId (sound, suffix)))
            p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    // A sample of `frames` frames made by value(i), as if decoded from `path`.
    static zb::SamplePtr makeSample (int frames, double rate, const juce::String& path, const std::function<float (int)>& value)
    {
        zb::SamplePtr sample (new zb::SampleData());
        sample->audio.setSize (1, frames);
        for (int i = 0; i < frames; ++i)
            sample->audio.setSample (0, i, value (i));
        sample->sampleRate = rate;
        sample->path = path;
        return sample;
    }

    juce::AudioProcessorValueTreeState& parameterState() override { return owner.state; }
    juce::String parameterId (int sound, const juce::String& suffix) const override { return zb::voiceParameterId (sound, suffix); }

    zb::VoiceParams voiceParams (int sound) const override
    {
        return zb::voiceParamsFrom ([&] (zb::ids::VoiceParam p) { return value (sound, zb::ParameterTable::get().voiceSuffix (p)); });
    }

    float dynamics() const override { return 0.7f; }
    juce::String soundName (int sound) const override { return zb::info (sound).name; }
    int currentType (int sound) const override { return juce::jlimit (0, 2, juce::roundToInt (value (sound, "type"))); }
    zb::SamplePtr sample (int sound, int slot) const override { return table[(size_t) sound][(size_t) slot]; }

    bool loadSample (int sound, const juce::File& file, int slot) override
    {
        loads.push_back ({ sound, file, slot });
        if (! filesLoad || ! file.existsAsFile())
            return false;
        const int target = slot < 0 ? currentType (sound) : slot;
        table[(size_t) sound][(size_t) target] = makeSample (4800, 48000.0, file.getFullPathName(),
                                                             [] (int i) { return 0.5f * std::sin (0.05f * (float) i); });
        set (sound, "source", 1.0f);
        set (sound, "sdecay", 100.0f);
        set (sound, "sstart", 0.0f);
        return true;
    }

    void setType (int sound, int type) override
    {
        if (zb::hasVoiceType (sound))
            set (sound, "type", (float) juce::jlimit (0, 2, type));
    }

    void removeSample (int sound) override
    {
        table[(size_t) sound][(size_t) currentType (sound)] = nullptr;
        const auto& slots = table[(size_t) sound];
        if (std::all_of (slots.begin(), slots.end(), [] (const zb::SamplePtr& s) { return s == nullptr; }))
            set (sound, "source", 0.0f);
    }

    void audition (int sound) override { auditions.push_back (sound); }
};
} // namespace fake
