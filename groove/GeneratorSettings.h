#pragma once

namespace zb
{
struct GeneratorSettings
{
    int style = -1;
    int feel = -1;
    float density = 0.55f;
    float variation = 0.4f;
    int bars = 1;
    bool poly = false;
};
} // namespace zb
