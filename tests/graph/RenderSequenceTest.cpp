/*
 * Renders small audio graphs block by block and compares samples, MIDI positions and the nodes'
 * own counters with expected values. Tests build a graph, prepare it at 44100 Hz for a block size,
 * then pass buffers to processBlock, which renders in place, so the input is copied beforehand
 * wherever it is needed later. Two tests run single render operations without a graph. The
 * bit-exactness tests drive two graphs of different shape in step and compare their output bytes,
 * after asserting that the two really take different render paths.
 */
#include <gtest/gtest.h>

#include "graph/QRVScopedNodeSuspension.h"
#include "tests/graph/GraphTestNodes.h"
#include "tests/graph/SelfReleasingGraph.h"

#include <cstring>
#include <iterator>
#include <limits>
#include <ostream>
#include <thread>

using namespace CorvaneAudio;

namespace
{
    /** The default graph, with MIDI routed 2 -> 3 -> 5, prepared for the given block size. */
    struct PreparedDefaultGraph
    {
        // The MIDI connections go in before prepareToPlay, so the first sequence a test renders
        // already carries them. The graph exists by then because member initialisers run before
        // this body.
        explicit PreparedDefaultGraph (int blockSize, int latency = 0)
        {
            node = buildDefaultGraph (*graph, latency);
            graph->addConnection (2, midiChannelIndex, 3, midiChannelIndex, false);
            graph->addConnection (3, midiChannelIndex, 5, midiChannelIndex, false);
            graph->prepareToPlay (44100.0, blockSize);
        }

        std::unique_ptr<QRVAudioGraphManager> graph = makeGraph();
        // A plain pointer to the node inside the graph, so it must not be used once the graph is
        // gone.
        TestNode* node = nullptr;
    };

    // The notes are identical, so an event can be told from another only by its position.
    // MidiBuffer inserts events by time, which lets callers list positions in any order.
    juce::MidiBuffer makeNotes (std::initializer_list<int> positions)
    {
        juce::MidiBuffer midi;

        for (auto p : positions)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), p);

        return midi;
    }

    // Positions come out in buffer order, so comparing the result with a list checks the order of
    // the events as well as their number.
    std::vector<int> positionsOf (const juce::MidiBuffer& midi)
    {
        std::vector<int> positions;

        for (const auto metadata : midi)
            positions.push_back (metadata.samplePosition);

        return positions;
    }
}

TEST (RenderSequence, LongBlocksRenderInChunksOfThePreparedSizeWithChunkRelativeMidi)
{
    PreparedDefaultGraph g (256);
    g.node->recordBlocks = true;

    auto block = makeRamp (2, 1000);
    const auto input = block;
    // The positions sit at chunk edges: 255 is the last sample of the first chunk and 256 the
    // first of the second. Chunks start at 0, 256, 512 and 768, so 700 is seen by the node as 700
    // - 512 = 188 and 999 as 999 - 768 = 231.
    auto midi = makeNotes ({ 0, 255, 256, 700, 999 });

    g.graph->processBlock (block, midi);

    // 1000 samples make three full chunks of 256 and a rest of 1000 - 768 = 232.
    EXPECT_EQ (g.node->blockSizes, (std::vector<int> { 256, 256, 256, 232 }));
    EXPECT_EQ (g.node->midiPositions, (std::vector<int> { 0, 255, 0, 188, 231 }));
    EXPECT_EQ (positionsOf (midi), (std::vector<int> { 0, 255, 256, 700, 999 })); // caller's MIDI unchanged
    EXPECT_TRUE (buffersEqual (block, input));
}

TEST (RenderSequence, BlockOfThePreparedSizeRendersInOnePassAndReturnsTheGraphsMidi)
{
    PreparedDefaultGraph g (256);
    g.node->recordBlocks = true;

    auto block = makeRamp (2, 256);
    auto midi = makeNotes ({ 3, 100 });

    g.graph->processBlock (block, midi);
    EXPECT_EQ (g.node->blockSizes, (std::vector<int> { 256 }));
    EXPECT_EQ (positionsOf (midi), (std::vector<int> { 3, 100 })); // 2 -> 3 -> 5 passes them out

    // Without a route to the MIDI output the graph returns no MIDI.
    g.graph->removeConnection (3, midiChannelIndex, 5, midiChannelIndex, false);
    // The buffer goes in holding one note, so an empty buffer afterwards shows that the graph
    // removed it. The removed connection takes effect without another prepareToPlay.
    midi = makeNotes ({ 3 });
    g.graph->processBlock (block, midi);
    EXPECT_TRUE (midi.isEmpty());
}

TEST (RenderSequence, DelayLineCarriesItsStateAcrossBlocks)
{
    GraphRenderSequence sequence;
    // Channel 0 is delayed by three samples. The operation is performed directly on a hand-made
    // context, whose last value is the number of samples in the block.
    sequence.appendDelayOp (0, 3);

    float samples[] { 1, 2, 3, 4, 5 };
    float* channels[] { samples };
    GraphRenderSequence::RenderContext context { channels, nullptr, nullptr, 5 };

    sequence.getOps()[0]->perform (context);
    // The first three outputs come from the still empty line, followed by 1 and 2. The samples 3,
    // 4 and 5 stay inside the line when the block ends.
    EXPECT_EQ (std::vector<float> (samples, samples + 5), (std::vector<float> { 0, 0, 0, 1, 2 }));

    // Feeding silence makes sure that whatever sounds in the second block was kept from the first:
    // 3, 4 and 5 come out, then the zeros.
    std::fill (samples, samples + 5, 0.0f);
    sequence.getOps()[0]->perform (context);
    EXPECT_EQ (std::vector<float> (samples, samples + 5), (std::vector<float> { 3, 4, 5, 0, 0 }));
}

TEST (RenderSequence, MidiCopyKeepsLateEventsAndMidiAddKeepsOnlyTheBlock)
{
    GraphRenderSequence sequence;
    sequence.addCopyMidiBufferOp (0, 1);
    sequence.addAddMidiBufferOp (0, 2);

    juce::MidiBuffer buffers[3];
    // One event lies before the block, one far behind its 256 samples and one inside. The copy
    // into buffer 1 drops -1 but keeps 10000, while the add into buffer 2 keeps just 5.
    buffers[0] = makeNotes ({ -1, 10000, 5 });
    GraphRenderSequence::RenderContext context { nullptr, buffers, nullptr, 256 };

    for (auto* op : sequence.getOps())
        op->perform (context);

    EXPECT_EQ (positionsOf (buffers[1]), (std::vector<int> { 5, 10000 }));
    EXPECT_EQ (positionsOf (buffers[2]), (std::vector<int> { 5 }));
}

TEST (RenderSequence, SuspendedNodeOutputsSilenceAndIsNotCalled)
{
    PreparedDefaultGraph g (128);

    auto block = makeRamp (2, 128);
    juce::MidiBuffer midi;
    g.graph->processBlock (block, midi);
    // The block must be audible before the suspension, otherwise the silence found later would
    // prove nothing.
    ASSERT_FALSE (isSilent (block));
    const int calls = g.node->processCount;

    g.node->suspendProcessing (true);

    for (int i = 0; i < 3; ++i)
    {
        // Rendering happens in place, so the previous pass left silence in the block. It is filled
        // again so that silence has to come from the graph.
        block = makeRamp (2, 128);
        g.graph->processBlock (block, midi);
        EXPECT_TRUE (isSilent (block));
    }

    // An unchanged count shows that the silence was not made by calling the node and discarding
    // its output.
    EXPECT_EQ (g.node->processCount, calls);

    g.node->suspendProcessing (false);
    block = makeRamp (2, 128);
    g.graph->processBlock (block, midi);
    EXPECT_FALSE (isSilent (block));
}

namespace
{
    /** A bypass that is on until it is read while armed: that read finds it on and switches it
        off, so the switch lands between that read and any later one. */
    struct BypassSwitchedOffByItsRead : public juce::AudioProcessorParameter
    {
        // The value is loaded before the switch, so the armed read still returns 1 while leaving 0
        // behind for the next one. Exchanging the flag makes the switch happen once: with value 1
        // and armed set, the first read gives 1 and the following reads give 0.
        float getValue() const override
        {
            const auto read = value.load();

            if (armed.exchange (false))
                value = 0.0f;

            return read;
        }

        void setValue (float v) override { value = v; }
        float getDefaultValue() const override { return 0.0f; }
        juce::String getName (int) const override { return "Bypass"; }
        juce::String getLabel() const override { return {}; }
        float getValueForText (const juce::String&) const override { return 0.0f; }

        // Mutable because the const getValue changes both fields, and atomic because the test
        // thread arms the switch while the audio thread reads it. The initial 1 means that the
        // bypass is already on when the graph is prepared.
        mutable std::atomic<float> value { 1.0f };
        mutable std::atomic<bool> armed { false };
    };

    /** A node that halves its blocks after the block protocol, as the product's nodes run it (its
        graph manager at hand), counting its prepares and the blocks that found it unprepared. */
    class ProtocolRunningNode : public SelfReleasingNode
    {
    public:
        using SelfReleasingNode::SelfReleasingNode;

        void prepareToPlay (double sampleRate, int maximumBlockSize) override
        {
            ++prepareCount;
            SelfReleasingNode::prepareToPlay (sampleRate, maximumBlockSize);
        }

        // The prepared flag is read before the block protocol runs, so nothing the protocol does
        // to the node can change what is counted here.
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
        {
            if (! prepared.load())
                ++unpreparedBlocks;

            runBlockProtocol (buffer);
            SelfReleasingNode::processBlock (buffer, midi);
        }

        using SelfReleasingNode::processBlock;

        // A const method handing out a non-const pointer to a member, which is why switchingBypass
        // is mutable.
        juce::AudioProcessorParameter* getBypassParameter() const override { return &switchingBypass; }

        mutable BypassSwitchedOffByItsRead switchingBypass;
        std::atomic<int> prepareCount { 0 }, unpreparedBlocks { 0 };
    };
}

// A node bypassed while the graph was prepared stays unprepared. Its bypass, switched off between
// two reads of one block, is read once a block: that block renders the node bypassed (its input
// passes on), the next one, which finds it neither prepared nor bypassed, leaves its output
// silent. No block runs the unprepared node's processBlock or prepares it.
TEST (RenderSequence, ABypassSwitchedOffWithinABlockNeitherRendersNorPreparesAnUnpreparedNode)
{
    // Declared before the graph so that it is destroyed after it: the node inside the graph was
    // given this address. Its graph pointer is set before the node is built and does not own the
    // graph.
    GraphManagerInterface processorInterface;
    auto graph = makeGraph();
    processorInterface.graph = graph.get();
    auto owned = std::make_unique<ProtocolRunningNode> (&processorInterface);
    // The address is taken before ownership moves into the graph, because the unique_ptr is empty
    // after the move.
    auto* node = owned.get();
    buildProcessingGraph (*graph, std::move (owned));
    graph->prepareToPlay (44100.0, 64);
    ASSERT_TRUE (graph->isGraphPrepared());
    // The starting point of the scenario: the graph is prepared but node 3, being bypassed, is
    // not. If it were prepared here, the later blocks would have nothing to show.
    ASSERT_FALSE (graph->findNode (3)->processorPrepared.load());
    // The count is kept as a baseline, so prepares made while the graph was set up do not matter.
    const auto prepares = node->prepareCount.load();

    // Armed after prepareToPlay, otherwise a read made during preparation could use up the switch
    // before the first block.
    node->switchingBypass.armed = true;

    const auto input = makeRamp (2, 64);
    auto switchedBlock = input, nextBlock = input;
    // Both blocks run in order on one thread, separate from the one that prepared the graph. The
    // buffers are plain memory, so they are looked at after the join.
    std::thread audio ([&] {
        juce::MidiBuffer midi;
        graph->processBlock (switchedBlock, midi);
        graph->processBlock (nextBlock, midi);
    });
    audio.join();

    // A flag still armed would mean that the bypass was not read during the blocks, and the checks
    // below could then pass without the switch having taken place.
    ASSERT_FALSE (node->switchingBypass.armed.load()) << "no block read the bypass";
    EXPECT_EQ (node->unpreparedBlocks.load(), 0) << "the unprepared node's processBlock ran";
    EXPECT_EQ (node->prepareCount.load(), prepares) << "a block prepared the node";
    EXPECT_TRUE (buffersEqual (switchedBlock, input)) << "the block that found the node bypassed did not pass it by";
    EXPECT_TRUE (isSilent (nextBlock)) << "an unprepared node that is not bypassed was not left silent";
}

namespace
{
    struct HeldNodeCase
    {
        const char* name;
        bool bypassed;
        int blockLength; ///< the prepared 128, or longer, rendered in chunks
    };

    // GoogleTest finds this function by argument lookup and prints the row's name in failure
    // messages instead of the raw bytes of the struct.
    void PrintTo (const HeldNodeCase& row, std::ostream* os) { *os << row.name; }

    class RenderSequenceHeldNode : public ::testing::TestWithParam<HeldNodeCase>
    {
    };
}

// A node whose rendering is held renders as a suspended one, read without its lock: silent
// (bypassed or not, in one pass or in chunks), never called, until the last hold is released.
TEST_P (RenderSequenceHeldNode, IsSilentAndNotCalledUntilItsLastHoldIsReleased)
{
    const auto& row = GetParam();
    PreparedDefaultGraph g (128);
    g.graph->setNodeBypassed (3, row.bypassed);

    juce::MidiBuffer midi;
    // Each call renders a fresh ramp and returns the result, so one call's silence cannot leak
    // into the next.
    const auto render = [&] {
        auto block = makeRamp (2, row.blockLength);
        g.graph->processBlock (block, midi);
        return block;
    };

    ASSERT_FALSE (isSilent (render()));
    // A live node adds to processCount and a bypassed one to bypassedCount. The sum lets the same
    // check serve both kinds of row.
    const int calls = g.node->processCount + g.node->bypassedCount;

    {
        // The hold lasts as long as the object, so it needs a name: an unnamed temporary would
        // release it at the end of the statement.
        const QRVScopedNodeSuspension first { *g.node };

        {
            const QRVScopedNodeSuspension second { *g.node };
            EXPECT_TRUE (isSilent (render()));
        }

        // The inner hold has ended at its closing brace while the outer one remains. The node must
        // still count as held, so a single release may not undo both holds.
        EXPECT_TRUE (g.node->isRenderingHeld());
        EXPECT_TRUE (isSilent (render()));
    }

    EXPECT_EQ (g.node->processCount + g.node->bypassedCount, calls);
    EXPECT_FALSE (g.node->isRenderingHeld());
    // Rendering comes back by itself after the last release, without preparing or rebuilding the
    // graph.
    EXPECT_FALSE (isSilent (render()));
}

// With a prepared size of 128, a block of 320 renders as 128, 128 and 64, so the hold has to cover
// several chunks. The names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P (Cases,
                          RenderSequenceHeldNode,
                          ::testing::Values (HeldNodeCase { "Processed", false, 128 },
                                             HeldNodeCase { "Bypassed", true, 128 },
                                             HeldNodeCase { "ProcessedInChunks", false, 320 },
                                             HeldNodeCase { "BypassedInChunks", true, 320 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (RenderSequence, ProcessorsSeeTheirLargerChannelCountOrOneSilentChannel)
{
    auto graph = makeGraph();
    // Two inputs and four outputs need a buffer of four channels, the larger count. The second
    // node has neither inputs nor outputs and still gets one channel. The graph takes ownership
    // below, and the plain pointers remain for the checks.
    auto* wide = new TestNode (2, 4, 1);
    auto* empty = new TestNode (0, 0, 2);
    graph->addNode (std::unique_ptr<juce::AudioProcessor> (wide), 1);
    graph->addNode (std::unique_ptr<juce::AudioProcessor> (empty), 2);
    graph->prepareToPlay (44100.0, 64);

    // The samples are left as allocated, since the checks read nothing but channel counts.
    juce::AudioBuffer<float> block (2, 64);
    juce::MidiBuffer midi;
    graph->processBlock (block, midi);

    EXPECT_EQ (wide->lastNumChannels, 4);
    EXPECT_EQ (empty->lastNumChannels, 1);
}

TEST (RenderSequence, EveryBlockReachesTheNodeNotClearedAtItsOwnLength)
{
    // A node that cleared its last block must not find the next one marked as cleared, whether
    // or not the length changed.
    PreparedDefaultGraph g (64);
    // The list has both repeated and changed lengths, shrinking from 64 to 32 and growing back,
    // down to a single sample. The second round starts right after a block that the node cleared.
    const int lengths[] { 64, 64, 32, 32, 64, 1, 1 };

    for (const bool clearing : { true, false })
        for (const auto n : lengths)
        {
            g.node->clearOutput = clearing;
            auto block = makeRamp (2, n);
            juce::MidiBuffer midi;
            g.graph->processBlock (block, midi);

            EXPECT_EQ (g.node->lastNumChannels, 2);
            EXPECT_FALSE (g.node->lastBlockCameCleared) << n << (clearing ? ", clearing" : "");
            // The output is silent exactly when the node clears it, which shows that the flag took
            // effect and that the other blocks were really rendered.
            EXPECT_EQ (isSilent (block), clearing) << n;
        }
}

TEST (RenderSequence, OneOutputWritesTheHostBlockWithTheBitsOfTheAccumulatedOutput)
{
    // The default graph's one output writes straight into the host block; the same graph with a
    // second audio input, unconnected, rendered after the output (which then must not write the
    // block it reads), sums into the accumulator. A node that negates its input turns zeros into
    // negative zeros, which a sum with zero makes positive and a copy would keep; NaN payloads,
    // infinities and denormals go through as well.
    const auto negated = [] (bool secondInput, bool outputBypassed) {
        auto graph = makeGraph();
        auto* node = buildDefaultGraph (*graph);
        node->gain = -1.0f;

        if (secondInput)
            graph->addNode (std::make_unique<IOProcessor> (IOProcessor::audioInput), 6);

        graph->prepareToPlay (44100.0, 64);
        graph->findNode (4)->bypassed = outputBypassed;
        return graph;
    };

    // A quiet NaN with extra payload bits. It is set through its bytes because arithmetic may not
    // preserve a payload, and memcpy is the well-defined way to reinterpret the bits.
    const juce::uint32 nanBits = 0x7fc01234u;
    float nan = 0.0f;
    std::memcpy (&nan, &nanBits, sizeof (nan));
    const float specials[] {
        0.0f, -0.0f, nan, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(), 0.5f
    };

    // Blocks shorter than, as long as and longer than the prepared size (64, rendered in chunks).
    const int lengths[] { 3, 1, 1, 2, 3, 5, 4, 64, 7, 100, 31, 1, 63, 2 };

    for (const auto outputBypassed : { false, true })
    {
        SCOPED_TRACE (outputBypassed ? "output bypassed" : "output live");
        auto direct = negated (false, outputBypassed), accumulated = negated (true, outputBypassed);

        // The comparison means something only if the two graphs take different paths, so that is
        // settled before rendering.
        ASSERT_TRUE (direct->getActiveSequence()->canWriteOutputDirectly());
        ASSERT_FALSE (accumulated->getActiveSequence()->canWriteOutputDirectly());

        int position = 0;

        for (const auto n : lengths)
        {
            SCOPED_TRACE (testing::Message() << "block of " << n << " at " << position);
            juce::AudioBuffer<float> block (2, n);

            // The index runs on from block to block and is shifted by one per channel. At position
            // 3, the first sample of channel 1 takes entry (3 + 0 + 1) % 6 = 4, the denormal. This
            // way the special values land on different offsets within the blocks.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    block.setSample (c, i, specials[(size_t) (position + i + c) % std::size (specials)]);

            // Copied before either graph renders, as both work in place and need the same input.
            auto expected = block;
            juce::MidiBuffer midi, expectedMidi;
            direct->processBlock (block, midi);
            accumulated->processBlock (expected, expectedMidi);

            for (int c = 0; c < 2; ++c)
            {
                const auto bytes = sizeof (float) * (size_t) n;
                // Bytes are compared because a float comparison calls 0 and -0 equal and a NaN
                // unequal to itself, which would hide one difference and invent another.
                EXPECT_EQ (0, std::memcmp (block.getReadPointer (c), expected.getReadPointer (c), bytes))
                    << "channel " << c;
            }

            // Equal bytes would also be found if both graphs wrongly let sound through, so the
            // silence of a bypassed output is checked separately.
            if (outputBypassed)
            {
                EXPECT_TRUE (isSilent (block));
            }
            position += n;
        }
    }
}

namespace
{
    // Reports no position. The test compares the addresses of play heads, so two instances are
    // enough to tell them apart.
    struct FixedPlayHead : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return {}; }
    };

    /** What the test changes before a block, on both graphs alike. */
    enum class Change
    {
        none,
        nodeBypassed,
        nodeLive,
        nodeSuspended,
        nodeResumed,
        nodeReleased,
        nodePrepared,
        // The four io changes act on the node whose id comes with the block, whereas the node
        // changes above act on node 3.
        ioBypassed,
        ioLive,
        ioSuspended,
        ioResumed,
        playHead,
        noPlayHead,
        processorsPlayHead,
        rebuild,
        // The three host changes concern the buffer handed to the graphs. The test applies them
        // itself when it builds the block.
        hostCleared,
        hostMono,
        hostWide
    };

    /** How the compared graphs route MIDI. */
    enum class MidiRoute
    {
        // Without a route no MIDI connection exists, throughNode makes 2 -> 3 -> 5, and pastNode
        // connects 2 -> 5 directly, so MIDI reaches the output without passing the negating node.
        none,
        throughNode,
        pastNode
    };

    /** The default graph around a negating node, with MIDI routed as given, prepared for 64
        samples; as a plain chain or, with a node that takes part in nothing, rendered by the
        general steps. */
    struct ComparedGraph
    {
        ComparedGraph (bool plainChain, MidiRoute route)
        {
            node = buildDefaultGraph (*graph);
            node->gain = -1.0f;
            node->recordBlocks = true;

            if (route == MidiRoute::throughNode)
            {
                graph->addConnection (2, midiChannelIndex, 3, midiChannelIndex, false);
                graph->addConnection (3, midiChannelIndex, 5, midiChannelIndex, false);
            }
            else if (route == MidiRoute::pastNode)
            {
                graph->addConnection (2, midiChannelIndex, 5, midiChannelIndex, false);
            }

            // The additional node has no channels and no connections, so it cannot alter the
            // sound. Its presence alone takes the graph off the plain chain path.
            if (! plainChain)
                graph->addNode (std::make_unique<TestNode> (0, 0, 6), 6);

            graph->prepareToPlay (44100.0, 64);
        }

        // Changes the graph between blocks. Apart from the host changes, an effect lasts until
        // another change reverses it.
        void apply (Change change, juce::uint32 io, juce::AudioPlayHead* playHead)
        {
            // The result is used by the io cases alone. Blocks with other changes pass id 0, for
            // which the pointer is not dereferenced.
            auto* target = graph->findNode (io);

            switch (change)
            {
                case Change::nodeBypassed: graph->findNode (3)->bypassed = true; break;
                case Change::nodeLive: graph->findNode (3)->bypassed = false; break;
                case Change::nodeSuspended: node->suspendProcessing (true); break;
                case Change::nodeResumed: node->suspendProcessing (false); break;
                case Change::nodeReleased: graph->findNode (3)->releaseProcessor(); break;
                // The rate and block size repeat those of the constructor, so the node returns to
                // the state it had before its release.
                case Change::nodePrepared: graph->findNode (3)->prepareProcessor (44100.0, 64, graph.get()); break;
                case Change::ioBypassed: target->bypassed = true; break;
                case Change::ioLive: target->bypassed = false; break;
                case Change::ioSuspended: target->getProcessor()->suspendProcessing (true); break;
                case Change::ioResumed: target->getProcessor()->suspendProcessing (false); break;
                case Change::playHead: graph->setPlayHead (playHead); break;
                case Change::noPlayHead: graph->setPlayHead (nullptr); break;

                case Change::processorsPlayHead:
                    // Set behind the graph's back: the next block hands every one the graph's again.
                    for (juce::uint32 id = 1; id <= 5; ++id)
                        graph->findNode (id)->getProcessor()->setPlayHead (playHead);
                    break;

                case Change::rebuild:
                    // A new sequence, freshly allocated: its accumulator starts marked cleared.
                    graph->rebuild();
                    break;

                case Change::none:
                case Change::hostCleared:
                case Change::hostMono:
                case Change::hostWide:
                default: break;
            }
        }

        std::unique_ptr<QRVAudioGraphManager> graph = makeGraph();
        TestNode* node = nullptr;
    };
}

TEST (RenderSequence, PlainChainRendersTheBitsAndEffectsOfTheGeneralSteps)
{
    // The same graph twice, once a plain chain and once made general by a node that takes part
    // in nothing, each block changed alike on both: outputs, MIDI, what the node saw and the play
    // heads must agree bit for bit. The node negates, so zeros become negative zeros, which only
    // a sum with zero turns positive; NaN payloads, infinities and denormals go through as well.
    FixedPlayHead playHeadA, playHeadB;

    const juce::uint32 nanBits = 0x7fc01234u;
    float nan = 0.0f;
    std::memcpy (&nan, &nanBits, sizeof (nan));
    const float specials[] {
        0.0f, -0.0f, nan, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
        0.5f, -0.25f
    };

    // One step of the script: the change is applied first, then a block of this length is
    // rendered. Since node and IO changes persist, a following block with no change tests the same
    // state again, while a host change affects its own block only.
    struct Block
    {
        int length;
        Change change;
        juce::uint32 io = 0;
        juce::AudioPlayHead* playHead = nullptr;
    };

    // Lengths below, at and above the prepared 64 (longer ones go in chunks), the first block after
    // allocating and after each rebuild, and every switch of the node and the IO nodes mid-stream.
    std::vector<Block> blocks {
        { 1, Change::none },
        { 3, Change::none },
        { 1, Change::none },
        { 64, Change::none },
        { 5, Change::none },
        { 100, Change::none },
        { 2, Change::nodeBypassed },
        { 1, Change::none },
        { 7, Change::nodeLive },
        { 1, Change::nodeSuspended },
        { 64, Change::none },
        { 2, Change::nodeResumed },
        { 1, Change::nodeReleased },
        { 3, Change::none },
        { 1, Change::nodePrepared },
        { 1, Change::playHead, 0, &playHeadA },
        { 4, Change::none },
        { 1, Change::playHead, 0, &playHeadB },
        { 2, Change::noPlayHead },
        { 1, Change::processorsPlayHead, 0, &playHeadA },
        { 1, Change::playHead, 0, &playHeadB },
        { 1, Change::processorsPlayHead, 0, &playHeadA },
        { 1, Change::rebuild },
        { 1, Change::none },
        { 64, Change::rebuild },
        { 1, Change::none },
        { 1, Change::hostCleared },
        { 2, Change::hostMono },
        { 1, Change::none },
        { 3, Change::hostWide },
        { 1, Change::none },
        { 130, Change::none },
        { 63, Change::none },
    };

    // For each IO node in turn, two blocks run bypassed, one live, two suspended and two resumed.
    // That adds 4 * 7 = 28 steps to the 33 listed above.
    for (const juce::uint32 io : { 1u, 2u, 4u, 5u })
    {
        blocks.push_back ({ 1, Change::ioBypassed, io });
        blocks.push_back ({ 3, Change::none });
        blocks.push_back ({ 1, Change::ioLive, io });
        blocks.push_back ({ 1, Change::ioSuspended, io });
        blocks.push_back ({ 64, Change::none });
        blocks.push_back ({ 2, Change::ioResumed, io });
        blocks.push_back ({ 1, Change::none });
    }

    for (const auto route : { MidiRoute::none, MidiRoute::throughNode, MidiRoute::pastNode })
    {
        SCOPED_TRACE (testing::Message() << "MIDI route " << (int) route);
        // Both graphs are new for each route but live through the whole script, so a difference in
        // the state they keep can also show up in a later block.
        ComparedGraph chain (true, route), general (false, route);
        int position = 0, chainBlocks = 0;

        for (size_t b = 0; b < blocks.size(); ++b)
        {
            const auto& block = blocks[b];
            const int n = block.length;
            SCOPED_TRACE (testing::Message() << "block " << b << " of " << n << " samples, node " << block.io);

            // Both changes come before the assertions, since a rebuild replaces the active
            // sequence. The assertions then confirm after each change that the two graphs still
            // render by different paths.
            chain.apply (block.change, block.io, block.playHead);
            general.apply (block.change, block.io, block.playHead);

            ASSERT_TRUE (chain.graph->getActiveSequence()->isPlainChain());
            ASSERT_FALSE (general.graph->getActiveSequence()->isPlainChain());
            ASSERT_TRUE (general.graph->getActiveSequence()->canWriteOutputDirectly());

            // A mono host block has fewer channels than the graph and a wide one has more, so
            // channels without a counterpart are compared too.
            const int numChannels = block.change == Change::hostMono ? 1 : block.change == Change::hostWide ? 3 : 2;
            juce::AudioBuffer<float> audio (numChannels, n);

            // Channels start three entries apart: at position 0, channel 1 begins with entry 3,
            // negative infinity, and channel 2 with entry 6, -0.25.
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < n; ++i)
                    audio.setSample (c, i, specials[(size_t) (position + i + 3 * c) % std::size (specials)]);

            // Cleared after filling because clear also sets the buffer's cleared flag, which
            // writing samples resets. The copy below is taken afterwards, so both graphs receive
            // the same flag.
            if (block.change == Change::hostCleared)
                audio.clear();

            auto expected = audio;
            // Events at the first and last sample, just behind the block and well behind it. For n
            // = 1 the positions are 0, 0, 1 and 10, which puts two events on the same sample.
            auto midi = makeNotes ({ 0, n - 1, n, n + 9 });
            auto expectedMidi = midi;

            // The recorded lists are emptied so that they describe this block alone. The counters
            // compared below keep running over the whole script.
            chain.node->blockSizes.clear();
            chain.node->midiPositions.clear();
            general.node->blockSizes.clear();
            general.node->midiPositions.clear();

            chain.graph->processBlock (audio, midi);
            general.graph->processBlock (expected, expectedMidi);

            for (int c = 0; c < numChannels; ++c)
                EXPECT_EQ (
                    0,
                    std::memcmp (audio.getReadPointer (c), expected.getReadPointer (c), sizeof (float) * (size_t) n))
                    << "channel " << c;

            EXPECT_EQ (audio.hasBeenCleared(), expected.hasBeenCleared());
            EXPECT_EQ (positionsOf (midi), positionsOf (expectedMidi));
            // The raw data covers the message bytes as well as the times. The comparison of
            // positions before it gives a readable message when they differ.
            EXPECT_EQ (midi.data, expectedMidi.data);
            EXPECT_EQ (chain.node->blockSizes, general.node->blockSizes);
            EXPECT_EQ (chain.node->midiPositions, general.node->midiPositions);
            EXPECT_EQ (chain.node->processCount, general.node->processCount);
            EXPECT_EQ (chain.node->bypassedCount, general.node->bypassedCount);
            EXPECT_EQ (chain.node->lastBlockCameCleared, general.node->lastBlockCameCleared);

            for (juce::uint32 id = 1; id <= 5; ++id)
            {
                const auto* heard = chain.graph->findNode (id)->getProcessor()->getPlayHead();
                // The two graphs must agree, and the processors must hold their own graph's play
                // head. The second check catches a case where both graphs leave the same stale
                // pointer in place.
                EXPECT_EQ (heard, general.graph->findNode (id)->getProcessor()->getPlayHead()) << "node " << id;
                EXPECT_EQ (heard, chain.graph->getPlayHead()) << "node " << id;
            }

            // Counts the steps that leave the graphs as they were.
            chainBlocks += (block.change == Change::none && block.io == 0) ? 1 : 0;
            position += n;
        }

        // The script has 28 such steps out of 61. The lower bound keeps a later edit of the list
        // from removing most of the undisturbed blocks unnoticed.
        EXPECT_GT (chainBlocks, 10);
    }
}

//==============================================================================
TEST (GraphIOProcessor, NamesAndLayoutsFollowTheKind)
{
    auto graph = makeGraph (2, 2);

    // Kinds are seen from inside the graph: an audio input feeds the graph and therefore has
    // outputs but no inputs, and a MIDI input produces MIDI instead of accepting it.
    struct Case
    {
        IOProcessor::IOKind kind;
        const char* name;
        int ins, outs;
        bool midiIn, midiOut;
    };
    const Case cases[] {
        { IOProcessor::audioInput, "Audio Input", 0, 2, false, false },
        { IOProcessor::audioOutput, "Audio Output", 2, 0, false, false },
        { IOProcessor::midiInput, "MIDI Input", 0, 0, false, true },
        { IOProcessor::midiOutput, "MIDI Output", 0, 0, true, false },
    };

    juce::uint32 id = 1;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto node = graph->addNode (std::make_unique<IOProcessor> (c.kind), id++);
        ASSERT_NE (node, nullptr);

        auto& io = *node->getProcessor();
        EXPECT_EQ (io.getName(), juce::String (c.name));
        EXPECT_EQ (io.getTotalNumInputChannels(), c.ins);
        EXPECT_EQ (io.getTotalNumOutputChannels(), c.outs);
        EXPECT_EQ (io.acceptsMidi(), c.midiIn);
        EXPECT_EQ (io.producesMidi(), c.midiOut);
    }

    EXPECT_TRUE (IOProcessor ((IOProcessor::IOKind) 7).getName().isEmpty());
}

TEST (GraphIOProcessor, SeveralAudioOutputsAddUp)
{
    auto graph = makeGraph();
    graph->addNode (std::make_unique<IOProcessor> (IOProcessor::audioInput), 1);
    graph->addNode (std::make_unique<IOProcessor> (IOProcessor::audioOutput), 2);
    graph->addNode (std::make_unique<IOProcessor> (IOProcessor::audioOutput), 3);
    // With true as the last argument, one call connects the channel pair: both channels of the
    // ramp are expected to arrive although only channel 0 is named.
    graph->addConnection (1, 0, 2, 0, true);
    graph->addConnection (1, 0, 3, 0, true);
    graph->prepareToPlay (44100.0, 64);

    auto block = makeRamp (2, 64);
    auto expected = block;
    // Two outputs fed from the same input give x + x, which in floating point is exactly 2x, so
    // the buffers can be compared for equality.
    expected.applyGain (2.0f);
    juce::MidiBuffer midi;
    graph->processBlock (block, midi);

    EXPECT_TRUE (buffersEqual (block, expected));
}

TEST (GraphIOProcessor, MidiInputPassesOnlyEventsInsideTheBlock)
{
    auto graph = makeGraph();
    graph->addNode (std::make_unique<IOProcessor> (IOProcessor::midiInput), 1);
    graph->addNode (std::make_unique<IOProcessor> (IOProcessor::midiOutput), 2);
    graph->addConnection (1, midiChannelIndex, 2, midiChannelIndex, false);
    graph->prepareToPlay (44100.0, 64);

    juce::AudioBuffer<float> block (2, 64);
    // A block of 64 samples covers positions 0 to 63. The list has both edges and the nearest
    // position outside on either side, so -1 and 64 must disappear.
    auto midi = makeNotes ({ -1, 0, 63, 64 });
    graph->processBlock (block, midi);

    EXPECT_EQ (positionsOf (midi), (std::vector<int> { 0, 63 }));
}
