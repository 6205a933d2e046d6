#pragma once

#include "graph/CorvaneAudioGraphNode.h"
#include <functional>
#include <memory>
#include <vector>

class QRVProcessorNodeDeepBase;

namespace CorvaneAudio
{
    /**
        The compiled form of the graph: a flat list of rendering operations over numbered audio and
        MIDI work slots. The builder fills it, the graph's rebuild allocates its buffers and installs
        it, and perform() renders one host block in place on the audio thread.

        Slot 0 of each kind is the silence slot: inputs that receive nothing read it. Blocks longer
        than the prepared size are rendered in chunks of that size, so no node sees a longer block.
        Nothing in perform() allocates in the steady state.
    */
    class GraphRenderSequence
    {
    public:
        /** What every operation sees for one block or chunk. */
        struct RenderContext
        {
            float* const* audioChannels = nullptr;   ///< work-buffer channel per audio slot
            juce::MidiBuffer* midiBuffers = nullptr; ///< MIDI work buffer per MIDI slot
            juce::AudioPlayHead* playHead = nullptr;
            int numSamples = 0;
        };

        /** One step of the sequence. */
        struct RenderingOp
        {
            virtual ~RenderingOp() = default;
            virtual void perform (const RenderContext& context) = 0;
        };

        /** The six slot operations, kept with their slots so that a sequence can be inspected. */
        enum class SlotOpKind
        {
            clearChannel,
            copyChannel,
            addChannel,
            clearMidi,
            copyMidi,
            addMidi
        };

        /** A slot operation wrapping a function object. */
        struct LambdaOp : public RenderingOp
        {
            LambdaOp (SlotOpKind k, int source, int destination, std::function<void (const RenderContext&)> fn)
                : kind (k), sourceSlot (source), destinationSlot (destination), function (std::move (fn))
            {
            }

            void perform (const RenderContext& context) override { function (context); }

            const SlotOpKind kind;
            const int sourceSlot;      ///< the slot read (the cleared slot for the clear ops)
            const int destinationSlot; ///< the slot written
            const std::function<void (const RenderContext&)> function;
        };

        /** Runs one node's processor over its slots, under the node's lock (the processor's own
            callback lock, tried, never waited for); a graph's own IO node runs without it (see
            AudioProcessorGraph::isBoundaryNode), and when it is neither suspended nor bypassed
            it moves its data directly, without a buffer view or a virtual call. A suspended
            processor, one that is neither prepared nor bypassed, and one whose lock another thread
            holds leave the slots silent, or as they came when the node is bypassed. The bypass is
            read once a block and decides all of it: a node found neither prepared nor bypassed
            never reaches its processBlock, whatever the bypass turns to meanwhile. A block that
            finds a node's preparation out of line with that bypass (bypassed and prepared, or
            neither) asks its graph to match them on the message thread
            (AudioProcessorGraph::requestNodeBypassMatch): the block itself never prepares or
            releases, and a node switched back on by any route is heard again. A node whose
            rendering is held (QRVProcessorNodeDeepBase::holdRendering) leaves them silent as a
            suspended one does, read without the lock. */
        struct ProcessOp : public RenderingOp
        {
            /** owner is the graph whose sequence renders the node: a processing node's block asks
                it to match the node's preparation to its bypass. */
            ProcessOp (AudioProcessorGraph::Node::Ptr n,
                       const juce::Array<int>& map,
                       int numChannels,
                       int midi,
                       AudioProcessorGraph& owner);

            void perform (const RenderContext& context) override;

            /** perform's two halves, which the sequence calls directly: one for a graph's own IO
                node, one for any other node. */
            void performBoundary (const RenderContext& context);
            void performNode (const RenderContext& context);

            /** The play head and, on the first block, the slots' channel pointers. */
            void beginBlock (const RenderContext& context) noexcept;

            /** Hands the processor the play head when it has another. */
            void followPlayHead (juce::AudioPlayHead* playHead) noexcept;

            /** Takes the slots' channel pointers from the work buffer's channels, which never move
                while the sequence exists. */
            void takeChannelPointers (float* const* audioChannels) noexcept;

            /** True when this IO node's block would move its data (neither suspended nor bypassed)
                and it belongs to a graph rendering the given sequence. */
            bool movesDataFor (const GraphRenderSequence& sequence) const noexcept;

            /** Node::isBypassedForRendering for an IO node, whose processor's class is final: its
                bypass parameter is looked up without a virtual call. */
            bool isBoundaryBypassed() const noexcept;

            /** Silence when suspended, otherwise the processor's bypassed block when bypassed
                (the block's one reading of the bypass), its normal block when not. */
            void render (juce::MidiBuffer& midi, int numSamples, bool bypassed);

            /** The slots of a block that cannot use the processor: left for a bypassed node,
                cleared for any other. */
            void renderWithoutProcessor (int numSamples, bool bypassed) noexcept;

            /** Asks the graph to bring the node's preparation in line with its bypass. */
            void askForBypassMatch() noexcept;

            /** The slots of a block of a node whose rendering is held: cleared, as a suspended
                processor leaves them. */
            void renderHeld (int numSamples) noexcept;

            /** Makes the view a not-cleared buffer of the node's slots, numSamples long. */
            void updateView (int numSamples) noexcept;
            void referView (int numSamples) noexcept;

            // What every block reads comes first, within one cache line; the channel map (read
            // once) and the view (used only by processing nodes) follow.
            const AudioProcessorGraph::Node::Ptr node;
            juce::AudioProcessor& processor;
            juce::HeapBlock<float*> channelPointers;
            const int totalChannels;
            const int midiSlot;
            AudioProcessorGraph::AudioGraphIOProcessor* const boundary; ///< null for a processing node
            const QRVProcessorNodeDeepBase* const holdable;             ///< null for a processor without render holds
            bool viewInitialised = false;
            juce::Array<int> channelMap; ///< audio slot per processor channel
            juce::AudioBuffer<float> view;
            int viewLength = -1; ///< the view's length; -1 before it first refers to the slots
            AudioProcessorGraph& owningGraph;
        };

        /** Delays one audio slot by a fixed number of samples, starting from silence. */
        struct DelayChannelOp : public RenderingOp
        {
            DelayChannelOp (int slot, int delaySamples);

            void perform (const RenderContext& context) override;

            juce::HeapBlock<float> ring;
            const int channel;
            const int ringSize;
            int readPos = 0;
            int writePos;
        };

        GraphRenderSequence();
        ~GraphRenderSequence();

        //==============================================================================
        void addClearChannelOp (int slot);
        void addCopyChannelOp (int sourceSlot, int destinationSlot);
        void addAddChannelOp (int sourceSlot, int destinationSlot);
        void addClearMidiBufferOp (int slot);
        void addCopyMidiBufferOp (int sourceSlot, int destinationSlot);
        void addAddMidiBufferOp (int sourceSlot, int destinationSlot);
        void appendDelayOp (int slot, int delaySamples);
        void appendProcessOp (AudioProcessorGraph::Node* node,
                              const juce::Array<int>& channelMap,
                              int totalChannels,
                              int midiSlot,
                              AudioProcessorGraph& graph);

        /** The operations in execution order. */
        const juce::OwnedArray<RenderingOp>& getOps() const noexcept { return ops; }

        //==============================================================================
        /** Sizes the work buffers for the slot counts and the larger of blockSize and room (at
            least 1 sample) and reserves MIDI space, so that ordinary blocks render without
            allocating. Blocks are rendered in chunks of blockSize. */
        void allocateBuffers (int blockSize, int room);

        /** Renders blocks in chunks of blockSize from now on, when the buffers have room for it:
            returns false (and changes nothing) when they have not. Allocates nothing. Under the
            graph's callback lock. */
        bool setBlockSize (int blockSize) noexcept;

        /** Frees the work buffers down to one sample; the operations stay. */
        void shrinkBuffers();

        /** Renders one host block in place; blocks longer than the prepared size go in chunks and
            then leave the caller's MIDI unchanged. Called under the graph's callback lock.

            A sequence with one audio output, which no audio input follows, writes most blocks
            straight into the host block, as the sum the output would have made (each sample added
            to zero) instead of through the output accumulator: the same bits for less work. The
            accumulator takes the blocks where its cleared flag would have made that sum a copy
            (the first block after allocating, a block of its whole length) and those whose output
            node is suspended, bypassed or not this sequence's.

            A plain chain (see recogniseChain) renders its blocks without the general steps when
            they would move the data as it does; the rest take the steps. */
        void perform (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead);

        /** True when the sequence has the one output that can write straight into the host block. */
        bool canWriteOutputDirectly() const noexcept { return directOutput != nullptr; }

        /** Looks at the finished list of operations for a plain chain: the audio input, channel for
            channel, into one processing node whose channels go, channel for channel, to the one
            audio output, with nothing else but MIDI slot clears and the MIDI IO nodes. perform
            renders most blocks of such a sequence without the general steps (see performChain).
            Called by the builder once it has added the last operation; on the building thread,
            never while the sequence renders. */
        void recogniseChain();

        /** True when recogniseChain found a plain chain. */
        bool isPlainChain() const noexcept { return chain != nullptr; }

        /** Number of audio and MIDI slots the builder used, slot 0 included. */
        int audioBufferCount = 0;
        int midiBufferCount = 0;

        /** Boundary state read by the IO processors while their op runs inside perform(). What the
            output accumulator holds is read only within the block that wrote it: a plain chain's
            block leaves it its cleared flag, as the general steps would, but not their sums. */
        juce::AudioBuffer<float>* hostInput = nullptr;
        juce::MidiBuffer* hostMidiInput = nullptr;
        juce::AudioBuffer<float> outputAccumulator;
        juce::MidiBuffer midiOutputAccumulator;

    private:
        /** How perform runs one operation: MIDI slot clears and the IO nodes' data moves without a
            virtual call or a function object, anything else through the operation. */
        struct Step
        {
            enum class Kind
            {
                operation,
                clearMidi,
                boundary,
                audioOutput,
                node
            };

            Kind kind = Kind::operation;
            RenderingOp* op = nullptr;
            ProcessOp* process = nullptr; ///< for the boundary, audio output and node kinds
            int slot = 0;                 ///< the cleared MIDI slot
        };

        /** What recogniseChain found, fixed once it is built; perform only reads it. */
        struct Chain
        {
            /** The steps that touch MIDI, in the sequence's order; the audio moves are folded into
                the copy in before and the sum out after them, which nothing between them reads. */
            struct MidiStep
            {
                enum class Kind
                {
                    clear,     ///< a MIDI slot clear
                    hostInput, ///< a MIDI input node: the host's events into its slot
                    node,      ///< the processing node's block
                    hostOutput ///< a MIDI output node: its slot's events into the MIDI accumulator
                };

                Kind kind = Kind::clear;
                int slot = 0;
                ProcessOp* boundary = nullptr; ///< the MIDI IO node's op, for its two kinds
            };

            ProcessOp* input = nullptr;
            ProcessOp* node = nullptr;
            ProcessOp* output = nullptr;
            /** The IO nodes' ops that move data in a chain block, checked before it as the general
                steps would; the others (MIDI IO nodes whose every step was left out) only take the
                play head: suspended, bypassed or not, they leave the same slots behind. */
            std::vector<ProcessOp*> boundaries, passiveBoundaries;
            AudioProcessorGraph* graph = nullptr; ///< the graph the IO nodes belonged to when built
            std::vector<MidiStep> midiSteps;
            bool hasHostOutput = false; ///< a MIDI output step is left in midiSteps
            int numChannels = 0;        ///< the channels of the input, the node and the output alike
        };

        void addStep (RenderingOp* op);
        static std::unique_ptr<Chain> findChain (const std::vector<Step>& steps);
        static void dropUnreadMidiSteps (std::vector<Chain::MidiStep>& midiSteps);
        /** Renders a block of a plain chain and returns true, or returns false, having changed
            nothing but play heads, when the block is one that the general steps must take. */
        bool performChain (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead);
        void writeOutputDirectly (ProcessOp& output, juce::AudioBuffer<float>& buffer, const RenderContext& context);
        void createOp (SlotOpKind kind, int source, int destination, std::function<void (const RenderContext&)> fn);

        /** perform's rare paths: a sequence never allocated clears the block and its MIDI; a block
            longer than the work buffer is rendered in chunks; a block wider or longer than the
            output accumulator grows it first (allocating). */
        void clearUnrendered (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
        void performInChunks (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead);
        void growOutputAccumulator (int numChannels, int numSamples);

        juce::AudioBuffer<float> workBuffer;
        float* const* workChannels = nullptr; ///< workBuffer's channels, taken whenever it is resized
        int chunkLength = 0;                  ///< the longest block rendered at once, at most workBuffer's length
        juce::Array<juce::MidiBuffer> midiWorkBuffers;
        juce::MidiBuffer chunkMidi;
        juce::OwnedArray<RenderingOp> ops;
        std::vector<Step> steps; ///< one per operation, in the same order

        // The audio output operations added so far; an audio input added after one of them takes
        // the host block after the output would have written it.
        int numAudioOutputs = 0;
        bool audioInputAfterOutput = false;
        ProcessOp* firstAudioOutput = nullptr;
        ProcessOp* directOutput = nullptr;  ///< the one audio output, when no audio input follows it
        std::unique_ptr<const Chain> chain; ///< set by recogniseChain, null for any other sequence

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphRenderSequence)
    };
}
