// zumbrel-render: renders a groove offline to a WAV file from the command line.

#include "tools/render/RenderJob.h"
#include "tools/render/RenderOptions.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = zb::render::parseArguments (arguments);
    if (parsed.options.help)
    {
        std::cout << zb::render::usage();
        return 0;
    }
    if (! parsed.ok())
    {
        std::cerr << "zumbrel-render: " << parsed.error << " (see --help)" << std::endl;
        return 2;
    }

    // The machine may send change messages and needs a message manager; no display is opened.
    juce::ScopedJuceInitialiser_GUI juce;
    return zb::render::runRender (parsed.options, std::cout, std::cerr);
}
