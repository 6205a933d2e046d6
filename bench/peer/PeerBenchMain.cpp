/*
    tarvex_peer_bench: Tarvex next to a peer multiband compressor in one process.

    Hosts the built Tarvex VST3 and Debian's ZaMultiCompX2 LV2 (tools/setup-bench.sh) with JUCE's
    own plug-in hosting, and renders the same stereo pink noise through each: 48 kHz, 512-sample
    blocks (Tarvex at 1x, 2x and 4x oversampling) and 32-sample blocks. Every contender renders
    the whole signal once per round; the order is reversed every other round, so that no
    contender always runs first; the figure is the median of the rounds. Also runs the bare
    compressor node (tarvex_peer_node, a child process) at the plug-in's own Depth, Tone and Mix,
    so the table shows what the plug-in's framework costs on top of its processing.

        tarvex_peer_bench [--vst3 <Tarvex.vst3>] [--node-probe <tarvex_peer_node>]
                          [--rounds <n>] [--seconds <s>]

    Pin it to one core on a shared machine (taskset -c 5 ...); the child inherits the pinning.
    Exits with 0 after printing the table, 1 when a plug-in is missing, does not process (output
    equal to its input) or puts out NaN or infinity.
*/

#include "PassMeter.h"
#include "PeerPlugins.h"
#include "PinkNoise.h"
#include "TarvexHostState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sched.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr std::uint32_t noiseSeed = 20261214;
    constexpr double noiseRmsDecibels = -18.0;
    constexpr int warmUpBlocks = 200;

    /** Quiet differences below this mean the contender passed its input through. */
    constexpr double minimumDifference = 1.0e-4;

    /** One row of the table: something that renders a whole pass of the signal. */
    struct Contender
    {
        juce::String name;
        int blockSize = 0;
        /** False for a row that is expected to pass its input through (the peer at its defaults). */
        bool mustProcess = true;
        std::function<PassFigures()> renderWholePass;
        std::vector<double> microsecondsPerBlock;
        PassFigures lastPass;

        bool processed() const
        {
            return lastPass.numBlocks > 0 && lastPass.finite && lastPass.maxDifference >= minimumDifference;
        }

        double median() const
        {
            auto sorted = microsecondsPerBlock;
            std::sort (sorted.begin(), sorted.end());
            const auto n = sorted.size();
            return n == 0 ? 0.0 : (n % 2 == 1 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]));
        }
    };

    /** A hosted instance with its block buffer. */
    struct Hosted
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
        int blockSize = 0;

        PassFigures render (const std::vector<std::vector<float>>& source, int maxBlocks = -1)
        {
            const juce::ScopedNoDenormals noDenormals; // as a host's audio thread runs
            return renderPass (source, blockSize, buffer, [this] (juce::AudioBuffer<float>& block)
            {
                midi.clear();
                instance->processBlock (block, midi);
            }, maxBlocks);
        }
    };

    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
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

    juce::String describeCpu()
    {
        juce::String pinned;
        cpu_set_t set;
        CPU_ZERO (&set);

        if (sched_getaffinity (0, sizeof (set), &set) == 0)
        {
            juce::StringArray cores;

            for (size_t core = 0; core < CPU_SETSIZE; ++core)
                if (CPU_ISSET (core, &set))
                    cores.add (juce::String ((int) core));

            pinned = cores.size() <= 4 ? "core " + cores.joinIntoString (",") : juce::String (cores.size()) + " cores, not pinned";
        }

        return juce::SystemStats::getCpuModel() + " (" + pinned + ")";
    }

    /** The installed version of a Debian package, or "?" when dpkg does not know it. */
    juce::String debianPackageVersion (const juce::String& package)
    {
        juce::ChildProcess dpkg;

        if (! dpkg.start (juce::StringArray { "dpkg-query", "-W", "-f=${Version}", package }))
            return "?";

        const auto version = dpkg.readAllProcessOutput().trim();
        return dpkg.getExitCode() == 0 && version.isNotEmpty() ? version : juce::String ("?");
    }

    juce::String describeParameters (juce::AudioPluginInstance& instance)
    {
        juce::StringArray texts;

        for (auto* parameter : instance.getParameters())
            texts.add (parameter->getName (64) + " " + parameter->getCurrentValueAsText());

        return texts.joinIntoString (", ");
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        return nullptr;
    }

    juce::String formatRatio (double numerator, double denominator)
    {
        return denominator > 0.0 ? juce::String (numerator / denominator, 2) : juce::String ("-");
    }

    juce::String formatPercent (double part, double whole)
    {
        return whole > 0.0 ? juce::String (100.0 * part / whole, 1) : juce::String ("-");
    }

    struct Options
    {
        juce::File vst3 { TARVEX_PEER_VST3_PATH };
        juce::File nodeProbe { TARVEX_PEER_NODE_PROBE_PATH };
        int rounds = 3;
        double seconds = 30.0;
    };

    bool parseOptions (const juce::StringArray& args, Options& options)
    {
        for (int i = 0; i < args.size(); i += 2)
        {
            if (i + 1 >= args.size())
                return false;

            const auto& value = args[i + 1];

            if (args[i] == "--vst3")                options.vst3 = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (args[i] == "--node-probe")     options.nodeProbe = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (args[i] == "--rounds")         options.rounds = value.getIntValue();
            else if (args[i] == "--seconds")        options.seconds = value.getDoubleValue();
            else                                    return false;
        }

        return options.rounds >= 1 && options.seconds > 0.0;
    }

    int fail (const juce::String& why)
    {
        std::cout << std::flush;
        std::cerr << "tarvex_peer_bench: FAILED: " << why << std::endl;
        return 1;
    }
}

int main (int argc, char* argv[])
{
    Options options;

    if (! parseOptions (juce::StringArray (argv + 1, argc - 1), options))
    {
        std::cerr << "usage: tarvex_peer_bench [--vst3 <Tarvex.vst3>] [--node-probe <tarvex_peer_node>] "
                     "[--rounds <n>] [--seconds <s>]" << std::endl;
        return 2;
    }

    const auto home = isolateEnvironment();
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = [&]() -> int
    {
        juce::String error;
        PeerPlugins plugins;

        if (! plugins.findTarvex (options.vst3, error) || ! plugins.findZam (error))
            return fail (error);

        const auto& zamDescription = plugins.getZamDescription();
        std::cout << "Tarvex: " << options.vst3.getFullPathName() << " (built "
                  << options.vst3.getLastModificationTime().toISO8601 (true) << ")\n"
                  << "Peer:   " << zamDescription.name << " by " << zamDescription.manufacturerName
                  << " (Debian zam-plugins " << debianPackageVersion ("zam-plugins") << "), LV2 " << zamDescription.fileOrIdentifier
                  << " from " << PeerPlugins::zamBundle << "\n"
                  << "CPU:    " << describeCpu() << "\n"
                  << "Signal: " << options.seconds << " s of stereo pink noise at " << noiseRmsDecibels
                  << " dBFS RMS, seed " << (int) noiseSeed << ", " << sampleRate / 1000.0 << " kHz; "
                  << options.rounds << " rounds, every other one in reverse order; median per block\n"
                  << std::endl;

        const auto source = PinkNoise::makeStereo (noiseSeed, (size_t) (sampleRate * options.seconds), noiseRmsDecibels);

        // Every hosted contender is an instance of its own, prepared once for its block size.
        std::vector<std::unique_ptr<Hosted>> hosted;

        const auto host = [&] (bool isTarvex, int blockSize) -> Hosted*
        {
            auto instance = isTarvex ? plugins.createTarvex (sampleRate, blockSize, error)
                                     : plugins.createZam (sampleRate, blockSize, error);

            if (instance == nullptr)
                return nullptr;

            hosted.push_back (std::make_unique<Hosted>());
            auto& h = *hosted.back();
            h.instance = std::move (instance);
            h.buffer.setSize (2, blockSize);
            h.blockSize = blockSize;
            return &h;
        };

        std::vector<Contender> contenders;

        const auto addHosted = [&] (const juce::String& name, Hosted& h, bool mustProcess)
        {
            contenders.push_back ({ name, h.blockSize, mustProcess, [&h, &source] { return h.render (source); }, {}, {} });
        };

        // Tarvex at 1x, 2x and 4x, and ZaMultiCompX2, at 512-sample blocks, then at 32.
        const std::pair<const char*, int> tarvexSettings[] { { "Tarvex, 1x oversampling", 0 },
                                                              { "Tarvex, 2x oversampling", 1 },
                                                              { "Tarvex, 4x oversampling", 2 } };
        Hosted* tarvexAt512 = nullptr;
        Hosted* zamAt512 = nullptr;

        for (const auto blockSize : { 512, 32 })
        {
            for (const auto& [name, stages] : tarvexSettings)
            {
                if (blockSize != 512 && stages != 0)
                    continue;

                auto* tarvex = host (true, blockSize);

                if (tarvex == nullptr)
                    return fail ("Tarvex: " + error);

                if (stages != 0)
                {
                    if (! TarvexHostState::setOversamplingStages (*tarvex->instance, stages, error))
                        return fail ("Tarvex: " + error);

                    pumpMessages (200);

                    if (TarvexHostState::getOversamplingStages (*tarvex->instance, error) != stages)
                        return fail ("Tarvex did not take " + juce::String (stages) + " oversampling stages from its state " + error);
                }

                if (tarvexAt512 == nullptr)
                    tarvexAt512 = tarvex;

                addHosted (name, *tarvex, true);
            }

            auto* zamDefaults = host (false, blockSize);
            auto* zamBandsOn = host (false, blockSize);

            if (zamDefaults == nullptr || zamBandsOn == nullptr)
                return fail ("ZaMultiCompX2: " + error);

            // Its defaults leave the three band compressors switched off, and then its output is its
            // input; the second instance turns them on.
            for (const auto* toggle : { "ZamComp 1 ON", "ZamComp 2 ON", "ZamComp 3 ON" })
            {
                auto* parameter = findParameter (*zamBandsOn->instance, toggle);

                if (parameter == nullptr)
                    return fail ("ZaMultiCompX2 has no parameter \"" + juce::String (toggle) + "\"");

                parameter->setValueNotifyingHost (1.0f);
            }

            if (zamAt512 == nullptr)
                zamAt512 = zamDefaults;

            addHosted ("ZaMultiCompX2, defaults", *zamDefaults, false);
            addHosted ("ZaMultiCompX2, 3 band compressors on", *zamBandsOn, true);
        }

        pumpMessages (300);

        std::cout << "Tarvex parameters:        " << describeParameters (*tarvexAt512->instance) << "\n"
                  << "ZaMultiCompX2 parameters: " << describeParameters (*zamAt512->instance) << "\n" << std::endl;

        // The bare node at the plug-in's own Depth, Tone and Mix, and at the node benchmark's.
        juce::StringArray nodeValues;

        for (const auto* name : { "Depth", "Tone", "Mix" })
        {
            auto* parameter = findParameter (*tarvexAt512->instance, name);

            if (parameter == nullptr)
                return fail ("Tarvex has no parameter \"" + juce::String (name) + "\"");

            nodeValues.add (juce::String (parameter->getValue(), 6));
        }

        const auto addNode = [&] (const juce::String& name, int blockSize, const juce::StringArray& values)
        {
            const auto probe = options.nodeProbe.getFullPathName();
            const auto seconds = options.seconds;

            contenders.push_back ({ name, blockSize, true, [probe, blockSize, values, seconds]
            {
                juce::StringArray command { probe, juce::String (blockSize) };
                command.addArray (values);
                command.addArray ({ juce::String (sampleRate), juce::String (seconds),
                                    juce::String ((juce::int64) noiseSeed), juce::String (noiseRmsDecibels) });

                juce::ChildProcess child;
                PassFigures figures;
                figures.finite = false;

                if (! child.start (command, juce::ChildProcess::wantStdOut))
                {
                    std::cerr << "cannot start " << command.joinIntoString (" ") << std::endl;
                    return figures;
                }

                const auto output = child.readAllProcessOutput();
                auto fields = juce::StringArray::fromTokens (output.trim(), " ", {});
                fields.removeEmptyStrings();
                child.waitForProcessToFinish (60000);

                if (child.getExitCode() == 0 && fields.size() == 6 && fields[0] == "node")
                {
                    figures.microsecondsPerBlock = fields[1].getDoubleValue();
                    figures.numBlocks = fields[2].getIntValue();
                    figures.maxDifference = fields[3].getDoubleValue();
                    figures.outputRmsDecibels = fields[4].getDoubleValue();
                    figures.finite = fields[5] == "1";
                }
                else
                {
                    std::cerr << command.joinIntoString (" ") << " exited with " << (int) child.getExitCode()
                              << ", printing: " << output << std::endl;
                }

                return figures;
            }, {}, {} });
        };

        if (! options.nodeProbe.existsAsFile())
            return fail ("no node probe at " + options.nodeProbe.getFullPathName());

        addNode ("compressor node alone, plug-in's Depth/Tone/Mix", 512, nodeValues);
        addNode ("compressor node alone, Depth/Tone/Mix 0.6/0.4/0.8", 512, { "0.6", "0.4", "0.8" });
        addNode ("compressor node alone, plug-in's Depth/Tone/Mix", 32, nodeValues);

        // Past every first-block snap, ramp and fade-in before anything is timed.
        for (auto& h : hosted)
            h->render (source, warmUpBlocks * 512 / h->blockSize);

        for (int round = 0; round < options.rounds; ++round)
        {
            std::vector<Contender*> order;

            for (auto& contender : contenders)
                order.push_back (&contender);

            if (round % 2 == 1)
                std::reverse (order.begin(), order.end());

            for (auto* contender : order)
            {
                contender->lastPass = contender->renderWholePass();
                contender->microsecondsPerBlock.push_back (contender->lastPass.microsecondsPerBlock);
            }

            std::cerr << "round " << round + 1 << " of " << options.rounds << " done" << std::endl;
        }

        for (const auto& contender : contenders)
        {
            const auto& pass = contender.lastPass;

            if (contender.mustProcess && ! contender.processed())
                return fail (contender.name + " at " + juce::String (contender.blockSize) + " samples did not process: "
                             + juce::String (pass.numBlocks) + " blocks, largest difference from its input "
                             + juce::String (pass.maxDifference) + (pass.finite ? "" : ", NaN or infinity in its output"));
        }

        const auto medianOf = [&] (const juce::String& name, int blockSize)
        {
            for (const auto& contender : contenders)
                if (contender.name == name && contender.blockSize == blockSize)
                    return contender.median();

            return 0.0;
        };

        std::cout << "| plug-in | block | µs per block (median) | rounds | ns per sample | / Zam defaults | / Zam bands on | output RMS dBFS | output |\n"
                  << "|---|---|---|---|---|---|---|---|---|\n";

        for (const auto& contender : contenders)
        {
            const auto median = contender.median();
            juce::StringArray rounds;

            for (const auto value : contender.microsecondsPerBlock)
                rounds.add (juce::String (value, 1));

            std::cout << "| " << contender.name << " | " << contender.blockSize << " | " << juce::String (median, 1)
                      << " | " << rounds.joinIntoString (", ") << " | " << juce::String (1000.0 * median / contender.blockSize, 2)
                      << " | " << formatRatio (median, medianOf ("ZaMultiCompX2, defaults", contender.blockSize))
                      << " | " << formatRatio (median, medianOf ("ZaMultiCompX2, 3 band compressors on", contender.blockSize))
                      << " | " << juce::String (contender.lastPass.outputRmsDecibels, 1)
                      << " | " << (contender.processed() ? "processed" : "= input") << " |\n";
        }

        const auto tarvex512 = medianOf ("Tarvex, 1x oversampling", 512);
        const auto tarvex32 = medianOf ("Tarvex, 1x oversampling", 32);
        const auto node512 = medianOf ("compressor node alone, plug-in's Depth/Tone/Mix", 512);
        const auto node32 = medianOf ("compressor node alone, plug-in's Depth/Tone/Mix", 32);

        std::cout << "\nTarvex 2x / 1x: " << formatRatio (medianOf ("Tarvex, 2x oversampling", 512), tarvex512)
                  << ", 4x / 1x: " << formatRatio (medianOf ("Tarvex, 4x oversampling", 512), tarvex512)
                  << "; cost per sample at 32-sample blocks over 512: " << formatRatio (tarvex32 * 512.0 / 32.0, tarvex512) << "\n"
                  << "Plug-in over its bare node (same settings): " << juce::String (tarvex512 - node512, 1) << " µs per 512-sample block ("
                  << formatPercent (tarvex512 - node512, tarvex512) << " % of the plug-in), "
                  << juce::String (tarvex32 - node32, 2) << " µs per 32-sample block ("
                  << formatPercent (tarvex32 - node32, tarvex32) << " %)" << std::endl;

        return 0;
    }();

    home.deleteRecursively();
    return result;
}
