/*
 * Checks the plug-in's parameter set as host and engine see it: the 318 parameters in host order,
 * their names, display texts, defaults, ranges and skews, the output buses, the IDs voiceParameter
 * forms and the values readVoiceParams converts. param and textAt look a parameter up by ID and
 * format a plain value as its text. The last tests check that parameterSpecsOf reads ranges and
 * defaults from the framework's parameter objects, and that ParameterTable and OwnedParameters
 * agree with them bit for bit.
 */
#include <gtest/gtest.h>
#include "engine/OwnedParameters.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "engine/core/VoiceTypes.h"

namespace
{
juce::RangedAudioParameter& param (ZumbrelProcessor& p, const juce::String& id)
{
    // A missing ID throws with the ID in its message, so the test fails naming it instead of
    // dereferencing null.
    auto* parameter = p.parameters.getParameter (id);
    if (parameter == nullptr)
        throw std::runtime_error (("missing parameter " + id).toStdString());
    return *parameter;
}

juce::String textAt (ZumbrelProcessor& p, const juce::String& id, float unitValue)
{
    auto& parameter = param (p, id);
    // getText works on the normalised value, so the plain value is converted first; 64 is the
    // longest text allowed.
    return parameter.getText (parameter.convertTo0to1 (unitValue), 64);
}
} // namespace

TEST (ParameterLayout, HasEveryParameterInHostOrder)
{
    ZumbrelProcessor p;
    const auto& all = p.getParameters();
    // 280 per-sound parameters followed by 38 globals.
    ASSERT_EQ (all.size(), 318);

    // Per-sound parameters come first, in sound order, the TYPE only for the five switchable sounds.
    int index = 0;
    for (int v = 0; v < zb::numSounds; ++v)
        for (const auto* suffix : { "tune", "decay", "level", "tone", "cutoff", "reso", "drive", "pan", "plfo", "flfo", "lforate", "lfoshape", "mute", "solo", "source", "sdecay", "sstart", "type", "echo", "space", "pitchenv", "pitchtime", "attack", "reverse", "layer", "out" })
        {
            // 26 suffixes, with TYPE skipped for sounds without a voice type: 280 = 25 × 11 sounds
            // + 5 TYPEs.
            if (juce::String (suffix) == "type" && ! zb::hasVoiceType (v))
                continue;
            // index runs on across sounds, so this fixes the order of sounds as well as of
            // suffixes.
            auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (all[index++]);
            ASSERT_NE (withId, nullptr);
            EXPECT_EQ (withId->paramID, ZumbrelProcessor::voiceParameter (v, suffix));
        }
    EXPECT_EQ (index, 280);

    const juce::StringArray globals { "swing", "human_vel", "human_time", "dynamics", "char_model", "char_drive", "char_punch",
                                      "char_warmth", "char_mix", "master_output", "gen_style", "gen_density", "gen_variation",
                                      "gen_bars", "gen_poly", "tempo", "pattern", "fill", "break", "midi_out", "fx_drive_on",
                                      "fx_drive_amount", "fx_drive_tone", "fx_crush_on", "fx_crush_bits", "fx_crush_rate",
                                      "fx_crush_mix", "fx_echo_on", "fx_echo_time", "fx_echo_feedback", "fx_echo_amount",
                                      "fx_space_on", "fx_space_size", "fx_space_tone", "fx_space_amount", "fx_pump_on",
                                      "fx_pump_amount", "fx_pump_time" };
    for (const auto& id : globals)
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (all[index++])->paramID, id);

    // The kick has no TYPE parameter, and display names need not follow the suffix, as bd_tone
    // shows.
    EXPECT_EQ (p.parameters.getParameter ("bd_type"), nullptr);
    EXPECT_EQ (param (p, "bd_tone").getName (64), "BD ATTACK");
    EXPECT_EQ (param (p, "sd_decay").getName (64), "SD Decay");
    EXPECT_EQ (param (p, "cy_type").getName (64), "CY Type");
    EXPECT_EQ (param (p, "human_vel").getName (64), "Human Velocity");
}

TEST (ParameterLayout, DefaultsAndTexts)
{
    ZumbrelProcessor p;
    struct Case { const char* id; float value; const char* text; };
    // Frequencies show one decimal in kHz at 9000 and 16000 but whole Hz at 440; pan shows side
    // and amount, or C at zero; tune and output carry a + only above zero; choices show their
    // names.
    const Case cases[] = {
        { "sd_decay", 45.0f, "45 %" },      { "bd_cutoff", 9000.0f, "9.0 kHz" }, { "bd_cutoff", 440.0f, "440 Hz" },
        { "bd_lforate", 0.23f, "0.23 Hz" }, { "bd_lforate", 2.5f, "2.5 Hz" },    { "swing", 56.0f, "56.0 %" },
        { "master_output", 0.0f, "0.0 dB" }, { "master_output", 1.5f, "+1.5 dB" }, { "master_output", -6.0f, "-6.0 dB" },
        { "fx_crush_rate", 16000.0f, "16.0 kHz" }, { "lt_pan", -25.0f, "25 L" }, { "lt_pan", 0.0f, "C" },
        { "lt_pan", 40.0f, "40 R" },        { "bd_tune", 3.0f, "+3.0 st" },      { "bd_tune", -1.5f, "-1.5 st" },
        { "bd_tune", 0.0f, "0.0 st" },      { "bd_pitchtime", 60.0f, "60 ms" },  { "fx_crush_bits", 10.0f, "10.0 bit" },
        { "bd_lfoshape", 3.0f, "S&H" },     { "rs_type", 2.0f, "COWBELL" },      { "midi_out", 2.0f, "MIDI ONLY" },
        { "fx_echo_time", 3.0f, "3/16" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textAt (p, c.id, c.value), juce::String (c.text)) << c.id << " " << c.value;

    struct Default { const char* id; float value; };
    const Default defaults[] = {
        { "bd_level", 80.0f }, { "rd_level", 30.0f }, { "cy_decay", 55.0f }, { "ch_cutoff", 16000.0f }, { "oh_lforate", 0.39f },
        { "sd_echo", 25.0f }, { "rs_echo", 60.0f }, { "rd_space", 8.0f }, { "bd_reso", 10.0f }, { "bd_plfo", 18.0f },
        { "bd_flfo", 22.0f }, { "bd_sdecay", 100.0f }, { "bd_pitchtime", 60.0f }, { "swing", 56.0f }, { "tempo", 124.0f },
        { "pattern", 1.0f }, { "fx_drive_on", 1.0f }, { "fx_crush_on", 0.0f }, { "fx_echo_on", 0.0f }, { "fx_space_on", 0.0f },
        { "fx_pump_on", 0.0f }, { "fx_echo_time", 3.0f }, { "fx_pump_time", 2.0f }, { "char_model", 1.0f }, { "gen_density", 55.0f },
    };
    // The tolerance is 1e-4 of the value, but never below 1e-4.
    for (const auto& d : defaults)
        EXPECT_NEAR (p.parameters.getRawParameterValue (d.id)->load(), d.value, 1e-4f * std::max (1.0f, d.value)) << d.id;
}

TEST (ParameterLayout, RangesAndSkews)
{
    ZumbrelProcessor p;
    auto& cutoff = param (p, "bd_cutoff");
    // The control's midpoint maps to sqrt (60 × 20000) ≈ 1095 Hz rather than to a linear midpoint.
    EXPECT_NEAR (cutoff.convertFrom0to1 (0.5f), std::sqrt (60.0f * 20000.0f), 1.0f);
    EXPECT_NEAR (param (p, "bd_attack").convertFrom0to1 (0.5f), 12.0f, 0.1f);
    EXPECT_NEAR (param (p, "bd_pitchtime").convertFrom0to1 (0.5f), 50.0f, 0.5f);
    EXPECT_FLOAT_EQ (param (p, "fx_echo_feedback").convertFrom0to1 (1.0f), 95.0f);
    // Echo feedback tops out at 95 and the pattern number at 16.
    EXPECT_FLOAT_EQ (param (p, "pattern").convertFrom0to1 (1.0f), 16.0f);

    // Typed text reads back in the parameter's units.
    EXPECT_NEAR (param (p, "lt_pan").convertFrom0to1 (param (p, "lt_pan").getValueForText ("25 L")), -25.0f, 1e-3f);
    // getValueForText returns a normalised value, so it is converted back to plain units before
    // comparing; text in kHz must read as 9000 Hz.
    EXPECT_NEAR (param (p, "bd_cutoff").convertFrom0to1 (param (p, "bd_cutoff").getValueForText ("9.0 kHz")), 9000.0f, 1.0f);
}

TEST (ProcessorCore, BusesAndFrameworkAnswers)
{
    ZumbrelProcessor p;
    EXPECT_EQ (p.getName(), "Zumbrel");
    // Twelve output buses, the main Output then one per sound as bus 7 and outputName (6) both
    // show Hand Clap; 24 channels make two per bus, and there are no inputs.
    EXPECT_EQ (p.getBusCount (false), 12);
    EXPECT_EQ (p.getBusCount (true), 0);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 7)->getName(), "Hand Clap");
    EXPECT_EQ (p.getBus (false, 11)->getName(), "Ride");
    EXPECT_EQ (p.getTotalNumOutputChannels(), 24);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 4.0);
    EXPECT_EQ (p.getNumPrograms(), 1);

    auto layout = p.getBusesLayout();
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout));
    // Bus 3 may be stereo or disabled but not mono, and adding an input bus is refused.
    layout.outputBuses.getReference (3) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout));
    layout = p.getBusesLayout();
    layout.outputBuses.getReference (3) = juce::AudioChannelSet::disabled();
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout));
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout));
}

TEST (ProcessorCore, NamesAndReadVoiceParams)
{
    EXPECT_EQ (ZumbrelProcessor::voiceParameter (1, "decay"), "sd_decay");
    // Sound indices are clamped: 99 names the last sound, rd, and -3 the first, bd.
    EXPECT_EQ (ZumbrelProcessor::voiceParameter (99, "tune"), "rd_tune");
    EXPECT_EQ (ZumbrelProcessor::voiceParameter (-3, "tune"), "bd_tune");
    EXPECT_EQ (ZumbrelProcessor::outputName (6), "Hand Clap");
    EXPECT_EQ (ZumbrelProcessor::outputName (4), "Hi Tom");

    ZumbrelProcessor p;
    p.setParameterValue ("mt_pitchtime", 120.0f);
    p.setParameterValue ("mt_type", 1.0f);
    p.setParameterValue ("mt_pan", -50.0f);
    p.setParameterValue ("mt_source", 1.0f);
    // An unknown ID is ignored without throwing or touching the other values.
    p.setParameterValue ("no_such_parameter", 3.0f);
    const auto mt = p.readVoiceParams (3);
    // readVoiceParams converts to engine units: 120 ms becomes 0.12 s, -50 pan becomes -0.5 and
    // source 1 turns on useSample, while the untouched decay and echo send read 0.45 and 0.35.
    EXPECT_NEAR (mt.pitchEnvTime, 0.12f, 1e-4f);
    EXPECT_EQ (mt.type, 1);
    EXPECT_NEAR (mt.pan, -0.5f, 1e-6f);
    EXPECT_TRUE (mt.useSample);
    EXPECT_NEAR (mt.decay, 0.45f, 1e-6f);
    EXPECT_NEAR (mt.echoSend, 0.35f, 1e-6f);
    EXPECT_EQ (mt.stepTune, 0.0f);

    const auto bd = p.readVoiceParams (0);
    EXPECT_EQ (bd.type, 0); // no TYPE parameter reads as 0
    EXPECT_NEAR (bd.cutoff, 9000.0f, 0.5f);

    p.setOwnOutput (2, true);
    // Sound 2 is lt, so setOwnOutput turns on lt_out.
    EXPECT_EQ (p.parameters.getRawParameterValue ("lt_out")->load(), 1.0f);
}

TEST (ParameterRepair, SpecsComeFromTheParametersOwnRanges)
{
    juce::AudioParameterFloat swing ({ "swing", 1 }, "Swing", { 0.0f, 75.0f }, 10.0f);
    juce::AudioParameterChoice feel ({ "gen_style", 1 }, "Style", { "A", "B", "C" }, 1);
    juce::AudioParameterBool midi ({ "midi_out", 1 }, "MIDI out", true);
    juce::AudioParameterInt steps ({ "steps", 1 }, "Steps", 1, 32, 16);

    juce::Array<juce::AudioProcessorParameter*> parameters;
    parameters.addArray (std::initializer_list<juce::AudioProcessorParameter*> { &swing, &feel, &midi, &steps });
    // Each spec carries the plain range and default: the float keeps its own, the three-way choice
    // spans 0 to 2 with its index as default, the bool 0 to 1, the int its bounds.
    const auto result = zb::parameterSpecsOf (parameters);
    ASSERT_EQ (result.size(), 4u);

    const std::tuple<const char*, float, float, float> expected[] {
        { "swing", 0.0f, 75.0f, 10.0f }, { "gen_style", 0.0f, 2.0f, 1.0f }, { "midi_out", 0.0f, 1.0f, 1.0f }, { "steps", 1.0f, 32.0f, 16.0f }
    };
    for (size_t i = 0; i < result.size(); ++i)
    {
        EXPECT_EQ (result[i].id, std::get<0> (expected[i]));
        EXPECT_FLOAT_EQ (result[i].start, std::get<1> (expected[i]));
        EXPECT_FLOAT_EQ (result[i].end, std::get<2> (expected[i]));
        EXPECT_FLOAT_EQ (result[i].defaultValue, std::get<3> (expected[i]));
    }
}

// The GUI-less parameter store, the repair of loaded states and the audio thread all work from the
// parameter table; the host sees the framework's parameter objects. They must agree to the bit, or
// an offline render would not play like the plug-in.
TEST (ParameterTable, AgreesWithThePluginsParameterObjects)
{
    ZumbrelProcessor p;
    const auto& table = zb::ParameterTable::get();
    const auto fromPlugin = zb::parameterSpecsOf (p.getParameters());
    const auto fromTable = table.specs();
    ASSERT_EQ (fromPlugin.size(), fromTable.size());
    for (size_t i = 0; i < fromTable.size(); ++i)
    {
        EXPECT_EQ (fromTable[i].id, fromPlugin[i].id);
        EXPECT_EQ (fromTable[i].start, fromPlugin[i].start) << fromTable[i].id;
        EXPECT_EQ (fromTable[i].end, fromPlugin[i].end) << fromTable[i].id;
        EXPECT_EQ (fromTable[i].defaultValue, fromPlugin[i].defaultValue) << fromTable[i].id;
    }

    // Every parameter at its default, then set to a table of awkward values, holds the same float.
    zb::OwnedParameters owned;
    // Each row is compared at its default, then at the range ends, the middle, an uneven fraction,
    // 5 below and 1000 above the range and just off the default; both stores must land on the
    // exact same float, so they must clamp and snap alike.
    for (const auto& row : table.rows())
    {
        EXPECT_EQ (owned.value (row.id), p.parameters.getRawParameterValue (row.id)->load()) << row.id << " default";
        const float span = row.range.end - row.range.start;
        for (const float value : { row.range.start, row.range.end, row.range.start + 0.5f * span, row.range.start + 0.3337f * span,
                                   row.range.start - 5.0f, row.range.end + 1000.0f, row.defaultValue + 0.049f })
        {
            owned.setValue (row.id, value);
            p.setParameterValue (row.id, value);
            EXPECT_EQ (owned.value (row.id), p.parameters.getRawParameterValue (row.id)->load()) << row.id << " " << value;
        }
    }
}
