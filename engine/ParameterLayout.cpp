/*
 * Builds the plug-in's parameter layout. For each sound index in order, it adds a fixed set of
 * per-sound parameters whose ids come from ZumbrelProcessor::voiceParameter and whose names start
 * with the sound's code. The global groove, character, generator, transport and effect parameters
 * follow. Float parameters get double-precision range conversions from range or centred, text
 * conversions from zb::paramtext and a unit label. Choices, switches and the pattern number use
 * the framework's own parameter types. The order of the add calls is the order the parameters hold
 * in the layout, so moving a call reorders them.
 */
#include "engine/ZumbrelProcessor.h"
#include "engine/ParameterIds.h"
#include "engine/ParameterText.h"
#include "engine/core/VoiceTypes.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using FloatAttributes = juce::AudioParameterFloatAttributes;
using ToText = juce::String (*) (float);
using FromText = float (*) (const juce::String&);

// Per-sound defaults, one row per sound index. Decay, level, tone, drive, echo and space are
// percentages, while cutoff and lfoRate are in Hz, matching the parameters addVoiceParameters
// feeds them to.
struct VoiceDefaults
{
    float decay, level, tone, cutoff, drive, lfoRate, echo, space;
};

// Indexed by the sound number v. If fewer than zb::numSounds rows were listed, the aggregate
// initialisation would zero-fill the rest rather than reject them.
constexpr std::array<VoiceDefaults, zb::numSounds> voiceDefaults { {
    { 45, 80, 45, 9000, 25, 0.23f, 0, 0 },
    { 45, 70, 55, 12000, 20, 0.31f, 25, 25 },
    { 45, 62, 40, 8000, 15, 0.27f, 35, 30 },
    { 45, 60, 40, 9000, 15, 0.37f, 35, 30 },
    { 45, 58, 40, 10000, 15, 0.41f, 40, 30 },
    { 40, 55, 50, 12000, 15, 0.29f, 60, 20 },
    { 45, 68, 45, 11000, 20, 0.34f, 50, 25 },
    { 35, 55, 55, 16000, 10, 0.43f, 25, 12 },
    { 45, 52, 55, 16000, 10, 0.39f, 15, 14 },
    { 55, 45, 50, 15000, 5, 0.21f, 0, 11 },
    { 35, 30, 50, 15000, 5, 0.25f, 15, 8 },
} };

// Every parameter carries version hint 1 in its ParameterID.
juce::ParameterID pid (const juce::String& id) { return { id, 1 }; }

// Conversions computed in double precision and rounded once, so that unit value -> normalised ->
// unit value settles after one round: a state saved, loaded and saved again is byte-identical
// (the framework's float arithmetic drifts by an ulp or two on skewed ranges).
juce::NormalisableRange<float> range (float start, float end, double interval, double skew = 1.0)
{
    // The three lambdas replace the framework's conversions: 0..1 to units, units to 0..1, and
    // snapping to a legal value.
    juce::NormalisableRange<float> r (
        start, end,
        [skew] (float s, float e, float proportion)
        {
            double p = juce::jlimit (0.0, 1.0, (double) proportion);
            // Raises p to 1/skew, written as exp(log p / skew); skipping p == 0 keeps proportion 0
            // exactly at start without taking the log of zero.
            if (skew != 1.0 && p > 0.0)
                p = std::exp (std::log (p) / skew);
            return (float) ((double) s + ((double) e - (double) s) * p);
        },
        [skew] (float s, float e, float v)
        {
            // Values outside start..end clamp to 0 or 1 before the skew is applied, so this is the
            // inverse of the mapping above: p^skew.
            double p = juce::jlimit (0.0, 1.0, ((double) v - (double) s) / ((double) e - (double) s));
            if (skew != 1.0)
                p = std::pow (p, skew);
            return (float) p;
        },
        [interval] (float s, float e, float v)
        {
            // A NaN value snaps to start instead of propagating into the parameter.
            double x = std::isnan (v) ? (double) s : (double) v;
            if (interval > 0.0)
                x = (double) s + interval * std::floor ((x - (double) s) / interval + 0.5);
            // Clamping comes last, so a step that rounds past end lands on end.
            return (float) juce::jlimit ((double) s, (double) e, x);
        });
    r.interval = (float) interval; // hosts and the default texts still see the step
    return r;
}

juce::NormalisableRange<float> centred (float start, float end, float centre, double interval = 0.0)
{
    // Chooses the skew so normalised 0.5 maps to centre, solving ((centre - start)/(end -
    // start))^skew = 0.5. For cutoff, 60..20000 centred near 1095.4, the ratio is about 0.0519 and
    // the skew about 0.234. The centre must lie strictly between start and end for the skew to be
    // finite and positive.
    const double skew = std::log (0.5) / std::log (((double) centre - start) / ((double) end - start));
    return range (start, end, interval, skew);
}

void addFloat (Layout& layout, const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range,
               float defaultValue, ToText toText, FromText fromText, const juce::String& label)
{
    auto attributes = FloatAttributes().withLabel (label);
    // A null converter leaves the framework's default value-to-text or text-to-value behaviour in
    // place.
    if (toText != nullptr)
        attributes = attributes.withStringFromValueFunction ([toText] (float v, int) { return toText (v); });
    if (fromText != nullptr)
        attributes = attributes.withValueFromStringFunction ([fromText] (const juce::String& t) { return fromText (t); });
    layout.add (std::make_unique<juce::AudioParameterFloat> (pid (id), name, range, defaultValue, attributes));
}

void addPercent (Layout& layout, const juce::String& id, const juce::String& name, float defaultValue)
{
    // Every percentage shares 0..100 in steps of 0.1, with the percent text and plain number
    // parsing.
    addFloat (layout, id, name, range (0.0f, 100.0f, 0.1), defaultValue, zb::paramtext::percent, zb::paramtext::parseNumber, "%");
}

void addChoice (Layout& layout, const juce::String& id, const juce::String& name, const juce::StringArray& items, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (pid (id), name, items, defaultIndex));
}

void addBool (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (pid (id), name, defaultValue));
}

// Adds the parameters of sound v in a fixed order. Because v indexes voiceDefaults and zb::info,
// it must lie in 0..numSounds - 1.
void addVoiceParameters (Layout& layout, int v)
{
    namespace t = zb::paramtext;
    const auto& info = zb::info (v);
    const auto& d = voiceDefaults[(size_t) v];
    const juce::String code (info.code);
    // Every suffix below goes through ZumbrelProcessor::voiceParameter, so the id scheme is
    // decided in one place.
    auto id = [v] (const char* suffix) { return ZumbrelProcessor::voiceParameter (v, suffix); };

    addFloat (layout, id ("tune"), code + " Tune", range (-12.0f, 12.0f, 0.01), 0.0f, t::semitones, t::parseNumber, "st");
    addPercent (layout, id ("decay"), code + " Decay", d.decay);
    addPercent (layout, id ("level"), code + " Level", d.level);
    // The tone parameter's name uses the sound's own tone label instead of a fixed word.
    addPercent (layout, id ("tone"), code + " " + info.toneLabel, d.tone);
    // Cutoff and LFO rate use centred ranges whose middle sits at the geometric mean of the ends:
    // about 1095 Hz here and about 0.63 Hz for the LFO rate.
    addFloat (layout, id ("cutoff"), code + " Cutoff", centred (60.0f, 20000.0f, std::sqrt (60.0f * 20000.0f)), d.cutoff,
              t::frequency, t::parseFrequency, "Hz");
    addPercent (layout, id ("reso"), code + " Resonance", 10.0f);
    addPercent (layout, id ("drive"), code + " Drive", d.drive);
    addFloat (layout, id ("pan"), code + " Pan", range (-100.0f, 100.0f, 1.0), 0.0f, t::pan, t::parsePan, {});
    addPercent (layout, id ("plfo"), code + " Pitch LFO", 18.0f);
    addPercent (layout, id ("flfo"), code + " Filter LFO", 22.0f);
    addFloat (layout, id ("lforate"), code + " LFO Rate", centred (0.02f, 20.0f, std::sqrt (0.02f * 20.0f)), d.lfoRate,
              t::rate, t::parseNumber, "Hz");
    addChoice (layout, id ("lfoshape"), code + " LFO Shape", { "Drift", "Sine", "Triangle", "S&H", "Per Hit" }, 0);
    addBool (layout, id ("mute"), code + " Mute", false);
    addBool (layout, id ("solo"), code + " Solo", false);
    addChoice (layout, id ("source"), code + " Source", { "SYNTH", "SAMPLE" }, 0);
    addPercent (layout, id ("sdecay"), code + " Sample Decay", 100.0f);
    addPercent (layout, id ("sstart"), code + " Sample Start", 0.0f);
    // Only sounds for which zb::hasVoiceType holds get a Type choice, so they have one parameter
    // more; its three items come from the sound's row of zb::voiceTypeNames.
    if (zb::hasVoiceType (v))
    {
        const auto& names = zb::voiceTypeNames[(size_t) v];
        addChoice (layout, id ("type"), code + " Type", { names[0], names[1], names[2] }, 0);
    }
    addPercent (layout, id ("echo"), code + " Echo Send", d.echo);
    addPercent (layout, id ("space"), code + " Space Send", d.space);
    addFloat (layout, id ("pitchenv"), code + " Pitch Env", range (-24.0f, 24.0f, 0.01), 0.0f, t::semitones, t::parseNumber, "st");
    // The pitch envelope time centres on 50 ms within 5..500 (skew about 0.289). Attack below
    // centres on 12 ms within 0..100 (skew about 0.327) and keeps a 0.1 ms step.
    addFloat (layout, id ("pitchtime"), code + " Pitch Env Time", centred (5.0f, 500.0f, 50.0f), 60.0f,
              t::milliseconds, t::parseNumber, "ms");
    addFloat (layout, id ("attack"), code + " Attack", centred (0.0f, 100.0f, 12.0f, 0.1), 0.0f, t::milliseconds, t::parseNumber, "ms");
    addBool (layout, id ("reverse"), code + " Reverse", false);
    addPercent (layout, id ("layer"), code + " Layer", 0.0f);
    addChoice (layout, id ("out"), code + " Output", { "MAIN", "OWN" }, 0);
}

// Adds the global parameters after every per-sound one. Choice defaults are item indices, so for
// example Character starts on GLUE and Echo Time on 3/16.
void addGlobalParameters (Layout& layout)
{
    namespace t = zb::paramtext;
    addFloat (layout, "swing", "Swing", range (50.0f, 75.0f, 0.1), 56.0f, t::swing, t::parseNumber, "%");
    addPercent (layout, "human_vel", "Human Velocity", 25.0f);
    addPercent (layout, "human_time", "Human Timing", 15.0f);
    addPercent (layout, "dynamics", "Dynamics", 70.0f);
    addChoice (layout, "char_model", "Character", { "CLEAN", "GLUE", "PUNCH", "OPTO", "TAPE", "TUBE" }, 1);
    addPercent (layout, "char_drive", "Character Drive", 30.0f);
    addPercent (layout, "char_punch", "Character Punch", 35.0f);
    addPercent (layout, "char_warmth", "Character Warmth", 40.0f);
    addPercent (layout, "char_mix", "Character Mix", 100.0f);
    addFloat (layout, "master_output", "Output", range (-24.0f, 6.0f, 0.1), 0.0f, t::decibels, t::parseNumber, "dB");
    addChoice (layout, "gen_style", "Style",
               { "Classic House", "Deep House", "Garage Shuffle", "Detroit Techno", "Berlin Techno", "Minimal", "Acid Jack",
                 "Electro Break", "Polyrhythm", "Afro House", "Tribal House" }, 0);
    addPercent (layout, "gen_density", "Density", 55.0f);
    addPercent (layout, "gen_variation", "Variation", 40.0f);
    addChoice (layout, "gen_bars", "Bars", { "1 BAR", "2 BARS" }, 0);
    addBool (layout, "gen_poly", "Poly", false);
    // Tempo is built directly without text converters, so the framework's own number text shows
    // with the BPM label.
    layout.add (std::make_unique<juce::AudioParameterFloat> (pid ("tempo"), "Tempo", range (60.0f, 200.0f, 0.1),
                                                             124.0f, FloatAttributes().withLabel ("BPM")));
    // Pattern is a whole number from 1 to 16 with default 1.
    layout.add (std::make_unique<juce::AudioParameterInt> (pid ("pattern"), "Pattern", 1, 16, 1));
    addBool (layout, "fill", "Fill", false);
    addBool (layout, "break", "Break", false);
    addChoice (layout, "midi_out", "MIDI Out", { "OFF", "MIDI + SOUND", "MIDI ONLY" }, 0);
    addBool (layout, "fx_drive_on", "Drive On", true);
    addPercent (layout, "fx_drive_amount", "Drive", 35.0f);
    addPercent (layout, "fx_drive_tone", "Drive Tone", 50.0f);
    addBool (layout, "fx_crush_on", "Crush On", false);
    addFloat (layout, "fx_crush_bits", "Crush Bits", range (4.0f, 12.0f, 0.1), 10.0f, t::bits, t::parseNumber, {});
    // Crush rate centres on the geometric mean of 3000 and 26000, about 8832 Hz.
    addFloat (layout, "fx_crush_rate", "Crush Rate", centred (3000.0f, 26000.0f, std::sqrt (3000.0f * 26000.0f)), 16000.0f,
              t::kilohertz, t::parseKilohertz, {});
    addPercent (layout, "fx_crush_mix", "Crush Mix", 100.0f);
    addBool (layout, "fx_echo_on", "Echo On", false);
    addChoice (layout, "fx_echo_time", "Echo Time", { "1/16", "1/8T", "1/8", "3/16", "1/4", "3/8", "1/2" }, 3);
    // Echo feedback stops at 95 instead of 100 but still shows percent text.
    addFloat (layout, "fx_echo_feedback", "Echo Feedback", range (0.0f, 95.0f, 0.1), 38.0f, t::percent, t::parseNumber, "%");
    addPercent (layout, "fx_echo_amount", "Echo Amount", 70.0f);
    addBool (layout, "fx_space_on", "Space On", false);
    addPercent (layout, "fx_space_size", "Space Size", 45.0f);
    addPercent (layout, "fx_space_tone", "Space Tone", 55.0f);
    addPercent (layout, "fx_space_amount", "Space Amount", 60.0f);
    addBool (layout, "fx_pump_on", "Pump On", false);
    addPercent (layout, "fx_pump_amount", "Pump", 50.0f);
    addChoice (layout, "fx_pump_time", "Pump Time", { "1/16", "1/8", "1/4", "1/2" }, 2);
}
} // namespace

// Per-sound parameters come first, sound 0 through numSounds - 1, then the globals; this is the
// order the layout holds them in.
juce::AudioProcessorValueTreeState::ParameterLayout ZumbrelProcessor::createParameterLayout()
{
    Layout layout;
    for (int v = 0; v < zb::numSounds; ++v)
        addVoiceParameters (layout, v);
    addGlobalParameters (layout);
    return layout;
}
