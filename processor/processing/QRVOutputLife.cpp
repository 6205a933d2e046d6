#include "processor/processing/QRVOutputLife.h"

#include <juce_events/juce_events.h>
#include <utility>

bool QRVOutputLife::beginPrepare (bool offline) noexcept
{
    // How far apart the blocks come follows the blocks this host sends now, not the longest it
    // announced or once sent (an offline render in long blocks): the first block sets it.
    longestBlockSincePrepare.store (0, std::memory_order_relaxed);

    // A change of settings before the first block needs no fade.
    outputSinceStart = false;

    // A host that prepares again after blocks (a deactivation and activation, a new rate or
    // block size) resumes a stream it stopped: what it heard before was the processing, which
    // now starts again from nothing. An offline render starts a file of its own, which has
    // nothing to go on from and needs its output from the first sample, as after the first
    // prepare.
    const auto resumesAStream = blocksBegun.load (std::memory_order_relaxed) != 0 && ! offline;

    // Such a stream has nothing heard that a cut could take down: one raised since the blocks
    // stopped is dropped (its suspension stays for its caller's fade-in), and until the stream's
    // first block a fade-out is not cut either.
    if (! resumesAStream)
        startStreamFromNothing();

    return resumesAStream;
}

void QRVOutputLife::prepare (double sampleRate, int blockSize, int rampSamples) noexcept
{
    rateOfBlocks.store (sampleRate, std::memory_order_relaxed);
    fade.prepare ((float) sampleRate, (float) blockSize);
    rampLength = rampSamples;
}

void QRVOutputLife::prepareNothingToRender (int rampSamples) noexcept
{
    rateOfBlocks.store (0.0, std::memory_order_relaxed);
    resumeRampRemaining = 0;
    rampLength = rampSamples;
}

void QRVOutputLife::restartFromSilence() noexcept
{
    // The filters and the compressor start again from nothing and jump at first: the processed
    // side stays silent while they settle, then fades in from silence. A fade-out asked for by
    // another thread has nothing left to fade and ends here (suspending the output unless a
    // fade-in came since); an output muted already stays so for whoever muted it to fade in.
    const auto wasMuted = fade.getState() == QRVFunctionalFadeOut::State::Muted;
    fade.mute();
    fade.holdUnstartedFadeIn();

    if (outputState == OutputState::fadingOut)
        endFadeOut();
    else if (! wasMuted)
        moveOutputTo (OutputState::settling);

    // What the host heard last goes on from where it stopped, down to silence, rather than
    // jumping there in the first sample of the stream resumed.
    rampDownFromLastOutput();
}

void QRVOutputLife::rampDownFromLastOutput() noexcept
{
    resumeRampFrom[0] = lastProcessed[0];
    resumeRampFrom[1] = lastProcessed[1];
    resumeRampRemaining = rampLength;
}

void QRVOutputLife::startStreamFromNothing() noexcept
{
    blocksAtStreamStart.store (blocksBegun.load (std::memory_order_relaxed), std::memory_order_release);
    fadeRequests.dropCut();

    // What the last stream was doing when it ended (a ramp down from its last sample, a fade, the
    // silence while the filters settled after a restore near its end) belongs to that stream.
    // Unless a caller still holds the output, changing what the new stream renders, it starts at
    // full level; the requests still up are taken with its first block and, a fade-in after
    // each fade-out, leave it there.
    if (! fadeRequests.isHeld())
    {
        resumeRampRemaining = 0;
        fade.restoreFullLevel();
        moveOutputTo (OutputState::running);
    }
}

void QRVOutputLife::noteBlocksStopped() noexcept
{
    // A block already under way counted itself when it began, so it cannot take this back.
    blocksAtRelease.store (blocksBegun.load (std::memory_order_acquire), std::memory_order_release);

    // A block waiting offline ends its wait: the host that stops its blocks may take the
    // wrapper's callback lock next (a suspend), which that block holds.
    hostStops.fetch_add (1, std::memory_order_acq_rel);
}

bool QRVOutputLife::areBlocksStopped() const noexcept
{
    return blocksBegun.load (std::memory_order_acquire) == blocksAtRelease.load (std::memory_order_acquire);
}

[[gnu::noinline, gnu::cold]] bool QRVOutputLife::readyForNewSettings() noexcept
{
    // Preparing again starts the filters and the compressor from nothing: heard, their state
    // would jump. While the output can be heard (from the first processed block after a prepare
    // on), it fades out first, whoever changed the setting and whether or not they faded it out
    // themselves (a fade-out under way goes on as it is). A fade-out asked for by another
    // thread suspends the output, and that thread fades it in again; this one comes back in by
    // itself once the change is made.
    if (outputSinceStart && ! fade.isSilent())
    {
        if (outputState != OutputState::fadingOut)
            moveOutputTo (OutputState::changingSettings);

        return false;
    }

    return true;
}

[[gnu::noinline, gnu::cold]] void QRVOutputLife::settingsChanged() noexcept
{
    // Until the filters and the compressor have settled, the output stays silent, also behind
    // a fade-in that was asked for and has not begun yet.
    if (outputState == OutputState::changingSettings || outputState == OutputState::fadingIn
        || outputState == OutputState::settling)
        moveOutputTo (OutputState::settling);
    else
        fade.holdUnstartedFadeIn();
}

[[gnu::noinline, gnu::cold]] void QRVOutputLife::takeFadeRequests() noexcept
{
    // A fade-in asked for after this fade-out comes after it; one asked for before it was taken
    // back by it.
    const auto taken = fadeRequests.take();

    // A cut comes before the requests taken with it: a fade-out request that is up came after
    // the cut's own (which the cut's caller asked for first), so it still suspends the output.
    if (taken.cut)
        cutHere();

    if (taken.fadeOut)
        startFadeOutHere (taken);

    if (taken.fadeIn)
    {
        // The fade-in turns a fade-out under way round where it stands: that fade-out is over,
        // and its waiter has nothing more to wait for.
        if (outputState == OutputState::fadingOut || taken.fadeOut)
            endedFadeOuts.store (fadeOutNumber, std::memory_order_release);

        moveOutputTo (OutputState::fadingIn);
    }
}

void QRVOutputLife::cutHere() noexcept
{
    // Another thread changed, or is changing, what is rendered before a fade-out ended: the
    // processed side goes from its last sample down to silence over one ramp, as after a
    // resumed stream, and stays silent until the fade-in that thread asks for and the hold
    // below. A fade-out taken in an earlier block is over: its waiter has gone on.
    if (outputState == OutputState::fadingOut)
        endedFadeOuts.store (fadeOutNumber, std::memory_order_release);

    moveOutputTo (OutputState::cut);
}

void QRVOutputLife::startFadeOutHere (const QRVFadeRequests::Taken& taken) noexcept
{
    resumesAtFadeOut = taken.resumes;
    fadeOutNumber = taken.fadeOuts;

    // The requested fade-out takes over one this thread started for a change of settings: it
    // suspends the output, and its caller fades it in. An output already faded out has nothing
    // left to fade: the fade-out ends at once, and suspends the output unless a fade-in was taken
    // with it (which then tells its end and leaves the state). A fade under way either way goes
    // on from the gain it reached.
    if (fade.getState() != QRVFunctionalFadeOut::State::Muted)
        moveOutputTo (OutputState::fadingOut);
    else if (! taken.fadeIn)
        endFadeOut();
}

[[gnu::noinline, gnu::cold]] void QRVOutputLife::endFadeOut() noexcept
{
    // Atomics only: the waiter polls the number, and the next block sees the suspension. A
    // fade-in asked for since this fade-out started, also while this block rendered, keeps the
    // output running; its request fades the output in from the next block.
    moveOutputTo (fadeRequests.suspendUnlessResumedSince (resumesAtFadeOut) ? OutputState::held
                                                                             : OutputState::silent);
    endedFadeOuts.store (fadeOutNumber, std::memory_order_release);
}

void QRVOutputLife::moveOutputTo (OutputState next) noexcept
{
    switch (next)
    {
        // The fade-in has ended: nothing of the output is held back any more.
        case OutputState::running: break;
        // A caller will change what is rendered: down from the gain reached, then held for it.
        case OutputState::fadingOut: fade.startFadeOut(); break;
        // A new setting restarts the filters, which would click if heard: down first.
        case OutputState::changingSettings: fade.startFadeOut(); break;
        // A caller's fade-out ended while it still holds the output: the fade stays silent.
        case OutputState::held: break;
        // A caller changes what is rendered before a fade-out ended: down from the last sample,
        // and what it restarted settles (with oversampling its first samples come only after
        // the latency) before the fade-in behind it.
        case OutputState::cut:
            rampDownFromLastOutput();
            fade.mute();
            fade.holdUnstartedFadeIn();
            break;
        // A fade-out ended after a fade-in was asked for: the request takes it up next.
        case OutputState::silent: break;
        // The filters start afresh (a resumed stream, a graph hole, new settings): silent while
        // they settle, then a fade-in.
        case OutputState::settling:
            fade.startFadeIn();
            fade.holdUnstartedFadeIn();
            break;
        // The last holder resumed: up from silence, or from the gain a fade-out reached.
        case OutputState::fadingIn: fade.startFadeIn(); break;
    }

    // A fade-in is named by where the fade stands: waiting behind a hold, under way, or over.
    if (next == OutputState::settling || next == OutputState::fadingIn)
        next = fade.getState() == QRVFunctionalFadeOut::State::Active ? OutputState::running
               : fade.isHolding()                                     ? OutputState::settling
                                                                      : OutputState::fadingIn;

    outputState = next;
}

[[gnu::noinline, gnu::cold]] void QRVOutputLife::followOutputFade() noexcept
{
    // Read every time, so that it never stays up into a later fade-out.
    const auto fadeOutEnded = std::exchange (fade.fadeOutFinished, false);

    switch (outputState)
    {
        // A caller's fade-out ended in this block: held, unless a fade-in came since.
        case OutputState::fadingOut:
            if (fadeOutEnded)
                endFadeOut();
            break;
        // A hold or a fade-in may have ended in this block.
        case OutputState::settling:
        case OutputState::fadingIn: moveOutputTo (OutputState::fadingIn); break;
        // This thread's own fade-out ends without a suspension; the rest wait for a request.
        case OutputState::running:
        case OutputState::changingSettings:
        case OutputState::held:
        case OutputState::cut:
        case OutputState::silent: break;
    }
}

[[gnu::noinline, gnu::cold]] void QRVOutputLife::rampFromStoppedOutput (float* const* processed,
                                                                        int numSamples) noexcept
{
    const auto length = rampLength;
    const auto ramped = juce::jmin (numSamples, resumeRampRemaining);

    for (int i = 0; i < ramped; ++i)
    {
        const auto share = (float) (resumeRampRemaining - i) / (float) length;

        for (int channel = 0; channel < 2; ++channel)
            processed[channel][i] += share * resumeRampFrom[channel];
    }

    resumeRampRemaining -= ramped;
}

//==============================================================================
void QRVOutputLife::fadeOutAndSuspend()
{
    // Held until this caller resumes. An output that is already suspended has no fade to wait for.
    if (fadeRequests.hold())
        return;

    const auto number = fadeRequests.requestFadeOut();

    // The thread that renders the blocks cannot wait for one; every other thread (the message
    // thread always, even where it rendered blocks before) waits, while blocks come. Nor is there
    // a fade to wait for where the processed output is silent already, or a cut that the next
    // block takes will bring it down anyway (restores in quick succession): the cut below
    // suspends it at once.
    const auto onRenderingThread =
        renderingThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId()
        && ! juce::MessageManager::existsAndIsCurrentThread();
    const auto nothingToFade =
        processedOutputSilent.load (std::memory_order_acquire) || fadeRequests.isCutPending();

    if (! onRenderingThread && ! nothingToFade)
        waitForFadeOutWhileBlocksCome (number);

    // The caller changes what is rendered once this returns. A fade-out that has not ended by
    // then (no block came to end it, or they came late) must not be heard going on from the
    // changed state: the output stops where it stands, and the next block takes it from its
    // last sample down to silence. Correct whatever the wait saw; the wait only lets the fade
    // be heard where the host lets it run. Before the first block of a stream that starts from
    // nothing (the first, an offline render) nothing was heard that the changed state could jump
    // from: the fade-out runs in the first blocks.
    if (blocksBegun.load (std::memory_order_acquire) != blocksAtStreamStart.load (std::memory_order_acquire)
        && ! QRVFadeRequests::isSameOrLater (endedFadeOuts.load (std::memory_order_acquire), number))
        fadeRequests.cut();
}

void QRVOutputLife::waitForFadeOutWhileBlocksCome (juce::uint32 number) const
{
    using Clock = std::chrono::steady_clock;

    const auto fadeLength = std::chrono::duration_cast<Clock::duration> (
        std::chrono::duration<double> ((double) fade.fadeSeconds));
    const auto calledAt = Clock::now();

    while (! QRVFadeRequests::isSameOrLater (endedFadeOuts.load (std::memory_order_acquire), number))
    {
        // A block is due within one period of the host's blocks (the longest it sent since it
        // prepared) of the last one; a host that holds it off longer (it stopped, it holds a lock
        // the audio thread needs, perhaps around this very call) is not waited for: the cut that
        // follows keeps the output whole without the fade. Read each time: a longer block may
        // come meanwhile.
        const auto rate = rateOfBlocks.load (std::memory_order_relaxed);
        const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (
            rate > 0.0 ? (double) longestBlockSincePrepare.load (std::memory_order_relaxed) / rate : 0.0));
        const auto allowedGap = period + period / 2 + std::chrono::milliseconds (2);
        const auto now = Clock::now();
        const auto lastBlock = Clock::time_point (Clock::duration (lastBlockBegan.load (std::memory_order_acquire)));

        if (areBlocksStopped() || now - lastBlock > allowedGap || now - calledAt > fadeLength + allowedGap)
            return;

        juce::Thread::sleep (1);
    }
}
