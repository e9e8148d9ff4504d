#pragma once

#include "engine/PatternModel.h"
#include "groove/GeneratorSettings.h"

namespace zb
{
Pattern generate (GeneratorSettings settings, Pattern current, unsigned seed);
Lane generateLane (int lane, GeneratorSettings settings, unsigned seed);
Pattern mutate (Pattern source, GeneratorSettings settings, unsigned seed);
} // namespace zb
