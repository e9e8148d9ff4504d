#pragma once

// Names of the parameters for code that reads them by meaning rather than by id: a sound's
// parameter is one of VoiceParam for a sound, a global one one of GlobalParam. The rows of the
// parameter table (engine/ParameterTable.h) carry these names; the order here means nothing.
namespace zb::ids
{
enum VoiceParam : int
{
    tune, decay, level, tone, cutoff, reso, drive, pan, plfo, flfo, lforate, lfoshape, mute, solo,
    source, sdecay, sstart, type, echo, space, pitchenv, pitchtime, attack, reverse, layer, out,
    numVoiceParams
};

enum GlobalParam : int
{
    swing, humanVel, humanTime, dynamics, charModel, charDrive, charPunch, charWarmth, charMix, masterOutput,
    genStyleParam, genDensityParam, genVariationParam, genBarsParam, genPolyParam,
    tempo, pattern, fill, breakHold, midiOut,
    fxDriveOn, fxDriveAmount, fxDriveTone,
    fxCrushOn, fxCrushBits, fxCrushRate, fxCrushMix,
    fxEchoOn, fxEchoTime, fxEchoFeedback, fxEchoAmount,
    fxSpaceOn, fxSpaceSize, fxSpaceTone, fxSpaceAmount,
    fxPumpOn, fxPumpAmount, fxPumpTime,
    numGlobalParams
};

constexpr const char* genStyle = "gen_style";
constexpr const char* genDensity = "gen_density";
constexpr const char* genVariation = "gen_variation";
constexpr const char* genBars = "gen_bars";
constexpr const char* genPoly = "gen_poly";
} // namespace zb::ids
