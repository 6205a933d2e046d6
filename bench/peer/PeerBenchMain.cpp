/*
    tarvex_peer_bench: Tarvex next to a peer multiband compressor in one process.

    Hosts the built Tarvex VST3 and Debian's ZaMultiCompX2 LV2 (tools/setup-bench.sh) with JUCE's
    own plug-in hosting and renders the same stereo pink noise through each; see PeerBench for
    the contenders and the method.

        tarvex_peer_bench [--vst3 <Tarvex.vst3>] [--node-module <tarvex_peer_node.so>]
                          [--pass-through <TarvexPeerPassThrough.vst3>] [--rounds <n>] [--seconds <s>]

    Pin it to one core on a shared machine (taskset -c 5 ...). Exits with 0 after printing the
    table, 1 when a plug-in is missing, does not process (output equal to its input) or puts out NaN
    or infinity, 2 on bad arguments.
*/

#include "PeerBench.h"

#include <cstdlib>
#include <iostream>

namespace
{
    bool parseOptions (const juce::StringArray& args, PeerBench::Options& options)
    {
        const auto here = juce::File::getCurrentWorkingDirectory();

        for (int i = 0; i + 1 < args.size(); i += 2)
        {
            const auto& value = args[i + 1];

            if (args[i] == "--vst3")
                options.vst3 = here.getChildFile (value);
            else if (args[i] == "--node-module")
                options.nodeModule = here.getChildFile (value);
            else if (args[i] == "--pass-through")
                options.passThrough = here.getChildFile (value);
            else if (args[i] == "--rounds")
                options.rounds = value.getIntValue();
            else if (args[i] == "--seconds")
                options.seconds = value.getDoubleValue();
            else
                return false;
        }

        return args.size() % 2 == 0 && options.rounds >= 1 && options.seconds > 0.0;
    }

    /** Keeps the plug-ins' settings, logs and requests away from the user's: a fresh home, and
        the maker's web service pointed at a closed loopback port. */
    juce::File isolateEnvironment()
    {
        auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getNonexistentChildFile ("tarvex_peer_bench-", "", false);
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("TARVEX_SERVICE_BASE_URL", "http://127.0.0.1:9", 1);
        return home;
    }
}

int main (int argc, char* argv[])
{
    PeerBench::Options options;
    options.vst3 = juce::File (TARVEX_PEER_VST3_PATH);
    options.nodeModule = juce::File (TARVEX_PEER_NODE_MODULE_PATH);
    options.passThrough = juce::File (TARVEX_PEER_PASS_THROUGH_PATH);

    if (! parseOptions (juce::StringArray (argv + 1, argc - 1), options))
    {
        std::cerr << "usage: tarvex_peer_bench [--vst3 <Tarvex.vst3>] [--node-module <tarvex_peer_node.so>] "
                     "[--pass-through <TarvexPeerPassThrough.vst3>] [--rounds <n>] [--seconds <s>]"
                  << std::endl;
        return 2;
    }

    const auto home = isolateEnvironment();
    int result = 1;

    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = PeerBench (std::move (options)).run();
    }

    home.deleteRecursively();
    return result;
}
