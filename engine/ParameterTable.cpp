/*
 * Builds, once per process, the table of every parameter row, each holding id, name, kind, range,
 * default, text converters and choices. The soundRows templates are instantiated for each sound in
 * order, skipping the type row where a sound has no voice type; one row per globalRowList entry
 * follows. As rows are appended, their positions are recorded in voiceRows, globalRows and byId,
 * so lookups by key or id return an index into allRows. ParameterRow's conversion methods
 * reproduce the framework's range arithmetic. specs hands each row's id, bounds and snapped
 * default to the state repair.
 */
#include "engine/ParameterTable.h"
#include "engine/ParameterText.h"
#include "engine/core/VoiceTypes.h"

#include <cmath>

namespace zb
{
namespace
{
using namespace ids;
using ToText = juce::String (*) (float);
using FromText = float (*) (const juce::String&);

// Per-sound defaults that differ between the sounds.
struct SoundDefaults
{
    // Percent fields are 0..100; cutoff and lfoRate are in Hz, matching the ranges their rows use.
    float decay, level, tone, cutoff, drive, lfoRate, echo, space;
};

// One entry per sound index v, read by the make functions in soundRows; with fewer entries than
// numSounds, the rest would be zero-initialised.
constexpr std::array<SoundDefaults, numSounds> soundDefaults { {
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

// Conversions computed in double precision and rounded once, so that unit value -> normalised ->
// unit value settles after one round: a state saved, loaded and saved again is byte-identical
// (the framework's float arithmetic drifts by an ulp or two on skewed ranges).
juce::NormalisableRange<float> numberRange (float start, float end, double interval, double skew = 1.0)
{
    // Custom conversions replace the framework's, so every step runs in double and is cast to
    // float once at the end.
    juce::NormalisableRange<float> r (
        start, end,
        [skew] (float s, float e, float proportion)
        {
            double p = juce::jlimit (0.0, 1.0, (double) proportion);
            // Maps proportion p to p^(1/skew); the p > 0 guard keeps 0 exactly at start instead of
            // taking log(0).
            if (skew != 1.0 && p > 0.0)
                p = std::exp (std::log (p) / skew);
            return (float) ((double) s + ((double) e - (double) s) * p);
        },
        [skew] (float s, float e, float v)
        {
            // The inverse: the value's linear position, clamped to 0..1, raised to skew. For the
            // cutoff default of 9000 Hz, (8940/19940)^0.234 ≈ 0.448^0.234 ≈ 0.83.
            double p = juce::jlimit (0.0, 1.0, ((double) v - (double) s) / ((double) e - (double) s));
            if (skew != 1.0)
                p = std::pow (p, skew);
            return (float) p;
        },
        [interval] (float s, float e, float v)
        {
            // NaN falls back to start. Otherwise the value rounds to the nearest multiple of
            // interval counted from start, halves rounding up, and is then clamped, so interval 0
            // only clamps.
            double x = std::isnan (v) ? (double) s : (double) v;
            if (interval > 0.0)
                x = (double) s + interval * std::floor ((x - (double) s) / interval + 0.5);
            return (float) juce::jlimit ((double) s, (double) e, x);
        });
    r.interval = (float) interval; // hosts and the default texts still see the step
    return r;
}

// The skew that puts the middle of the control at `centre`.
juce::NormalisableRange<float> centredRange (float start, float end, float centre, double interval = 0.0)
{
    // Solves ((centre - start)/(end - start))^skew = 0.5. For pitch envelope time, 5..500 centred
    // on 50, the ratio is 45/495 ≈ 0.0909 and the skew ≈ 0.289. The centre must lie strictly
    // between start and end.
    const double skew = std::log (0.5) / std::log (((double) centre - start) / ((double) end - start));
    return numberRange (start, end, interval, skew);
}

// The ranges the framework's choice, integer and switch parameters build for themselves.
juce::NormalisableRange<float> choiceRange (int numChoices)
{
    // Runs from 0 to numChoices - 1: normalised 0.6 with five items gives 2.4, which snaps to
    // index 2.
    juce::NormalisableRange<float> r { 0.0f, (float) numChoices - 1.0f,
                                       [] (float, float end, float v) { return juce::jlimit (0.0f, end, v * end); },
                                       [] (float, float end, float v) { return juce::jlimit (0.0f, 1.0f, v / end); },
                                       [] (float start, float end, float v) { return (float) juce::roundToInt (juce::jlimit (start, end, v)); } };
    r.interval = 1.0f;
    return r;
}

juce::NormalisableRange<float> integerRange (int minValue, int maxValue)
{
    // Linear between minValue and maxValue: for 1..16, normalised 0.42 gives 7.3, which snaps to
    // 7.
    juce::NormalisableRange<float> r { (float) minValue, (float) maxValue,
                                       [] (float start, float end, float v) { return juce::jlimit (start, end, v * (end - start) + start); },
                                       [] (float start, float end, float v) { return juce::jlimit (0.0f, 1.0f, (v - start) / (end - start)); },
                                       [] (float start, float end, float v) { return (float) juce::roundToInt (juce::jlimit (start, end, v)); } };
    r.interval = 1.0f;
    return r;
}

// Builds a number row, so kind stays at its default, ParameterKind::number; a null toText or
// fromText leaves the framework's text.
ParameterRow number (juce::NormalisableRange<float> range, float defaultValue, ToText toText, FromText fromText, const juce::String& label)
{
    ParameterRow row;
    row.range = range;
    row.defaultValue = defaultValue;
    row.toText = toText;
    row.fromText = fromText;
    row.label = label;
    return row;
}

ParameterRow percent (float defaultValue)
{
    // Every percentage row shares 0..100 in 0.1 steps with percent text and plain number parsing.
    return number (numberRange (0.0f, 100.0f, 0.1), defaultValue, paramtext::percent, paramtext::parseNumber, "%");
}

ParameterRow choice (const juce::StringArray& items, int defaultIndex)
{
    ParameterRow row;
    row.kind = ParameterKind::choice;
    // The range is sized from the items, so the index range and the choices list always agree.
    row.range = choiceRange (items.size());
    row.choices = items;
    row.defaultValue = (float) defaultIndex;
    return row;
}

ParameterRow toggle (bool on)
{
    ParameterRow row;
    row.kind = ParameterKind::toggle;
    // A 0..1 range with step 1; the default is stored as 0 or 1, which is already its normalised
    // value.
    row.range = juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f);
    row.defaultValue = on ? 1.0f : 0.0f;
    return row;
}

ParameterRow integer (int minValue, int maxValue, int defaultValue)
{
    ParameterRow row;
    row.kind = ParameterKind::integer;
    row.range = integerRange (minValue, maxValue);
    row.defaultValue = (float) defaultValue;
    return row;
}

// One per-sound parameter: its suffix, its name after the sound's code, and the row for sound v.
struct SoundRow
{
    // Index into a sound's voiceRows and into suffixes.
    VoiceParam key;
    const char* suffix;
    const char* namePart;  // null: the sound's tone label
    // Builds the row for sound v, taking v so defaults and type names can differ between sounds;
    // the constructor fills in id, name, sound and key afterwards.
    ParameterRow (*make) (int v);
};

// The order here becomes each sound's parameter order. Each entry's key must be distinct, because
// it selects the slot in voiceRows and suffixes.
const SoundRow soundRows[] {
    { tune, "tune", " Tune", [] (int) { return number (numberRange (-12.0f, 12.0f, 0.01), 0.0f, paramtext::semitones, paramtext::parseNumber, "st"); } },
    { decay, "decay", " Decay", [] (int v) { return percent (soundDefaults[(size_t) v].decay); } },
    { level, "level", " Level", [] (int v) { return percent (soundDefaults[(size_t) v].level); } },
    { tone, "tone", nullptr, [] (int v) { return percent (soundDefaults[(size_t) v].tone); } },
    { cutoff, "cutoff", " Cutoff", [] (int v) { return number (centredRange (60.0f, 20000.0f, std::sqrt (60.0f * 20000.0f)), soundDefaults[(size_t) v].cutoff,
                                                               paramtext::frequency, paramtext::parseFrequency, "Hz"); } },
    { reso, "reso", " Resonance", [] (int) { return percent (10.0f); } },
    { drive, "drive", " Drive", [] (int v) { return percent (soundDefaults[(size_t) v].drive); } },
    { pan, "pan", " Pan", [] (int) { return number (numberRange (-100.0f, 100.0f, 1.0), 0.0f, paramtext::pan, paramtext::parsePan, {}); } },
    { plfo, "plfo", " Pitch LFO", [] (int) { return percent (18.0f); } },
    { flfo, "flfo", " Filter LFO", [] (int) { return percent (22.0f); } },
    { lforate, "lforate", " LFO Rate", [] (int v) { return number (centredRange (0.02f, 20.0f, std::sqrt (0.02f * 20.0f)), soundDefaults[(size_t) v].lfoRate,
                                                                   paramtext::rate, paramtext::parseNumber, "Hz"); } },
    { lfoshape, "lfoshape", " LFO Shape", [] (int) { return choice ({ "Drift", "Sine", "Triangle", "S&H", "Per Hit" }, 0); } },
    { mute, "mute", " Mute", [] (int) { return toggle (false); } },
    { solo, "solo", " Solo", [] (int) { return toggle (false); } },
    { source, "source", " Source", [] (int) { return choice ({ "SYNTH", "SAMPLE" }, 0); } },
    { sdecay, "sdecay", " Sample Decay", [] (int) { return percent (100.0f); } },
    { sstart, "sstart", " Sample Start", [] (int) { return percent (0.0f); } },
    { type, "type", " Type", [] (int v)
      {
          // Only reached for sounds that have a voice type, since the constructor skips this row
          // otherwise.
          const auto& names = voiceTypeNames[(size_t) v];
          return choice ({ names[0], names[1], names[2] }, 0);
      } },
    { echo, "echo", " Echo Send", [] (int v) { return percent (soundDefaults[(size_t) v].echo); } },
    { space, "space", " Space Send", [] (int v) { return percent (soundDefaults[(size_t) v].space); } },
    { pitchenv, "pitchenv", " Pitch Env", [] (int) { return number (numberRange (-24.0f, 24.0f, 0.01), 0.0f, paramtext::semitones, paramtext::parseNumber, "st"); } },
    { pitchtime, "pitchtime", " Pitch Env Time", [] (int) { return number (centredRange (5.0f, 500.0f, 50.0f), 60.0f, paramtext::milliseconds, paramtext::parseNumber, "ms"); } },
    { attack, "attack", " Attack", [] (int) { return number (centredRange (0.0f, 100.0f, 12.0f, 0.1), 0.0f, paramtext::milliseconds, paramtext::parseNumber, "ms"); } },
    { reverse, "reverse", " Reverse", [] (int) { return toggle (false); } },
    { layer, "layer", " Layer", [] (int) { return percent (0.0f); } },
    { out, "out", " Output", [] (int) { return choice ({ "MAIN", "OWN" }, 0); } },
};

// A global parameter template: its key into globalRows, its id and name, and a factory for its
// row.
struct GlobalRow
{
    GlobalParam key;
    const char* id;
    const char* name;
    ParameterRow (*make)();
};

// Listed in order after all per-sound rows; the Style, Density, Variation, Bars and Poly ids come
// from named constants rather than literals.
const GlobalRow globalRowList[] {
    { swing, "swing", "Swing", [] { return number (numberRange (50.0f, 75.0f, 0.1), 56.0f, paramtext::swing, paramtext::parseNumber, "%"); } },
    { humanVel, "human_vel", "Human Velocity", [] { return percent (25.0f); } },
    { humanTime, "human_time", "Human Timing", [] { return percent (15.0f); } },
    { dynamics, "dynamics", "Dynamics", [] { return percent (70.0f); } },
    { charModel, "char_model", "Character", [] { return choice ({ "CLEAN", "GLUE", "PUNCH", "OPTO", "TAPE", "TUBE" }, 1); } },
    { charDrive, "char_drive", "Character Drive", [] { return percent (30.0f); } },
    { charPunch, "char_punch", "Character Punch", [] { return percent (35.0f); } },
    { charWarmth, "char_warmth", "Character Warmth", [] { return percent (40.0f); } },
    { charMix, "char_mix", "Character Mix", [] { return percent (100.0f); } },
    { masterOutput, "master_output", "Output", [] { return number (numberRange (-24.0f, 6.0f, 0.1), 0.0f, paramtext::decibels, paramtext::parseNumber, "dB"); } },
    { genStyleParam, genStyle, "Style", []
      {
          return choice ({ "Classic House", "Deep House", "Garage Shuffle", "Detroit Techno", "Berlin Techno", "Minimal", "Acid Jack",
                           "Electro Break", "Polyrhythm", "Afro House", "Tribal House" }, 0);
      } },
    { genDensityParam, genDensity, "Density", [] { return percent (55.0f); } },
    { genVariationParam, genVariation, "Variation", [] { return percent (40.0f); } },
    { genBarsParam, genBars, "Bars", [] { return choice ({ "1 BAR", "2 BARS" }, 0); } },
    { genPolyParam, genPoly, "Poly", [] { return toggle (false); } },
    { tempo, "tempo", "Tempo", [] { return number (numberRange (60.0f, 200.0f, 0.1), 124.0f, nullptr, nullptr, "BPM"); } },
    { pattern, "pattern", "Pattern", [] { return integer (1, 16, 1); } },
    { fill, "fill", "Fill", [] { return toggle (false); } },
    { breakHold, "break", "Break", [] { return toggle (false); } },
    { midiOut, "midi_out", "MIDI Out", [] { return choice ({ "OFF", "MIDI + SOUND", "MIDI ONLY" }, 0); } },
    { fxDriveOn, "fx_drive_on", "Drive On", [] { return toggle (true); } },
    { fxDriveAmount, "fx_drive_amount", "Drive", [] { return percent (35.0f); } },
    { fxDriveTone, "fx_drive_tone", "Drive Tone", [] { return percent (50.0f); } },
    { fxCrushOn, "fx_crush_on", "Crush On", [] { return toggle (false); } },
    { fxCrushBits, "fx_crush_bits", "Crush Bits", [] { return number (numberRange (4.0f, 12.0f, 0.1), 10.0f, paramtext::bits, paramtext::parseNumber, {}); } },
    { fxCrushRate, "fx_crush_rate", "Crush Rate", []
      {
          // Centred on the geometric mean of 3000 and 26000, about 8832 Hz, with a 16000 Hz
          // default.
          return number (centredRange (3000.0f, 26000.0f, std::sqrt (3000.0f * 26000.0f)), 16000.0f, paramtext::kilohertz, paramtext::parseKilohertz, {});
      } },
    { fxCrushMix, "fx_crush_mix", "Crush Mix", [] { return percent (100.0f); } },
    { fxEchoOn, "fx_echo_on", "Echo On", [] { return toggle (false); } },
    { fxEchoTime, "fx_echo_time", "Echo Time", [] { return choice ({ "1/16", "1/8T", "1/8", "3/16", "1/4", "3/8", "1/2" }, 3); } },
    { fxEchoFeedback, "fx_echo_feedback", "Echo Feedback", [] { return number (numberRange (0.0f, 95.0f, 0.1), 38.0f, paramtext::percent, paramtext::parseNumber, "%"); } },
    { fxEchoAmount, "fx_echo_amount", "Echo Amount", [] { return percent (70.0f); } },
    { fxSpaceOn, "fx_space_on", "Space On", [] { return toggle (false); } },
    { fxSpaceSize, "fx_space_size", "Space Size", [] { return percent (45.0f); } },
    { fxSpaceTone, "fx_space_tone", "Space Tone", [] { return percent (55.0f); } },
    { fxSpaceAmount, "fx_space_amount", "Space Amount", [] { return percent (60.0f); } },
    { fxPumpOn, "fx_pump_on", "Pump On", [] { return toggle (false); } },
    { fxPumpAmount, "fx_pump_amount", "Pump", [] { return percent (50.0f); } },
    { fxPumpTime, "fx_pump_time", "Pump Time", [] { return choice ({ "1/16", "1/8", "1/4", "1/2" }, 2); } },
};
} // namespace

//==============================================================================
float ParameterRow::toNormalised (float value) const
{
    // Snapping first makes an off-grid or out-of-range value normalise like the nearest legal
    // value.
    return range.convertTo0to1 (range.snapToLegalValue (value));
}

float ParameterRow::fromNormalised (float normalised) const
{
    // The normalised input is clamped to 0..1 before it is converted to units and snapped.
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

float ParameterRow::defaultNormalised() const
{
    // A toggle's 0 or 1 default is already normalised; other kinds go through their range.
    return kind == ParameterKind::toggle ? defaultValue : toNormalised (defaultValue);
}

float ParameterRow::heldValueAfterSetting (float normalised) const
{
    // A switch keeps the normalised value as it is; the others keep it converted to their units
    // and hand it back normalised again, which the value-tree adapter converts once more.
    if (kind == ParameterKind::toggle)
        return fromNormalised (normalised);
    // The middle toNormalised mirrors the parameter handing its unit value back normalised; the
    // outer fromNormalised is the adapter's conversion back to units.
    return fromNormalised (toNormalised (fromNormalised (normalised)));
}

float ParameterRow::heldDefault() const
{
    // The value-tree adapter starts from the unsnapped default; when the parameter's "PARAM" child
    // joins the tree it is set to the snapped default, if that differs.
    const float unsnapped = range.convertFrom0to1 (defaultNormalised());
    // The snapped default is what fromNormalised gives for the normalised default. When it equals
    // the unsnapped one nothing moves; otherwise the held value is what setting the snapped
    // default, normalised, would leave.
    const float snapped = fromNormalised (defaultNormalised());
    return snapped == unsnapped ? unsnapped : heldValueAfterSetting (toNormalised (snapped));
}

juce::String voiceParameterId (int sound, const juce::String& suffix)
{
    // The id is the prefix from info, an underscore and the suffix, so ids stay distinct only
    // while each sound's prefix and each suffix is distinct.
    return juce::String (info (sound).prefix) + "_" + suffix;
}

//==============================================================================
const ParameterTable& ParameterTable::get()
{
    // A function-local static is built on first call, and C++ makes that initialisation
    // thread-safe; after that the table is only read.
    static const ParameterTable table;
    return table;
}

ParameterTable::ParameterTable()
{
    // -1 marks a slot with no row, which voiceIndex and globalIndex hand back for absent
    // parameters such as type on a sound without voice types.
    for (auto& rowsOfSound : voiceRows)
        rowsOfSound.fill (-1);
    globalRows.fill (-1);

    // Suffixes are stored once per key, independent of the sound.
    for (const auto& r : soundRows)
        suffixes[(size_t) r.key] = r.suffix;

    for (int v = 0; v < numSounds; ++v)
    {
        const auto& sound = info (v);
        for (const auto& r : soundRows)
        {
            // Sounds without a voice type skip the type row, so they get one row fewer and their
            // type slot stays -1.
            if (r.key == type && ! hasVoiceType (v))
                continue;
            auto row = r.make (v);
            row.id = voiceParameterId (v, r.suffix);
            // The name is the sound's code followed by namePart, or by a space and the sound's
            // tone label when namePart is null.
            row.name = juce::String (sound.code) + (r.namePart != nullptr ? juce::String (r.namePart) : " " + juce::String (sound.toneLabel));
            row.sound = v;
            row.key = r.key;
            // The index is taken before push_back, so it is the row's position in allRows.
            voiceRows[(size_t) v][(size_t) r.key] = (int) allRows.size();
            allRows.push_back (std::move (row));
        }
    }

    for (const auto& g : globalRowList)
    {
        auto row = g.make();
        row.id = g.id;
        row.name = g.name;
        row.key = g.key;
        // Global rows follow every per-sound row, so their indices start after the last sound's
        // rows.
        globalRows[(size_t) g.key] = (int) allRows.size();
        allRows.push_back (std::move (row));
    }

    // emplace keeps the first index if two rows share an id, so indexOf then finds the earlier
    // row.
    for (int i = 0; i < (int) allRows.size(); ++i)
        byId.emplace (allRows[(size_t) i].id, i);
}

int ParameterTable::indexOf (const juce::String& id) const
{
    const auto found = byId.find (id);
    return found != byId.end() ? found->second : -1;
}

int ParameterTable::voiceIndex (int sound, ids::VoiceParam p) const noexcept
{
    // An out-of-range sound or key returns -1 instead of reading past the arrays.
    if (sound < 0 || sound >= numSounds || p < 0 || p >= ids::numVoiceParams)
        return -1;
    return voiceRows[(size_t) sound][(size_t) p];
}

int ParameterTable::globalIndex (ids::GlobalParam p) const noexcept
{
    // Same bounds check as voiceIndex, returning -1 for a key outside 0..numGlobalParams - 1.
    return p >= 0 && p < ids::numGlobalParams ? globalRows[(size_t) p] : -1;
}

const char* ParameterTable::voiceSuffix (ids::VoiceParam p) const noexcept
{
    // Returns an empty string rather than null for a key out of range.
    return p >= 0 && p < ids::numVoiceParams ? suffixes[(size_t) p] : "";
}

std::vector<ParameterSpec> ParameterTable::specs() const
{
    std::vector<ParameterSpec> result;
    result.reserve (allRows.size());
    for (const auto& row : allRows)
        result.push_back ({ row.id, row.range.start, row.range.end, row.fromNormalised (row.defaultNormalised()) });
    return result;
}
} // namespace zb
