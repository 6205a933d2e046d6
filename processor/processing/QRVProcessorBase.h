#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <memory>

#include "processor/processing/QRVProcessorManagers.h"
#include "dsp/QRVBypassCrossfade.h"
#include "graph/QRVOfflineWaitBudget.h"
#include "foundation/services/QRVAsyncNotifier.h"

/**
    The framework's processor: the processing members, the audio callbacks, the state blob and the
    processing and identity services of QRVProcessorInterface. Products derive from it and supply
    their processing graph and their editor.

    A product class must be the most-derived class (final) and must call startBackgroundWork() as
    the last statement of its constructor and stopBackgroundWork() first thing in its destructor:
    background jobs then only ever see a complete processor.
*/
class QRVProcessorBase : public QRVProcessorManagers
{
public:
    ~QRVProcessorBase() override;

    //==============================================================================
    /** Builds the oversampler for the OversamplingFactor of the global properties, prepares the
        fade, the graph and the input copy, and reports the latency. Allocates, also what every
        other factor and InternalBlockSize need, so that a later change of either allocates
        nothing. The buffers are
        sized for the larger of maximumBlockSize and the longest block seen so far. A sample rate
        outside 1 kHz to 10 MHz (or NaN) prepares nothing to render with: it is logged once, the
        latency becomes 0, and every block stays silent until a prepare with a usable rate, but
        for the host's bypass, which passes the input on as it is. The first block after any
        prepare starts settled on the host's bypass switch as that block finds it. A prepare
        after blocks have been rendered resumes the stream: the processed output stays silent
        for 40 ms while the filters settle and then fades in over 40 ms (the first prepare
        outputs from the first sample, and so does a prepare for an offline render), and at the
        same rate and latency the bypass's delayed input goes on where it stopped. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;

    /** Frees nothing: everything stays allocated for the next prepareToPlay. Marks the blocks
        stopped until the next one comes, so that a fadeOutAndSuspend meanwhile returns at once. */
    void releaseResources() override;

    /** The host stopped its blocks (the VST3 wrapper's setProcessing (false), the VST2 wrapper's
        effStopProcess): as after releaseResources, a fadeOutAndSuspend waits for no block until
        the next one comes, and an offline block waiting meanwhile stops waiting. The stream then
        goes on where it stopped, in real time and offline alike: a new file begins where the
        host prepares again. Any thread, also beside a block: it writes atomics only, and the
        audio thread's state is the audio thread's alone. */
    void reset() override;

    /** Copies the input, applies the changes other threads asked for, renders the graph at the
        oversampled rate and applies the fade; a fade-out that ends here suspends processing. An
        unprepared processor clears the block. Call with the callback lock held. A pending
        OversamplingFactor or InternalBlockSize change prepares the oversampler and the graph again
        in place, unless another thread holds the graph's topology (then a later block does); a new
        latency reaches the host from the message thread. Blocks allocate nothing, also after an
        OversamplingFactor or InternalBlockSize change; only a MIDI buffer beyond its reserve
        allocates. Blocks take no lock another thread holds for longer than a flag, and wait for
        none: fades, suspension and rebuild requests pass through flags. A longer block than
        prepared is processed in pieces of the prepared size. Whether a block is real time or
        offline is read once, at its start, from isNonRealtime(), which the format wrappers set
        from the host's word for each block. A non-real-time block (an offline render, which
        runs far faster than real time) that finds the output held suspended by another caller,
        a graph rebuild still to come, the graph's topology held for a new factor or its callback
        lock taken, waits for it (the rebuild it runs here), for at most offlineWaitMs in all
        its waits together, so that a restore costs a bounce no more audio than it costs a take;
        past that bound it goes on as a real-time block, and no later block waits again for what
        it gave up on. A real-time block never waits: it has no budget to wait from. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** The longest a non-real-time block waits, for all the changes under way together, in
        milliseconds: far longer than any restore takes, so that only a holder that never lets
        go meets it. A host's stop or suspend ends the wait at once. */
    static constexpr int offlineWaitMs = QRVOfflineWaitBudget::defaultMilliseconds;

    /** The host's bypass (the VST3 Bypass parameter, VST2's effSetBypass): processes the block as
        processBlock does, so that everything stays current, but outputs the input delayed by the
        latency reported for the blocks, which lines it up under the host's delay compensation as
        the processed output is. A mono input feeds both outputs, as it feeds the processing. Each
        switch either way crossfades between the two over QRVBypassCrossfade::crossfadeSeconds.
        The fades and the suspension act on the processed signal only: settled on the bypass,
        the output is the delayed input sample for sample, whatever the processing does. When the
        latency changes (a new OversamplingFactor), the delayed input moves from the old delay to
        the new one in a linear crossfade of the same length. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    /** Stores the flag and hands it to the graph, which hands it to every node. Repeating the
        present value (as the VST3 wrapper does every block) costs no lock. */
    void setNonRealtime (bool isNonRealtime) noexcept override;

    /** Notes that the format wrapper output a host block as silence without handing it to the
        processor (a block longer than announced whose buses do not fit the room prepared for
        them). The audio thread calls it: it only stores the sizes and triggers the report, and
        the message thread writes one WARN line about it to the log. */
    void noteBlockOutputAsSilence (int numSamples, int announcedSamples) noexcept;

    /** Writes the state blob: "Meta", "App_State" with its six sections, "SessionInfo" and
        "session_preset_meta", in JUCE's binary XML layout. Changes no value. */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Restores a state blob: the saved locks first, then the state through the preset loader as a
        host restore. A blob that is too short, has another magic or length, holds no (safe) XML or
        comes from a newer major version changes nothing; the first kinds are logged, the last
        raises the loader's notice. The latency of the OversamplingFactor in force afterwards
        reaches the host before this returns (setLatencySamples, on the calling thread). */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** One of the first three "App_State" sections: 1 the empty "Processor_Group_States", 2 the
        empty "Processor_Group_Bank_States", any other value "Node_Properties" with a copy of
        every processing node's state tree, named by the node's kind, that always holds the
        node's "Bypassed" state. */
    juce::ValueTree getPresetStateSection (int type);

    //==============================================================================
    /** Ends this caller's fadeOutAndSuspend. Once no other caller's is still under way (every
        fadeOutAndSuspend is answered by one fadeInAndResume; one that answers none resumes at once),
        resumes processing and, unless the output already passes unchanged, fades it in over
        40 ms from the next block on: from silence, or from the gain a fade-out under way has
        reached. Wins over a fade-out that ends after it, also in a block running meanwhile: only
        a later fadeOutAndSuspend suspends the output again. Any thread; takes no lock and waits
        for nothing (only atomics). */
    void fadeInAndResume() override;

    /** Holds the output suspended until this caller's fadeInAndResume, also against another
        caller's (QRVScopedOutputSuspension pairs the two). Unless the output is suspended
        already, the audio thread fades it out over 40 ms from the next block on, from the gain
        it stands at (QRVOutputLife's fadingOut); the block in which the fade ends suspends the
        output (held), as does the next block for an output already silent.
        - Waits for that fade-out (or a later one, or a fade-in that turns it round) only while
          the host sends blocks, each within 1.5 periods of its longest block since it prepared
          plus 2 ms, and for no longer than the fade and that gap; never on the thread that
          renders the blocks (the message thread always may), before the first block, while the
          host has stopped them (releaseResources or reset to the next block), or where there is
          nothing left to fade (the processed output is silent, or a cut is still to be taken).
        - Once a block of the stream has come (an offline render starts from nothing), the output
          is suspended when this returns: a fade-out that has not ended is cut where it stands
          (QRVOutputLife's cut), so nothing the caller changes next is heard.
        Takes no lock the audio thread takes: both sides talk through atomics. */
    void fadeOutAndSuspend() override;

    /** True from the block in which a fade-out ended until fadeInAndResume: every block is then
        cleared, as a wrapper clears the blocks of a suspended processor. A fade-out during which
        fadeInAndResume was called ends without it. Any thread. */
    bool isOutputSuspended() const noexcept;

    /** The host's last tempo, 120 until the host gives one. Any thread. */
    float getBpm() override;

    /** Whether the play head jumped in the block in progress or, between blocks, the last one. */
    bool hasPlayheadJumped() override;
    juce::String getInstanceId() override;
    juce::String getSessionId() override;
    bool isSessionOwner() override;

    /** Posts the session-start usage events when this instance owns the session. Called once, by
        startBackgroundWork(). */
    void startSession() override;

    /** Each stores its flag atomically; any thread. A block reads both once at its start, so a
        change takes effect from the next whole block. */
    void setClipOversampledOutput (bool shouldClip) override;
    void setMidiOutputEnabled (bool shouldOutputMidi) override;

    //==============================================================================
    /** The graph's block size for an InternalBlockSize index (8, 16, 32, 64, 128 or 256 samples;
        any index outside 0..5 gives 256), scaled by max (44100, oversampledRate) / 44100,
        truncated, and limited to the oversampled block size. */
    static int computeGraphBlockSize (int internalBlockSizeIndex,
                                      double oversampledRate,
                                      int oversampledBlockSize) noexcept;

    /** The longest block the input copy and the oversampler hold; 0 before the first prepareToPlay. */
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }

protected:
    /** Builds the product's processing graph into the graph manager. */
    using ProcessingGraphFactory = void (*) (QRVAudioGraphManager* graphManager);

    /** Builds the processing members, joins or starts the session and builds the processing graph
        with the product's createGraph, last, once the graph's play configuration is set. */
    explicit QRVProcessorBase (ProcessingGraphFactory createGraph);

    /** Queues the health ping and starts the session. Call once, as the last statement of the
        most-derived constructor; later calls do nothing. */
    void startBackgroundWork();

    /** Stops every job. Call first thing in the most-derived destructor. */
    void stopBackgroundWork();

    //==============================================================================
    std::unique_ptr<QRVOversampler> oversampler;
    std::unique_ptr<QRVInputCopy> inputCopy;
    std::atomic<bool> clipOversampledOutput { false };
    std::atomic<bool> midiOutputEnabled { false };
    std::atomic<float> tempo { 120.0f };
    juce::int64 expectedPlayPosition = 0;
    std::atomic<bool> playheadJumped { false };
    juce::String instanceId;
    std::unique_ptr<QRVSession> session;

private:
    /** The OversamplingFactor of the global properties, limited to the stages the oversampler has. */
    int getOversamplingStages() const noexcept;
    /** Prepares the oversampler with that many stages and the graph for its rate and the given
        block size. Allocates. */
    void prepareStages (int stages, int graphBlockSize);
    /** The graph's block size at the prepared rate and block size with that many stages. */
    int getGraphBlockSize (int stages) const noexcept;
    /** The audio thread's preparation after a change of the oversampling factor (or, with false,
        of the internal block size only): the graph and the oversampler in place, allocating
        nothing, posting nothing, waiting for nothing. False, with nothing changed, while another
        thread holds the graph's topology. */
    bool prepareAgainInPlace (bool newOversampling);
    /** prepareAgainInPlace, only while the output is silent: while it can be heard, fades it out
        (and, unless another thread asked for that fade-out, back in once the change is made)
        and returns false. The output stays silent for one fade length after the change. */
    bool prepareAgainWhenSilent (bool newOversampling, QRVOfflineWaitBudget* offlineBudget);
    /** The end of every piece, whether it rendered or not (then the processed side is silent):
        the output's life over the processed side (QRVOutputLife::applyToPiece), and the bypass's
        blend into the first numChannels channels. */
    void finishPiece (float* const* channels, int numChannels, int numSamples, bool rendered) noexcept;
    /** The latency of the blocks as prepared now, in host samples, and rounded to whole ones. */
    double latencyInHostSamples() const noexcept;
    int latencyInSamples() const noexcept;
    /** prepareToPlay's part at a refused rate: the input copy and the bypass, with no delay. */
    void prepareDryPathOnly (int maximumBlockSize);
    /** Moves the bypass's delay to the latency of the blocks as prepared now and tells the host
        (on the message thread, unless this is it). Audio thread, between blocks. */
    void reportLatencyFromAudioThread();
    /** Keeps the latency, rounded to whole host samples, and tells the host: at once, or from
        the audio thread (unless it is the message thread) later on the message thread. */
    void storeAndTellLatency (double hostSamples, bool onAudioThread);
    void applyPendingChanges (QRVOfflineWaitBudget* offlineBudget);
    /** The longest latency, in whole host samples, of any oversampling factor at the prepared
        rate: what the bypass's delay must hold. */
    int getLongestLatency() const noexcept;
    /** processBlock and processBlockBypassed: renders the block, and outputs the processed signal
        or, when hostBypassed, the delayed input, crossfading after a switch. */
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool hostBypassed);
    /** renderBlock for a block the host called offline: makes the block's wait budget. */
    void renderOfflineBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool hostBypassed);
    /** The block itself; offlineBudget is null for a real-time block, which then reaches no wait. */
    void renderBlockWith (juce::AudioBuffer<float>& buffer,
                          juce::MidiBuffer& midi,
                          bool hostBypassed,
                          QRVOfflineWaitBudget* offlineBudget);
    /** A non-real-time block's wait, before it takes the fade requests, for a restore or another
        change under way (the output held suspended by another caller) and for a graph rebuild
        still to come, which it runs here. From the block's budget; see processBlock. */
    void waitForChangesInFlight (QRVOfflineWaitBudget& budget);
    /** prepareAgainInPlace, tried again for an offline block while another thread holds the
        graph's topology, from the block's budget: such a block must not go on silent. */
    bool prepareAgainInPlaceOffline (bool newOversampling, QRVOfflineWaitBudget& budget);
    /** Tells the host the latency of the OversamplingFactor in force, on the calling thread. */
    void reportRestoredLatency();
    void followPlayHead (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, int numSamples);
    /** What one host block does beyond rendering, read once at its start. */
    struct BlockOptions
    {
        bool clip = false;
        bool outputMidi = false;
    };

    void processChunk (juce::AudioBuffer<float>& buffer,
                       const juce::MidiBuffer& hostMidi,
                       int start,
                       int numSamples,
                       bool lastChunk,
                       BlockOptions options,
                       QRVOfflineWaitBudget* offlineBudget);
    /** Clears the output channels the host gave no input for. */
    void clearOutputsBeyondInputs (juce::AudioBuffer<float>& buffer) noexcept;
    /** A block without processing (suspended, or nothing prepared to render with): the processed
        side is silent, the bypass's delayed input is heard as far as the switch lets it. */
    void renderDryOnly (juce::AudioBuffer<float>& buffer) noexcept;
    /** One piece of renderDryOnly, from sample start on; takes a cut that is up first. */
    void renderPieceDry (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    /** A jump of the host's play head: flags it and resets the graph. */
    void playHeadJumps();
    /** Records the host's transport state (1 playing, 0 stopped) and tells every prepared node. */
    void transportStateChanges (int playing);

    // What the processor was last prepared with; a longer host block is processed in pieces.
    // The rate is 0 while the processor is not prepared.
    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;
    int largestBlockSize = 0;
    int preparedStages = 0;

    // The host's bypass: the input delayed by the latency, and the crossfades of its switches.
    QRVBypassCrossfade bypassCrossfade;

    // What each block lets be heard of the processed output, with the fade it moves: built and
    // torn down at the construction steps that name that fade.
    std::unique_ptr<QRVOutputLife> outputLife;

    // The MIDI output of the pieces of one host block, handed to the host at its end.
    juce::MidiBuffer outputMidi;

    // Audio thread: what an offline block's waits remember from block to block, one for a hold
    // or a rebuild still to come, one for the graph's topology that a new factor needs.
    QRVOfflineWaitBudget::GiveUp changesInFlightGiveUp, prepareInPlaceGiveUp;
    // Set by prepareToPlay: the next block settles on the host's bypass switch without a
    // crossfade.
    bool firstBlockSincePrepare = true;
    // Set by prepareToPlay: whether the first block settles on the switch even where it stands
    // as in the last block before (the stream did not resume as it was). Audio thread: the
    // switch in the last block.
    bool settlesOnFirstBlock = true;
    bool lastBlockBypassed = false;

    bool backgroundWorkStarted = false;
    bool backgroundWorkStopped = false;

    // The sizes of a block the wrapper output as silence, written to the log on the message thread.
    std::atomic<int> silencedBlockSamples { 0 }, silencedBlockAnnounced { 0 };
    QRVAsyncNotifier silencedBlockNotifier { [this] { logBlockOutputAsSilence(); } };
    void logBlockOutputAsSilence();

    // The latency the audio thread found, handed to the host on the message thread. Declared
    // last, so that no delivery runs once the rest is torn down.
    std::atomic<int> pendingLatency { 0 };
    QRVAsyncNotifier latencyNotifier { [this] {
        setLatencySamples (pendingLatency.load (std::memory_order_relaxed));
    } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVProcessorBase)
};
