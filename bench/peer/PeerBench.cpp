/*
 * Wraps plug-in instances, bare LV2 plug-ins and node handles in one kind of block callback, times
 * them on the same noise and prints their medians as a table. Each add method keeps the processor
 * it creates in a member vector and hands addRig a callback holding a raw pointer to it; addRig
 * gives the callback a buffer and appends a contender. runRounds needs a completed setUp and
 * leaves times and figures in the contenders, which run checks before printTable reads them
 * through medianOf. The first Tarvex instance has to lead the instances, since addNodes and
 * printHeader read its parameters from the front.
 */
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

    /** A round's segment: about half a second at 48 kHz, a whole number of blocks of every size. */
    constexpr int segmentSamples = 48 * 512;

    /** The symbols and the JUCE parameter names of ZaMultiCompX2's band compressor switches. */
    const char* const zamBandSymbols[] { "toggle1", "toggle2", "toggle3" };
    // The hosted peer is searched by these names, the bare one by the port symbols above.
    const char* const zamBandNames[] { "ZamComp 1 ON", "ZamComp 2 ON", "ZamComp 3 ON" };

    // Blocks for the given time while queued messages are delivered, so it has to be called on the
    // message thread.
    void pumpMessages (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    // The CPU model with the cores this thread may run on: a mask of cores 2 and 3 gives "core
    // 2,3", a mask of eight gives "8 cores, not pinned". If the mask cannot be read, the brackets
    // stay empty.
    juce::String describeCpu()
    {
        juce::String pinned;
        cpu_set_t set;
        CPU_ZERO (&set);

        // Process id 0 means the calling thread, the one that also renders the blocks.
        if (sched_getaffinity (0, sizeof (set), &set) == 0)
        {
            juce::StringArray cores;

            for (size_t core = 0; core < CPU_SETSIZE; ++core)
                if (CPU_ISSET (core, &set))
                    cores.add (juce::String ((int) core));

            pinned = cores.size() <= 4 ? "core " + cores.joinIntoString (",")
                                       : juce::String (cores.size()) + " cores, not pinned";
        }

        return juce::SystemStats::getCpuModel() + " (" + pinned + ")";
    }

    /** The installed version of a Debian package, or "?" when dpkg does not know it. */
    juce::String debianPackageVersion (const juce::String& package)
    {
        // The arguments go to the child as a list without a shell, so ${Version} reaches
        // dpkg-query unexpanded.
        juce::ChildProcess dpkg;

        if (! dpkg.start (juce::StringArray { "dpkg-query", "-W", "-f=${Version}", package }))
            return "?";

        const auto version = dpkg.readAllProcessOutput().trim();
        // JUCE captures stderr along with stdout by default, so an error message would arrive here
        // as text; the exit code keeps it from passing for a version.
        return dpkg.getExitCode() == 0 && version.isNotEmpty() ? version : juce::String ("?");
    }

    juce::String describeParameters (juce::AudioPluginInstance& instance)
    {
        juce::StringArray texts;

        for (auto* parameter : instance.getParameters())
            texts.add (parameter->getName (64) + " " + parameter->getCurrentValueAsText());

        return texts.joinIntoString (", ");
    }

    // Exact, case-sensitive match on the display name cut to 64 characters; the first hit wins and
    // null means none. The instance owns the parameter returned.
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        return nullptr;
    }

    // 12.5 over 5 gives "2.50". A denominator of zero or less gives "-", which covers both a
    // contender medianOf did not find and a difference of two medians that came out negative.
    juce::String formatRatio (double numerator, double denominator)
    {
        return denominator > 0.0 ? juce::String (numerator / denominator, 2) : juce::String ("-");
    }

    // 3 of 12 gives "25.0 %". A negative part is printed as a negative percentage: noise can push
    // the difference of two close medians below zero.
    juce::String formatPercent (double part, double whole)
    {
        return whole > 0.0 ? juce::String (100.0 * part / whole, 1) + " %" : juce::String ("-");
    }
}

// options is declared before source and is therefore ready when source reads the length from it;
// swapping the two members would break this. At the default 30 s each channel gets 1,440,000
// samples, a fraction of a sample being cut off.
PeerBench::PeerBench (Options o)
    : options (std::move (o)),
      source (PinkNoise::makeStereo (noiseSeed, (size_t) (sampleRate * options.seconds), noiseRmsDecibels))
{
}

// Members are destroyed in reverse order of declaration, and the order in the class matters: the
// callbacks go before the processors they point to, and the nodes go before nodeModule, whose code
// holds their destroy function.
PeerBench::~PeerBench() = default;

int PeerBench::run()
{
    juce::String error;

    if (! setUp (error))
    {
        // Flushing first keeps the two streams in order when both end up in the same terminal or
        // log.
        std::cout << std::flush;
        std::cerr << "tarvex_peer_bench: FAILED: " << error << std::endl;
        return 1;
    }

    printHeader();
    runRounds();

    for (const auto& contender : contenders)
    {
        const auto& pass = contender.lastRound;

        // Contenders expected to return their input, the pass-through and the peer at its
        // defaults, are exempt. The figures are those of the last round, because runRounds clears
        // them at the start of each. A failure here comes after the header, so stdout then has no
        // table.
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
    // The checks stop at the first plug-in not found, so error holds that one's reason.
    if (! plugins.findTarvex (options.vst3, error) || ! plugins.findZam (error)
        || ! plugins.findPassThrough (options.passThrough, error))
        return false;

    // Every contender is an instance of its own, prepared once for its block size.
    for (const auto blockSize : { 512, 32, 1 })
    {
        // Oversampled instances exist at 512 samples alone; blocks of 32 and 1 get Tarvex at 1x.
        // Starting with 512 and 1x is what puts that instance at the front of the list.
        for (const auto kind : { ContenderKind::tarvex1x, ContenderKind::tarvex2x, ContenderKind::tarvex4x })
            if ((blockSize == 512 || kind == ContenderKind::tarvex1x) && ! addTarvex (kind, blockSize, error))
                return false;

        if (! addPassThrough (blockSize, error))
            return false;

        for (const auto kind : { ContenderKind::zamDefaults, ContenderKind::zamBandsOn })
            if (! addHostedZam (kind, blockSize, error))
                return false;

        for (const auto kind : { ContenderKind::bareZamDefaults, ContenderKind::bareZamBandsOn })
            if (! addBareZam (kind, blockSize, error))
                return false;
    }

    // Lets messages queued while the instances were created and configured run before addNodes
    // reads parameter values.
    pumpMessages (300);

    if (! addNodes (error))
        return false;

    // A signal shorter than the warm-up's 102,400 samples limits it, as rendering further would
    // read past the end of the source. At full length that makes 200 blocks of 512, 3200 of 32 or
    // 102,400 of 1.
    const auto numWarmUpSamples = juce::jmin (warmUpSamples, (int) source[0].size());

    for (auto& contender : contenders)
    {
        // The warm-up goes through the same render path as the rounds, but its figures are
        // dropped, so neither its time nor its output reaches the table.
        PassFigures ignored;
        contender.render (0, numWarmUpSamples / contender.blockSize, ignored);
    }

    return true;
}

bool PeerBench::addTarvex (ContenderKind kind, int blockSize, juce::String& error)
{
    auto instance = plugins.createTarvex (sampleRate, blockSize, error);

    if (instance == nullptr)
        return false;

    // Oversampling is a processing option kept in the plug-in's state, not a parameter.
    const auto stages = kind == ContenderKind::tarvex4x ? 2 : (kind == ContenderKind::tarvex2x ? 1 : 0);

    // Zero stages leaves the new instance as created; one or two are written into its state and
    // then read back.
    if (stages != 0)
    {
        if (! TarvexHostState::setOversamplingStages (*instance, stages, error))
            return false;

        // Anything that loading the state queued on the message thread gets its turn before the
        // value is read back.
        pumpMessages (200);

        if (TarvexHostState::getOversamplingStages (*instance, error) != stages)
        {
            error = "Tarvex did not take " + juce::String (stages) + " oversampling stages from its state " + error;
            return false;
        }
    }

    // The raw pointer stays good after the move and when the vector grows, because only the
    // unique_ptr changes place, not the plug-in.
    auto* tarvex = instance.get();
    instances.push_back (std::move (instance));

    // Each stage doubles the rate: 0, 1 and 2 stages give 1x, 2x and 4x.
    const auto name = juce::String ("Tarvex, ") + juce::String (1 << stages) + "x oversampling";
    // The MIDI buffer lives in the callback from block to block, which is why the lambda is
    // mutable. Clearing it keeps events left by one call from being fed into the next; the clear
    // falls inside the timed part.
    addRig (kind, name, blockSize, true, [tarvex, midi = juce::MidiBuffer()] (juce::AudioBuffer<float>& block) mutable {
        midi.clear();
        tarvex->processBlock (block, midi);
    });
    return true;
}

bool PeerBench::addPassThrough (int blockSize, juce::String& error)
{
    auto instance = plugins.createPassThrough (sampleRate, blockSize, error);

    if (instance == nullptr)
        return false;

    auto* passThrough = instance.get();
    instances.push_back (std::move (instance));
    // mustProcess is false, since output equal to input is what this plug-in is meant to give.
    addRig (ContenderKind::passThrough,
            "pass-through VST3 (JUCE's VST3 hosting and wrapper alone)",
            blockSize,
            false,
            [passThrough, midi = juce::MidiBuffer()] (juce::AudioBuffer<float>& block) mutable {
                midi.clear();
                passThrough->processBlock (block, midi);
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

            // 1.0 is the top of the normalised range, hence "on" for a switch. It is set before
            // the warm-up, so the change has settled when timing starts.
            parameter->setValueNotifyingHost (1.0f);
        }
    }

    auto* zam = instance.get();
    instances.push_back (std::move (instance));

    // Keeps the 512-sample instance, the first one created at its defaults; printHeader
    // dereferences this pointer and relies on setUp having added one.
    if (! bandsOn && zamAtDefaults == nullptr)
        zamAtDefaults = zam;

    // Its defaults leave the three band compressors switched off, and its output is then its input.
    addRig (kind,
            bandsOn ? "ZaMultiCompX2 (JUCE LV2 host), 3 band compressors on"
                    : "ZaMultiCompX2 (JUCE LV2 host), defaults",
            blockSize,
            bandsOn,
            [zam, midi = juce::MidiBuffer()] (juce::AudioBuffer<float>& block) mutable {
                midi.clear();
                zam->processBlock (block, midi);
            });
    return true;
}

bool PeerBench::addBareZam (ContenderKind kind, int blockSize, juce::String& error)
{
    // The constructor cannot return a failure, so isReady has to be asked before the plug-in is
    // used.
    auto plugin = std::make_unique<BareLv2Plugin> (PeerPlugins::zamBundle, PeerPlugins::zamUri, sampleRate, blockSize);

    if (! plugin->isReady())
    {
        error = plugin->getError();
        return false;
    }

    const auto bandsOn = kind == ContenderKind::bareZamBandsOn;

    // The port symbols take the place of the parameter names here, and setControl reports an
    // unknown one by returning false.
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
    addRig (kind,
            bandsOn ? "ZaMultiCompX2 bare (lilv), 3 band compressors on" : "ZaMultiCompX2 bare (lilv), defaults",
            blockSize,
            bandsOn,
            [zam] (juce::AudioBuffer<float>& block) { zam->process (block); });
    return true;
}

// Joins a processing callback to a two-channel buffer of its block size and registers the pair as
// a contender. The callback must work in place, because renderBlocks reads the output from the
// buffer it passed in.
void PeerBench::addRig (ContenderKind kind,
                        const juce::String& name,
                        int blockSize,
                        bool mustProcess,
                        std::function<void (juce::AudioBuffer<float>&)> process)
{
    // The render callback below keeps a reference to this rig. A deque does not move its elements
    // when it grows at the end; in a vector, adding the next rig could leave the reference
    // dangling.
    auto& rig = rigs.emplace_back();
    rig.buffer.setSize (2, blockSize);
    rig.blockSize = blockSize;
    rig.process = std::move (process);

    contenders.push_back (
        { kind,
          name,
          blockSize,
          mustProcess,
          [this, &rig] (int firstBlock, int endBlock, PassFigures& figures) {
              const juce::ScopedNoDenormals noDenormals; // as a host's audio thread runs
              renderBlocks (source, rig.blockSize, firstBlock, endBlock, rig.buffer, rig.process, figures);
          },
          {},
          {} });
}

bool PeerBench::addNodes (juce::String& error)
{
    if (! nodeModule.open (options.nodeModule.getFullPathName()))
    {
        error = "cannot load the node module " + options.nodeModule.getFullPathName();
        return false;
    }

    // The casts are not checked by the compiler, so the module has to be built against the same
    // function types. A name that is not found comes back as null and is caught below.
    const auto create = reinterpret_cast<TarvexPeerNodeCreate> (nodeModule.getFunction (TARVEX_PEER_NODE_CREATE));
    const auto process = reinterpret_cast<TarvexPeerNodeProcess> (nodeModule.getFunction (TARVEX_PEER_NODE_PROCESS));
    const auto destroy = reinterpret_cast<TarvexPeerNodeDestroy> (nodeModule.getFunction (TARVEX_PEER_NODE_DESTROY));

    if (create == nullptr || process == nullptr || destroy == nullptr)
    {
        error = "the node module " + options.nodeModule.getFullPathName() + " lacks its functions";
        return false;
    }

    // The node at the plug-in's own Depth, Tone and Mix, as the first Tarvex instance has them.
    std::array<float, 3> pluginValues {};

    // Reads normalised values (0..1) from the first Tarvex instance, so the plug-in contenders
    // must have been added before this runs.
    for (size_t i = 0; i < 3; ++i)
    {
        const char* const names[] { "Depth", "Tone", "Mix" };
        auto* parameter = findParameter (*instances.front(), names[i]);

        if (parameter == nullptr)
        {
            error = "Tarvex has no parameter \"" + juce::String (names[i]) + "\"";
            return false;
        }

        pluginValues[i] = parameter->getValue();
    }

    const auto add =
        [&] (ContenderKind kind, const juce::String& name, int blockSize, const std::array<float, 3>& values) {
            auto* node = create (sampleRate, blockSize, values[0], values[1], values[2]);
            // The module's own destroy function serves as deleter, so a node is freed by the
            // module that made it.
            nodes.emplace_back (node, destroy);
            // node and process are captured by value, because the locals of addNodes are gone when
            // the callback runs.
            addRig (kind, name, blockSize, true, [node, process] (juce::AudioBuffer<float>& block) {
                process (node, block.getWritePointer (0), block.getWritePointer (1), block.getNumSamples());
            });
        };

    add (ContenderKind::node, "Tarvex compressor node alone, plug-in's Depth/Tone/Mix", 512, pluginValues);
    // A kind of its own keeps this row out of the comparisons: medianOf (node, 512) has to find
    // the node that runs at the plug-in's settings.
    add (ContenderKind::nodeBenchSettings,
         "Tarvex compressor node alone, Depth/Tone/Mix 0.6/0.4/0.8",
         512,
         { 0.6f, 0.4f, 0.8f });
    add (ContenderKind::node, "Tarvex compressor node alone, plug-in's Depth/Tone/Mix", 32, pluginValues);
    add (ContenderKind::node, "Tarvex compressor node alone, plug-in's Depth/Tone/Mix", 1, pluginValues);
    return true;
}

//==============================================================================
void PeerBench::runRounds()
{
    // Walks the signal segment by segment, adding to each contender's lastRound, and turns the
    // sums into one time per contender at the end of the round. Processors are not reset between
    // rounds, so their state carries over when the signal starts again.
    const auto numSamples = (int) source[0].size();

    for (int round = 0; round < options.rounds; ++round)
    {
        // The pointers stay valid because nothing is added to contenders during the rounds.
        std::vector<Contender*> order;

        for (auto& contender : contenders)
        {
            contender.lastRound = {};
            order.push_back (&contender);
        }

        if (round % 2 == 1)
            std::reverse (order.begin(), order.end());

        for (int segmentStart = 0; segmentStart < numSamples; segmentStart += segmentSamples)
        {
            // The last segment may be short. With 1,440,000 samples it starts at 1,425,408 and
            // ends at the signal's end, not 1,449,984.
            const auto segmentEnd = juce::jmin (segmentStart + segmentSamples, numSamples);

            // A full segment is 48 blocks of 512, 768 of 32 or 24,576 of 1, so one segment's end
            // block is the next one's start block and none is skipped or repeated. At the end of
            // the signal the division drops a partial block: 1,440,000 / 512 is 2812.5, so 2812
            // blocks are rendered.
            for (auto* contender : order)
                contender->render (segmentStart / contender->blockSize,
                                   segmentEnd / contender->blockSize,
                                   contender->lastRound);

            // What a host's message thread would have handled meanwhile; never inside a timed block.
            pumpMessages (1);
        }

        for (auto& contender : contenders)
            contender.microsecondsPerBlock.push_back (contender.lastRound.microsecondsPerBlock());

        // Progress goes to stderr, which leaves stdout to the header and the table.
        std::cerr << "round " << round + 1 << " of " << options.rounds << " done" << std::endl;
    }
}

// Needs a successful setUp: it dereferences the first instance and zamAtDefaults.
void PeerBench::printHeader() const
{
    std::cout
        << "Tarvex: " << options.vst3.getFullPathName() << " (built "
        << options.vst3.getLastModificationTime().toISO8601 (true) << ")\n"
        << "Peer:   " << plugins.getZamDescription().name << " by " << plugins.getZamDescription().manufacturerName
        << " (Debian zam-plugins " << debianPackageVersion ("zam-plugins") << "), LV2 " << PeerPlugins::zamUri
        << " from " << PeerPlugins::zamBundle << "\n"
        << "CPU:    " << describeCpu() << "\n"
        << "Signal: " << options.seconds << " s of stereo pink noise at " << noiseRmsDecibels << " dBFS RMS, seed "
        << (juce::int64) noiseSeed << ", " << sampleRate / 1000.0 << " kHz; " << options.rounds
        << " rounds of segments of " << segmentSamples
        << " samples, all contenders in turn per segment, the order reversed every other round; median per block\n\n"
        << "Tarvex parameters:        " << describeParameters (*instances.front()) << "\n"
        << "ZaMultiCompX2 parameters: " << describeParameters (*zamAtDefaults) << "\n"
        << std::endl;
}

// The first contender of that kind and block size decides. If there is none the result is 0, which
// the format helpers print as "-" when it is the divisor.
double PeerBench::medianOf (ContenderKind kind, int blockSize) const
{
    for (const auto& contender : contenders)
        if (contender.kind == kind && contender.blockSize == blockSize)
            return contender.median();

    return 0.0;
}

void PeerBench::printTable() const
{
    std::cout
        << "| contender | block | µs per block (median) | rounds | ns per sample | / Zam defaults | / Zam bands on"
           " | output RMS dBFS | output |\n"
        << "|---|---|---|---|---|---|---|---|---|\n";

    for (const auto& contender : contenders)
    {
        const auto median = contender.median();
        juce::StringArray rounds;

        for (const auto value : contender.microsecondsPerBlock)
            rounds.add (juce::String (value, 2));

        // A plug-in compares with the hosted peer, a bare row with the bare peer.
        const auto bare = contender.isBare();
        // The references have the row's own block size, so a 32-sample row is never set against a
        // 512-sample one. The reference's own row reads 1.00.
        const auto zamDefaults =
            medianOf (bare ? ContenderKind::bareZamDefaults : ContenderKind::zamDefaults, contender.blockSize);
        const auto zamBandsOn =
            medianOf (bare ? ContenderKind::bareZamBandsOn : ContenderKind::zamBandsOn, contender.blockSize);

        // Microseconds per block times 1000 over the block size gives nanoseconds per sample:
        // 10.24 µs for 512 samples is 20.0 ns. Output level and verdict come from the last round,
        // the time from the median of all rounds.
        std::cout << "| " << contender.name << " | " << contender.blockSize << " | " << juce::String (median, 2)
                  << " | " << rounds.joinIntoString (", ") << " | "
                  << juce::String (1000.0 * median / contender.blockSize, 1) << " | "
                  << formatRatio (median, zamDefaults) << " | " << formatRatio (median, zamBandsOn) << " | "
                  << juce::String (contender.lastRound.outputRmsDecibels(), 1) << " | "
                  << (contender.processed() ? "processed" : "= input") << " |\n";
    }

    // Collects the medians used more than once below; the remaining ones are looked up where they
    // are printed.
    const auto tarvex512 = medianOf (ContenderKind::tarvex1x, 512);
    const auto tarvex32 = medianOf (ContenderKind::tarvex1x, 32);
    const auto node512 = medianOf (ContenderKind::node, 512);
    const auto node32 = medianOf (ContenderKind::node, 32);
    const auto passThrough512 = medianOf (ContenderKind::passThrough, 512);
    const auto passThrough32 = medianOf (ContenderKind::passThrough, 32);
    const auto tarvex1 = medianOf (ContenderKind::tarvex1x, 1);
    const auto passThrough1 = medianOf (ContenderKind::passThrough, 1);
    const auto zamHosted512 = medianOf (ContenderKind::zamBandsOn, 512);
    const auto zamBare512 = medianOf (ContenderKind::bareZamBandsOn, 512);

    // Sixteen blocks of 32 carry as many samples as one of 512, hence the factor 16: 0.8 µs
    // against 6.4 µs gives 12.8 / 6.4 = 2.00, twice the cost per sample. Where hosting is taken
    // out, the pass-through's time is subtracted at each block size before scaling. The
    // differences are between medians taken separately, so small ones can be mostly noise.
    std::cout
        << "\nRatios are to the peer hosted the same way: plug-in rows to ZaMultiCompX2 behind JUCE's LV2 hosting,\n"
           "bare rows (node, lilv) to ZaMultiCompX2 run straight through lilv.\n"
        << "Tarvex 2x / 1x: " << formatRatio (medianOf (ContenderKind::tarvex2x, 512), tarvex512)
        << ", 4x / 1x: " << formatRatio (medianOf (ContenderKind::tarvex4x, 512), tarvex512) << "\n"
        << "Cost per sample at 32-sample blocks over 512: plug-in " << formatRatio (tarvex32 * 16.0, tarvex512)
        << ", node " << formatRatio (node32 * 16.0, node512)
        << ", plug-in without JUCE's VST3 hosting and wrapper (less the pass-through VST3's time) "
        << formatRatio ((tarvex32 - passThrough32) * 16.0, tarvex512 - passThrough512) << "\n"
        << "JUCE's VST3 hosting and wrapper alone (the pass-through VST3): " << juce::String (passThrough512, 2)
        << " µs per 512-sample block (" << formatPercent (passThrough512, tarvex512) << " of the plug-in's time), "
        << juce::String (passThrough32, 2) << " µs per 32-sample block (" << formatPercent (passThrough32, tarvex32)
        << ")\n"
        << "A 1-sample call: plug-in " << juce::String (tarvex1, 2) << " µs, over the peer at its defaults "
        << formatRatio (tarvex1, medianOf (ContenderKind::zamDefaults, 1)) << ", with its bands on "
        << formatRatio (tarvex1, medianOf (ContenderKind::zamBandsOn, 1)) << "; the pass-through VST3 "
        << juce::String (passThrough1, 2) << " µs (" << formatPercent (passThrough1, tarvex1) << ")\n"
        << "Plug-in over its bare node (same settings): " << juce::String (tarvex512 - node512, 1)
        << " µs per 512-sample block (" << formatPercent (tarvex512 - node512, tarvex512) << " of the plug-in), "
        << juce::String (tarvex32 - node32, 2) << " µs per 32-sample block ("
        << formatPercent (tarvex32 - node32, tarvex32) << ")\n"
        << "JUCE's LV2 hosting over bare ZaMultiCompX2 (bands on): " << juce::String (zamHosted512 - zamBare512, 1)
        << " µs per 512-sample block (" << formatPercent (zamHosted512 - zamBare512, zamHosted512) << ")" << std::endl;
}
