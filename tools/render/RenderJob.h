#pragma once

#include "tools/render/RenderOptions.h"

#include <ostream>

namespace zb::render
{
// Sets up a live instance as the options say, then writes its MIDI files and renders it offline to the
// WAV file, as asked. Reports one line on `out` per output written, or one line on `err`; returns the
// process exit code (0 on success).
// Needs the message manager (a juce::ScopedJuceInitialiser_GUI) for the machine's change messages.
int runRender (const Options& options, std::ostream& out, std::ostream& err);
} // namespace zb::render
