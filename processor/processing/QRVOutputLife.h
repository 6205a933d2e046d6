#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <chrono>

#include "dsp/QRVFunctionalFadeOut.h"
#include "processor/processing/QRVFadeRequests.h"

/**
    The processed output's life: what each block may let be heard of what it renders, as the
    host's events (prepares, blocks, stops) and the other threads' requests (a caller's fade-out
    and suspension, its fade-in) decide it. Its state is one OutputState, changed only by
    moveOutputTo(); the gain from sample to sample is the fade's (QRVFunctionalFadeOut), the
    requests and the suspension QRVFadeRequests' word.

    Its inputs: the host's prepare (beginPrepare(), then prepare() or prepareNothingToRender(),
    and restartFromSilence() for a stream that resumes), its stops (noteBlocksStopped()), each
    block's start (beginBlock()) and what the graph rendered; the other threads'
    fadeOutAndSuspend() and fadeInAndResume(). Its outputs: whether a block renders at all
    (isSuspended()), whether new settings may be applied now (readyForNewSettings()), whether a
    piece's render may be heard (keepsRenderedPiece()) and the gain and ramp over each piece
    (applyToPiece()); and for an offline block's waits, whether a caller holds the output
    suspended (isHeldSuspended()) and the count of the host's stops (getHostStops()).

    It keeps the stream's bookkeeping too: whether blocks come (none yet, or none since the host
    stopped them), how far apart they came and on which thread, so that fadeOutAndSuspend()
    waits for a fade-out only while blocks come to end it.

    Threading: fadeOutAndSuspend(), fadeInAndResume(), isSuspended(), isHeldSuspended(),
    noteBlocksStopped() and getHostStops() from any thread, also beside a block: they talk to the
    audio thread through atomics, take no lock and allocate nothing. beginPrepare(), prepare()
    and prepareNothingToRender() where the host prepares, while no block runs;
    restartFromSilence() there too, or from the thread that renders the blocks (a piece the graph
    left cleared); every other member from the thread that renders the blocks only. Nothing the audio
    thread calls waits, locks or allocates.
*/
class QRVOutputLife
{
public:
    QRVOutputLife() = default;

    //==============================================================================
    /** prepareToPlay's first step: the blocks' spacing starts afresh, nothing is heard yet, and
        unless the prepare resumes a stream, the stream starts from nothing (see
        startStreamFromNothing). Returns whether it resumes one: blocks came before, and this is
        not a prepare for an offline render, which starts a file of its own. */
    bool beginPrepare (bool offline) noexcept;

    /** Prepares the fade for a usable rate and block size. rampSamples is how long the ramp from
        the last sample heard down to silence lasts (one crossfade of the host's bypass). */
    void prepare (double sampleRate, int blockSize, int rampSamples) noexcept;

    /** For a refused rate: nothing renders, so blocks are not expected at any spacing, and no
        ramp is under way. rampSamples as for prepare(). */
    void prepareNothingToRender (int rampSamples) noexcept;

    /** The processed side restarts from nothing (a stream resumed after a prepare, a piece the
        graph left cleared): from its last sample down to silence, silent while the filters
        settle, then a fade-in. A caller's fade-out under way ends here, having nothing left to
        fade; an output muted already stays so for whoever muted it. */
    void restartFromSilence() noexcept;

    /** The host stopped its blocks (releaseResources, reset): until the next block nothing waits
        for one, and an offline block's wait ends. Any thread; atomics only. */
    void noteBlocksStopped() noexcept;

    /** Raised by every noteBlocksStopped(): what an offline block's wait budget watches. */
    const std::atomic<juce::uint32>& getHostStops() const noexcept { return hostStops; }

    //==============================================================================
    /** Holds the output suspended until this caller's fadeInAndResume(), also against another
        caller's. Unless it is suspended already, the next block starts a fade-out, and the block
        in which it ends suspends the output. Waits for that end only while blocks come (see
        waitForFadeOutWhileBlocksCome), never on the thread that renders them, and not at all
        where nothing is left to fade; once a block of the stream has come, the output is
        suspended when this returns: a fade-out that has not ended is cut where it stands. Any
        thread; it polls, and takes no lock. */
    void fadeOutAndSuspend();

    /** Lets go of this caller's hold. Once no other caller holds the output, lifts the
        suspension and has the next block fade in, in the same step, so that a fade-out that ends
        after this suspends nothing. Any thread; atomics only. */
    void fadeInAndResume() noexcept { fadeRequests.letGoAndRequestFadeIn(); }

    /** Whether the output is suspended: every block then renders nothing. Any thread. */
    bool isSuspended() const noexcept { return fadeRequests.isSuspended(); }

    /** Whether a caller holds the output suspended while it changes what is rendered. Any
        thread. */
    bool isHeldSuspended() const noexcept { return fadeRequests.isHeldSuspended(); }

    //==============================================================================
    /** A block begins: counts it, notes when it began, how long it is and on which thread it
        runs. Inlined into every block: the thread is written only when it changes. */
    void beginBlock (int numSamples) noexcept
    {
        // Only this thread writes the count.
        blocksBegun.store (blocksBegun.load (std::memory_order_relaxed) + 1, std::memory_order_release);
        lastBlockBegan.store (std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);

        // Only this thread and prepareToPlay, which no block runs beside, write the length.
        if (numSamples > longestBlockSincePrepare.load (std::memory_order_relaxed))
            longestBlockSincePrepare.store (numSamples, std::memory_order_relaxed);

        const auto thread = juce::Thread::getCurrentThreadId();

        if (renderingThread.load (std::memory_order_relaxed) != thread)
            renderingThread.store (thread, std::memory_order_relaxed);
    }

    /** Takes the requests of other threads, a cut before a fade-out. Inlined into every block: both
        requests are nearly always down, and then this is one load. */
    void takeRequests() noexcept
    {
        if (fadeRequests.hasRequests())
            takeFadeRequests();
    }

    /** A block with nothing prepared to render with: nothing processed is heard, so a caller's
        fade-out ends at once (no fade would ever end it, nor its caller's wait). */
    void noteNothingToRender() noexcept
    {
        if (outputState == OutputState::fadingOut)
            endFadeOut();
    }

    /** Whether new settings (an OversamplingFactor, an InternalBlockSize) may be applied now:
        the output cannot be heard (no block rendered since the prepare, or it is silent). While
        it can, fades it out for them, unless a caller's fade-out is under way (which then
        suspends the output, and the caller fades it in), and returns false. */
    bool readyForNewSettings() noexcept;

    /** The new settings are in place: the output stays silent while the restarted filters
        settle, also behind a fade-in that was asked for and has not begun yet. */
    void settingsChanged() noexcept;

    /** Takes a cut that is up before a piece without processing: the output goes from its last
        sample down to silence rather than there at once. Returns whether it took one. */
    bool takePendingCut() noexcept
    {
        if (! fadeRequests.isCutPending())
            return false;

        takeFadeRequests();
        return true;
    }

    /** Whether a piece the graph rendered (graphRendered) may be heard: not when a cut came while
        it rendered (another thread began to change what it rendered from), which it takes, nor
        when the graph left the piece cleared, after which the output restarts from silence. */
    bool keepsRenderedPiece (bool graphRendered) noexcept
    {
        if (takePendingCut())
            return false;

        if (! graphRendered)
        {
            restartFromSilence();
            return false;
        }

        return true;
    }

    /** The processed side of one piece, both channels in place: the fade over what was rendered,
        or silence where nothing may be heard, and the ramp from the last sample heard before a
        restart; keeps the last sample of each channel for the next one. */
    inline __attribute__ ((always_inline)) void applyToPiece (float* const* processed,
                                                               int numSamples,
                                                               bool rendered) noexcept
    {
        // The fade belongs to the processed signal: the bypass's delayed input never fades.
        if (rendered)
            fade.apply (processed[0], processed[1], numSamples);
        else
            for (int channel = 0; channel < 2; ++channel)
                juce::FloatVectorOperations::clear (processed[channel], numSamples);

        if (resumeRampRemaining > 0)
            rampFromStoppedOutput (processed, numSamples);

        if (numSamples > 0)
            for (int channel = 0; channel < 2; ++channel)
                lastProcessed[channel] = processed[channel][numSamples - 1];
    }

    /** A block that rendered has ended: follows what the fade did during it and tells a later
        fadeOutAndSuspend() whether there is anything left to fade. */
    void endRenderedBlock() noexcept
    {
        outputSinceStart = true;

        // One compare at full level, nearly every block.
        if (outputState != OutputState::running)
            followOutputFade();

        // Stored only when it changes, which nearly no block does.
        const auto silent = fade.isSilent() && resumeRampRemaining == 0;

        if (silent != processedOutputSilent.load (std::memory_order_relaxed))
            processedOutputSilent.store (silent, std::memory_order_release);
    }

private:
    /** What the processed output is doing, as the audio thread sees it. Only the audio thread
        (and prepareToPlay, while no block runs) reads and writes it, through moveOutputTo(). The
        suspension itself is QRVFadeRequests' word, which other threads set and lift; the gain
        from sample to sample is QRVFunctionalFadeOut's, followed at the end of each block. */
    enum class OutputState : juce::uint8
    {
        /** Heard at full level. */
        running,
        /** A caller's fade-out over 40 ms: at its end the output is held and the waiter told. */
        fadingOut,
        /** This thread's own fade-out for a new OversamplingFactor or InternalBlockSize: once
            silent it prepares again, settles and fades back in by itself. */
        changingSettings,
        /** Silent and suspended after a caller's fade-out, until the last holder resumes. */
        held,
        /** Suspended where it stood: the last output ramps down to silence over 10 ms (a piece
            rendered meanwhile is discarded); a resume settles before it fades in. */
        cut,
        /** Silent, not suspended: a fade-in was asked for already, or is due from whoever
            muted the output. */
        silent,
        /** Silent for 40 ms while restarted filters settle; a fade-in waits behind the hold. */
        settling,
        /** Rising to full level over 40 ms, from silence or from the gain a fade-out reached. */
        fadingIn
    };

    /** The only place outputState changes: enters `next` and does what entering it takes on the
        fade. A fade-in lands in settling while the fade holds, in running once it has ended.
        Waits for nothing, allocates nothing. */
    void moveOutputTo (OutputState next) noexcept;
    /** Follows what the fade did during the block on its own: a fade-out ended, a hold or a
        fade-in over. Audio thread, at the end of every block that did not run at full level. */
    void followOutputFade() noexcept;
    /** Takes the fade requests of other threads and a cut, the cut first. */
    void takeFadeRequests() noexcept;
    void startFadeOutHere (const QRVFadeRequests::Taken& taken) noexcept;
    /** Takes a cut: the processed side goes from its last sample down to silence over one ramp
        and stays silent for at least one fade length, a fade-in waiting behind it. */
    void cutHere() noexcept;
    /** Ends a requested fade-out: suspends the output unless a fade-in was asked for since it
        started, and tells the waiter its number, through atomics. */
    void endFadeOut() noexcept;
    /** Takes the processed side from the last sample heard down to silence over the next ramp,
        added to whatever the following pieces render. */
    void rampDownFromLastOutput() noexcept;
    void rampFromStoppedOutput (float* const* processed, int numSamples) noexcept;
    /** The next block starts a stream that has nothing heard before it (the first, an offline
        render's file): a cut raised meanwhile is dropped, until that block no fade-out is cut,
        and unless a caller holds the output it starts at full level, with nothing of the last
        stream's ramp, fades or settling. While no block runs. */
    void startStreamFromNothing() noexcept;
    /** Whether no block came since the last noteBlocksStopped(), or none at all yet. Any
        thread. */
    bool areBlocksStopped() const noexcept;
    /** fadeOutAndSuspend's wait for fade-out number `number`: only while blocks come, each
        within 1.5 block periods and 2 ms of the last, and no longer than the fade and that gap. */
    void waitForFadeOutWhileBlocksCome (juce::uint32 number) const;

    // The gain of the processed output from sample to sample. Audio thread, and the prepare.
    QRVFunctionalFadeOut fade;
    // The fade's requests, the suspension and the fade-out's end, exchanged with the audio thread
    // without a lock.
    QRVFadeRequests fadeRequests;
    // The number of the last requested fade-out that ended, for its waiter.
    std::atomic<juce::uint32> endedFadeOuts { 0 };
    // Whether the processed output was silent at the end of the last block (muted, or a fade-in
    // not begun, with no ramp down left): a fade-out then has nothing to wait for. Written by the
    // audio thread when it changes; a stale value only makes the caller cut rather than wait.
    std::atomic<bool> processedOutputSilent { true };
    // Raised by every stop of the host's (reset, releaseResources): an offline block waiting
    // then lets go at once. Any thread.
    std::atomic<juce::uint32> hostStops { 0 };
    // The thread that rendered the last block, which must not wait for a fade-out.
    std::atomic<juce::Thread::ThreadID> renderingThread { nullptr };
    // Audio thread only: the output's state, the count of fade-ins that came with the caller's
    // fade-out in progress, and that fade-out's number.
    OutputState outputState = OutputState::running;
    juce::uint32 resumesAtFadeOut = 0;
    juce::uint32 fadeOutNumber = 0;
    // Whether a block was rendered since the prepare; before that no change can be heard, and a
    // change of settings needs no fade.
    bool outputSinceStart = false;
    // Audio thread: the last processed sample per channel, heard or not, after the fade; after a
    // restart it goes on from there down to silence over resumeRampRemaining samples of a ramp
    // rampLength long (the bypass's crossfade, one sample until the first prepare).
    float lastProcessed[2] { 0.0f, 0.0f };
    float resumeRampFrom[2] { 0.0f, 0.0f };
    int resumeRampRemaining = 0;
    int rampLength = 1;
    // The blocks begun since the processor was made, counted by the audio thread at each block's
    // start (a prepare after any resumes a stream the host stopped), and the count that
    // releaseResources or reset found. While both are equal no block comes (none yet, or none
    // since the host stopped them), so nothing waits for one. The audio thread writes the first;
    // the host's stop calls write the second, each the same count.
    std::atomic<juce::uint64> blocksBegun { 0 };
    std::atomic<juce::uint64> blocksAtRelease { 0 };
    // The count when the last stream that starts from nothing was prepared (the first, an
    // offline render): while blocksBegun is still this, nothing of the stream was heard, so a
    // fade-out is not cut. Written by prepareToPlay.
    std::atomic<juce::uint64> blocksAtStreamStart { 0 };
    // When the last block began (steady clock ticks), the longest block since the last prepare
    // (0 until one comes) and the rate prepared (0 when refused): a fade-out waits only while
    // blocks come about as far apart as the host's blocks last. The audio thread writes the
    // first two, prepareToPlay the last two; the waiter reads them.
    std::atomic<std::chrono::steady_clock::rep> lastBlockBegan { 0 };
    std::atomic<int> longestBlockSincePrepare { 0 };
    std::atomic<double> rateOfBlocks { 0.0 };
    static_assert (std::atomic<double>::is_always_lock_free, "fadeOutAndSuspend reads the rate without a lock");

    JUCE_DECLARE_NON_COPYABLE (QRVOutputLife)
};
