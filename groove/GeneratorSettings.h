#pragma once

namespace zb
{
// What the generator knobs ask for. The processor fills it from the "gen_" parameters.
struct GeneratorSettings
{
    int style = -1;          // kept for the style parameter; the generator never reads it
    int feel = -1;           // feel index to use, or -1 to draw one by weight from the seed
    float density = 0.55f;   // 0..1: denser variants, optional lanes more likely
    float variation = 0.4f;  // 0..1: velocity spread, ghosts, bar-2 changes, how much MUTATE changes
    int bars = 1;            // 1 or 2
    bool poly = false;       // odd lane lengths for toms, rim, ride and busy hats
};
} // namespace zb
