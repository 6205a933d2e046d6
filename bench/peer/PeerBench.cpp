#include "PeerBench.h"

#include "PinkNoise.h"
#include "TarvexHostState.h"

#include <iostream>
#include <sched.h>

namespace
{
    /** Blocks of 512 samples' worth rendered by every plug-in before anything is timed: past every
        first-block snap, ramp and fade-in. */
    constexpr int warmUpSamples = 200 * 512;

    /** The symbols and the JUCE parameter names of ZaMultiCompX2's band compressor switches. */
    const char* const zamBandSymbols[] { "toggle1", "toggle2", "toggle3" };
    const char* const zamBandNames[] { "ZamComp 1 ON", "ZamComp 2 ON", "ZamComp 3 ON" };

    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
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
        return whole > 0.0 ? juce::String (100.0 * part / whole, 1) + " %" : juce::String ("-");
    }
}

PeerBench::PeerBench (Options o)
    : options (std::move (o)),
      source (PinkNoise::makeStereo (noiseSeed, (size_t) (sampleRate * options.seconds), noiseRmsDecibels))
{
}

PeerBench::~PeerBench() = default;

int PeerBench::run()
{
    juce::String error;

    if (! setUp (error))
    {
        std::cout << std::flush;
        std::cerr << "tarvex_peer_bench: FAILED: " << error << std::endl;
        return 1;
    }

    printHeader();
    runRounds();

    for (const auto& contender : contenders)
    {
        const auto& pass = contender.lastPass;

        if (contender.mustProcess && ! contender.processed())
        {
            std::cout << std::flush;
            std::cerr << "tarvex_peer_bench: FAILED: " << contender.name << " at " << contender.blockSize
                      << " samples did not process: " << pass.numBlocks << " blocks, largest difference from its input "
                      << pass.maxDifference << (pass.finite ? "" : ", NaN or infinity in its output") << std::endl;
            return 1;
        }
    }

    printTable();
    return 0;
}

//==============================================================================
bool PeerBench::setUp (juce::String& error)
{
    if (! plugins.findTarvex (options.vst3, error) || ! plugins.findZam (error))
        return false;

    // Every contender is an instance of its own, prepared once for its block size.
    for (const auto blockSize : { 512, 32 })
    {
        for (const auto kind : { ContenderKind::tarvex1x, ContenderKind::tarvex2x, ContenderKind::tarvex4x })
            if ((blockSize == 512 || kind == ContenderKind::tarvex1x) && ! addTarvex (kind, blockSize, error))
                return false;

        for (const auto kind : { ContenderKind::zamDefaults, ContenderKind::zamBandsOn })
            if (! addHostedZam (kind, blockSize, error))
                return false;

        for (const auto kind : { ContenderKind::bareZamDefaults, ContenderKind::bareZamBandsOn })
            if (! addBareZam (kind, blockSize, error))
                return false;
    }

    pumpMessages (300);

    if (! addNodes (error))
        return false;

    const juce::ScopedNoDenormals noDenormals;

    for (auto& rig : rigs)
        renderPass (source, rig.blockSize, rig.buffer, rig.process, warmUpSamples / rig.blockSize);

    return true;
}

bool PeerBench::addTarvex (ContenderKind kind, int blockSize, juce::String& error)
{
    auto instance = plugins.createTarvex (sampleRate, blockSize, error);

    if (instance == nullptr)
        return false;

    // Oversampling is a processing option kept in the plug-in's state, not a parameter.
    const auto stages = kind == ContenderKind::tarvex4x ? 2 : (kind == ContenderKind::tarvex2x ? 1 : 0);

    if (stages != 0)
    {
        if (! TarvexHostState::setOversamplingStages (*instance, stages, error))
            return false;

        pumpMessages (200);

        if (TarvexHostState::getOversamplingStages (*instance, error) != stages)
        {
            error = "Tarvex did not take " + juce::String (stages) + " oversampling stages from its state " + error;
            return false;
        }
    }

    auto* tarvex = instance.get();
    instances.push_back (std::move (instance));

    const auto name = juce::String ("Tarvex, ") + juce::String (1 << stages) + "x oversampling";
    addRig (kind, name, blockSize, true, [tarvex, midi = juce::MidiBuffer()] (juce::AudioBuffer<float>& block) mutable
    {
        midi.clear();
        tarvex->processBlock (block, midi);
    });
    return true;
}

bool PeerBench::addHostedZam (ContenderKind kind, int blockSize, juce::String& error)
{
    auto instance = plugins.createZam (sampleRate, blockSize, error);

    if (instance == nullptr)
        return false;

    const auto bandsOn = kind == ContenderKind::zamBandsOn;

    if (bandsOn)
    {
        for (const auto* toggle : zamBandNames)
        {
            auto* parameter = findParameter (*instance, toggle);

            if (parameter == nullptr)
            {
                error = "ZaMultiCompX2 has no parameter \"" + juce::String (toggle) + "\"";
                return false;
            }

            parameter->setValueNotifyingHost (1.0f);
        }
    }

    auto* zam = instance.get();
    instances.push_back (std::move (instance));

    if (! bandsOn && zamAtDefaults == nullptr)
        zamAtDefaults = zam;

    // Its defaults leave the three band compressors switched off, and its output is then its input.
    addRig (kind, bandsOn ? "ZaMultiCompX2 (JUCE LV2 host), 3 band compressors on" : "ZaMultiCompX2 (JUCE LV2 host), defaults",
            blockSize, bandsOn, [zam, midi = juce::MidiBuffer()] (juce::AudioBuffer<float>& block) mutable
    {
        midi.clear();
        zam->processBlock (block, midi);
    });
    return true;
}

bool PeerBench::addBareZam (ContenderKind kind, int blockSize, juce::String& error)
{
    auto plugin = std::make_unique<BareLv2Plugin> (PeerPlugins::zamBundle, PeerPlugins::zamUri, sampleRate, blockSize);

    if (! plugin->isReady())
    {
        error = plugin->getError();
        return false;
    }

    const auto bandsOn = kind == ContenderKind::bareZamBandsOn;

    if (bandsOn)
    {
        for (const auto* toggle : zamBandSymbols)
        {
            if (! plugin->setControl (toggle, 1.0f))
            {
                error = "ZaMultiCompX2 has no control port \"" + juce::String (toggle) + "\"";
                return false;
            }
        }
    }

    auto* zam = plugin.get();
    barePlugins.push_back (std::move (plugin));
    addRig (kind, bandsOn ? "ZaMultiCompX2 bare (lilv), 3 band compressors on" : "ZaMultiCompX2 bare (lilv), defaults",
            blockSize, bandsOn, [zam] (juce::AudioBuffer<float>& block) { zam->process (block); });
    return true;
}

void PeerBench::addRig (ContenderKind kind, const juce::String& name, int blockSize, bool mustProcess,
                        std::function<void (juce::AudioBuffer<float>&)> process)
{
    auto& rig = rigs.emplace_back();
    rig.buffer.setSize (2, blockSize);
    rig.blockSize = blockSize;
    rig.process = std::move (process);

    contenders.push_back ({ kind, name, blockSize, mustProcess, [this, &rig]
    {
        const juce::ScopedNoDenormals noDenormals; // as a host's audio thread runs
        return renderPass (source, rig.blockSize, rig.buffer, rig.process);
    }, {}, {} });
}

bool PeerBench::addNodes (juce::String& error)
{
    if (! options.nodeProbe.existsAsFile())
    {
        error = "no node probe at " + options.nodeProbe.getFullPathName();
        return false;
    }

    // The node at the plug-in's own Depth, Tone and Mix, as the first Tarvex instance has them.
    juce::StringArray pluginValues;

    for (const auto* name : { "Depth", "Tone", "Mix" })
    {
        auto* parameter = findParameter (*instances.front(), name);

        if (parameter == nullptr)
        {
            error = "Tarvex has no parameter \"" + juce::String (name) + "\"";
            return false;
        }

        pluginValues.add (juce::String (parameter->getValue(), 6));
    }

    const auto add = [this] (ContenderKind kind, const juce::String& name, int blockSize, const juce::StringArray& values)
    {
        contenders.push_back ({ kind, name, blockSize, true, [this, blockSize, values] { return runNodeProbe (blockSize, values); }, {}, {} });
    };

    add (ContenderKind::node, "Tarvex compressor node alone, plug-in's Depth/Tone/Mix", 512, pluginValues);
    add (ContenderKind::nodeBenchSettings, "Tarvex compressor node alone, Depth/Tone/Mix 0.6/0.4/0.8", 512, { "0.6", "0.4", "0.8" });
    add (ContenderKind::node, "Tarvex compressor node alone, plug-in's Depth/Tone/Mix", 32, pluginValues);
    return true;
}

PassFigures PeerBench::runNodeProbe (int blockSize, const juce::StringArray& depthToneMix) const
{
    juce::StringArray command { options.nodeProbe.getFullPathName(), juce::String (blockSize) };
    command.addArray (depthToneMix);
    command.addArray ({ juce::String (sampleRate), juce::String (options.seconds),
                        juce::String ((juce::int64) noiseSeed), juce::String (noiseRmsDecibels) });

    PassFigures figures;
    figures.finite = false;
    juce::ChildProcess child;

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
}

//==============================================================================
void PeerBench::runRounds()
{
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

            // What a host's message thread would have handled meanwhile; never inside a timed pass.
            pumpMessages (5);
        }

        std::cerr << "round " << round + 1 << " of " << options.rounds << " done" << std::endl;
    }
}

void PeerBench::printHeader() const
{
    std::cout << "Tarvex: " << options.vst3.getFullPathName() << " (built "
              << options.vst3.getLastModificationTime().toISO8601 (true) << ")\n"
              << "Peer:   " << plugins.getZamDescription().name << " by " << plugins.getZamDescription().manufacturerName
              << " (Debian zam-plugins " << debianPackageVersion ("zam-plugins") << "), LV2 " << PeerPlugins::zamUri
              << " from " << PeerPlugins::zamBundle << "\n"
              << "CPU:    " << describeCpu() << "\n"
              << "Signal: " << options.seconds << " s of stereo pink noise at " << noiseRmsDecibels << " dBFS RMS, seed "
              << (juce::int64) noiseSeed << ", " << sampleRate / 1000.0 << " kHz; " << options.rounds
              << " rounds, every other one in reverse order; median per block\n\n"
              << "Tarvex parameters:        " << describeParameters (*instances.front()) << "\n"
              << "ZaMultiCompX2 parameters: " << describeParameters (*zamAtDefaults) << "\n" << std::endl;
}

double PeerBench::medianOf (ContenderKind kind, int blockSize) const
{
    for (const auto& contender : contenders)
        if (contender.kind == kind && contender.blockSize == blockSize)
            return contender.median();

    return 0.0;
}

void PeerBench::printTable() const
{
    std::cout << "| contender | block | µs per block (median) | rounds | ns per sample | / Zam defaults | / Zam bands on"
                 " | output RMS dBFS | output |\n"
              << "|---|---|---|---|---|---|---|---|---|\n";

    for (const auto& contender : contenders)
    {
        const auto median = contender.median();
        juce::StringArray rounds;

        for (const auto value : contender.microsecondsPerBlock)
            rounds.add (juce::String (value, 1));

        // A plug-in compares with the hosted peer, a bare row with the bare peer.
        const auto bare = contender.isBare();
        const auto zamDefaults = medianOf (bare ? ContenderKind::bareZamDefaults : ContenderKind::zamDefaults, contender.blockSize);
        const auto zamBandsOn = medianOf (bare ? ContenderKind::bareZamBandsOn : ContenderKind::zamBandsOn, contender.blockSize);

        std::cout << "| " << contender.name << " | " << contender.blockSize << " | " << juce::String (median, 1)
                  << " | " << rounds.joinIntoString (", ") << " | " << juce::String (1000.0 * median / contender.blockSize, 1)
                  << " | " << formatRatio (median, zamDefaults) << " | " << formatRatio (median, zamBandsOn)
                  << " | " << juce::String (contender.lastPass.outputRmsDecibels, 1)
                  << " | " << (contender.processed() ? "processed" : "= input") << " |\n";
    }

    const auto tarvex512 = medianOf (ContenderKind::tarvex1x, 512);
    const auto tarvex32 = medianOf (ContenderKind::tarvex1x, 32);
    const auto node512 = medianOf (ContenderKind::node, 512);
    const auto node32 = medianOf (ContenderKind::node, 32);
    const auto zamHosted512 = medianOf (ContenderKind::zamBandsOn, 512);
    const auto zamBare512 = medianOf (ContenderKind::bareZamBandsOn, 512);

    std::cout << "\nRatios are to the peer hosted the same way: plug-in rows to ZaMultiCompX2 behind JUCE's LV2 hosting,\n"
                 "bare rows (node, lilv) to ZaMultiCompX2 run straight through lilv.\n"
              << "Tarvex 2x / 1x: " << formatRatio (medianOf (ContenderKind::tarvex2x, 512), tarvex512)
              << ", 4x / 1x: " << formatRatio (medianOf (ContenderKind::tarvex4x, 512), tarvex512) << "\n"
              << "Cost per sample at 32-sample blocks over 512: plug-in " << formatRatio (tarvex32 * 16.0, tarvex512)
              << ", node " << formatRatio (node32 * 16.0, node512) << "\n"
              << "Plug-in over its bare node (same settings): " << juce::String (tarvex512 - node512, 1) << " µs per 512-sample block ("
              << formatPercent (tarvex512 - node512, tarvex512) << " of the plug-in), " << juce::String (tarvex32 - node32, 2)
              << " µs per 32-sample block (" << formatPercent (tarvex32 - node32, tarvex32) << ")\n"
              << "JUCE's LV2 hosting over bare ZaMultiCompX2 (bands on): " << juce::String (zamHosted512 - zamBare512, 1)
              << " µs per 512-sample block (" << formatPercent (zamHosted512 - zamBare512, zamHosted512) << ")" << std::endl;
}
