#pragma once

#include <array>

// Parameter ids shared by the engine, the editor, kit files and the saved state. A sound's parameter
// id is the sound's prefix, an underscore and one of the suffixes below ("sd_decay").
namespace zb::ids
{
constexpr int numVoiceSuffixes = 26;

enum VoiceParam : int
{
    tune, decay, level, tone, cutoff, reso, drive, pan, plfo, flfo, lforate, lfoshape, mute, solo,
    source, sdecay, sstart, type, echo, space, pitchenv, pitchtime, attack, reverse, layer, out
};

inline constexpr std::array<const char*, numVoiceSuffixes> voiceSuffixes {
    "tune", "decay", "level", "tone", "cutoff", "reso", "drive", "pan", "plfo", "flfo", "lforate", "lfoshape", "mute",
    "solo", "source", "sdecay", "sstart", "type", "echo", "space", "pitchenv", "pitchtime", "attack", "reverse", "layer", "out"
};

enum GlobalParam : int
{
    swing, humanVel, humanTime, dynamics, charModel, charDrive, charPunch, charWarmth, charMix, masterOutput,
    tempo, pattern, fill, breakHold, midiOut,
    fxDriveOn, fxDriveAmount, fxDriveTone,
    fxCrushOn, fxCrushBits, fxCrushRate, fxCrushMix,
    fxEchoOn, fxEchoTime, fxEchoFeedback, fxEchoAmount,
    fxSpaceOn, fxSpaceSize, fxSpaceTone, fxSpaceAmount,
    fxPumpOn, fxPumpAmount, fxPumpTime,
    numGlobalParams
};

// Global ids in the order the handles are kept; the layout adds the generator group between
// "master_output" and "tempo".
inline constexpr std::array<const char*, numGlobalParams> globalIds {
    "swing", "human_vel", "human_time", "dynamics", "char_model", "char_drive", "char_punch", "char_warmth", "char_mix",
    "master_output", "tempo", "pattern", "fill", "break", "midi_out",
    "fx_drive_on", "fx_drive_amount", "fx_drive_tone",
    "fx_crush_on", "fx_crush_bits", "fx_crush_rate", "fx_crush_mix",
    "fx_echo_on", "fx_echo_time", "fx_echo_feedback", "fx_echo_amount",
    "fx_space_on", "fx_space_size", "fx_space_tone", "fx_space_amount",
    "fx_pump_on", "fx_pump_amount", "fx_pump_time"
};

constexpr const char* genStyle = "gen_style";
constexpr const char* genDensity = "gen_density";
constexpr const char* genVariation = "gen_variation";
constexpr const char* genBars = "gen_bars";
constexpr const char* genPoly = "gen_poly";

constexpr int totalParameterCount = 318;
} // namespace zb::ids
