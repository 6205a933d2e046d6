/*
    plugin-host: a console test host for the Tarvex deliverables. It loads a VST3 bundle, a VST2
    library or the AAX stand-in by path, prints what it reports, renders audio through it and
    checks that its state survives a save and restore. Without an editor option it opens no
    editor, so it runs without a display. The last line is "plugin-host: OK" on success; any failure gives a
    "plugin-host: FAILED: ..." line and a non-zero exit status. A run that crashes, or that outlasts its
    watchdog's bound, prints every thread's backtrace first.
*/

#include "HostOptions.h"
#include "HostWatchdog.h"
#include "PluginCheck.h"
#include "TestHostOpenGLProbe.h"
#include "tests/support/ThreadBacktraces.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    ThreadBacktraces::printOnCrash();
    const juce::StringArray args (argv + 1, argc - 1);

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << HostOptions::usage() << std::endl;
        return 0;
    }

    juce::String error;
    auto options = HostOptions::parse (args, error);

    if (! options.has_value())
    {
        std::cerr << "plugin-host: " << error << "\n" << HostOptions::usage() << std::endl;
        return 2;
    }

    TestHostOpenGLProbe::setAnswer (options->openGLProbe);
    const HostWatchdog watchdog ("plugin-host", options->getWatchdogSeconds()); // outlives JUCE's shutdown too
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    auto failure = PluginCheck (std::move (*options)).run();

    if (failure.isNotEmpty())
    {
        std::cout << std::flush;
        std::cerr << "plugin-host: FAILED: " << failure << std::endl;
        return 1;
    }

    std::cout << "plugin-host: OK" << std::endl;
    return 0;
}
