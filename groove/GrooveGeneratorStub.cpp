// Placeholder until the generator lands: keeps the build linking. Delete when GrooveGenerator.cpp exists.
#include "groove/GrooveGenerator.h"

namespace zb
{
Pattern generate (GeneratorSettings, Pattern current, unsigned)
{
    Pattern p;
    for (int i = 0; i < numSounds; ++i)
        if (current.lanes[(size_t) i].locked)
            p.lanes[(size_t) i] = current.lanes[(size_t) i];
    return p;
}
Lane generateLane (int, GeneratorSettings, unsigned) { return {}; }
Pattern mutate (Pattern source, GeneratorSettings, unsigned) { return source; }
} // namespace zb
