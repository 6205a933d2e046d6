#include "processor/processing/QRVProcessorBase.h"

#include "graph/QRVAudioGraphManager.h"
#include "dsp/QRVFunctionalFadeOut.h"
#include "foundation/interfaces/QRVRequestManagerInterface.h"
#include "foundation/logging/QRVLogStream.h"
#include "parameters/QRVParameterManager.h"
#include "processor/presets/QRVPresetManager.h"
#include "processor/processing/QRVInputCopy.h"
#include "processor/processing/QRVOversampler.h"
#include "processor/processing/QRVScopedNoDenormals.h"
#include "foundation/services/QRVFlag.h"
#include "foundation/session/QRVSession.h"
#include "foundation/session/QRVSessionInfo.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "foundation/session/QRVSessionStart.h"

#include "foundation/logging/QRVLogLevel.h"
#include "foundation/state/QRVStateBlob.h"
#include "foundation/state/QRVStateKeys.h"
#include "graph/GraphNodeKindNames.h"
#include "foundation/settings/QRVServiceEndpoints.h"
#include "constants/GraphStateSectionNames.h"
#include "constants/NodePropertyIds.h"
#include "constants/ProgramKeys.h"
#include "constants/SessionPresetKeys.h"

#include <chrono>
#include <cmath>
#include <iterator>
#include "graph/QRVProcessorNodeBase.h"
#include "dsp/QRVHotPath.h"

namespace
{
    constexpr double initialSampleRate = 44100.0;
    constexpr int initialBlockSize = 512;

    // The rates a host may prepare with. No audio interface runs outside them, and the lengths
    // that follow from a far larger rate (ramps, fades, meter windows) no longer fit their types.
    constexpr double lowestSampleRate = 1000.0;
    constexpr double highestSampleRate = 1.0e7;

    // The oversampler runs at most two 2x stages (4x).
    constexpr int maximumOversamplingStages = 2;

    // The InternalBlockSize index of the longest graph block.
    constexpr int largestInternalBlockSizeIndex = 5;
}

QRVProcessorBase::QRVProcessorBase (ProcessingGraphFactory createGraph)
{
    session = std::make_unique<QRVSession>();
    stepDone ("join session");

    fade = std::make_unique<QRVFunctionalFadeOut>();
    stepDone ("create QRVFunctionalFadeOut");

    oversampler = std::make_unique<QRVOversampler> (this);
    stepDone ("create QRVOversampler");

    inputCopy = std::make_unique<QRVInputCopy> (this);
    stepDone ("create QRVInputCopy");

    instanceId = QRVSession::makeId();
    stepDone ("set instance ID");

    audioGraphManager->setPlayConfigDetails (getTotalNumInputChannels(),
                                             getTotalNumOutputChannels(),
                                             initialSampleRate,
                                             initialBlockSize);
    stepDone ("set graph play configuration");

    createGraph (audioGraphManager.get());
    stepDone ("create processing graph");
}

QRVProcessorBase::~QRVProcessorBase()
{
    // The product's destructor stops the jobs before anything of it is torn down.
    jassert (backgroundWorkStopped);
    stopBackgroundWork();

    audioGraphManager->releaseResources();
    stepDone ("release graph resources");

    session.reset();
    stepDone ("release session ID");

    instanceId = {};
    inputCopy.reset();
    stepDone ("destroy QRVInputCopy");

    oversampler.reset();
    stepDone ("destroy QRVOversampler");

    fade.reset();
    stepDone ("destroy QRVFunctionalFadeOut");
}

void QRVProcessorBase::startBackgroundWork()
{
    if (std::exchange (backgroundWorkStarted, true))
        return;

    queueHealthPing();
    startSession();
}

void QRVProcessorBase::stopBackgroundWork()
{
    if (std::exchange (backgroundWorkStopped, true))
        return;

    stopAllJobs();
}

//==============================================================================
juce::String QRVProcessorBase::getInstanceId() { return instanceId; }
juce::String QRVProcessorBase::getSessionId() { return session->getId(); }
bool QRVProcessorBase::isSessionOwner() { return session->isOwner(); }

void QRVProcessorBase::startSession()
{
    // The framework's update check is queued at session start only for the maker's other
    // products, never for this one.
    if (session->isOwner())
        QRVSessionStart::postEvents (*getRequestManager(), QRVSessionStart::describe (wrapperType));

    stepDone ("start session");
}

//==============================================================================
void QRVProcessorBase::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // How far apart the blocks come follows the blocks this host sends now, not the longest it
    // announced or once sent (an offline render in long blocks): the first block sets it.
    longestBlockSincePrepare.store (0, std::memory_order_relaxed);

    // A host that bypasses from the first block on hears the input from its first sample, and
    // a change of settings before it needs no fade.
    firstBlockSincePrepare = true;
    outputSinceStart = false;

    // A host that prepares again after blocks (a deactivation and activation, a new rate or
    // block size) resumes a stream it stopped: what it heard before was the processing, which
    // now starts again from nothing. An offline render starts a file of its own, which has
    // nothing to go on from and needs its output from the first sample, as after the first
    // prepare.
    const auto resumesAStream = blocksBegun.load (std::memory_order_relaxed) != 0 && ! isNonRealtime();
    const auto previousRate = preparedSampleRate;

    // Such a stream has nothing heard that a cut could take down: one raised since the blocks
    // stopped is dropped (its suspension stays for its caller's fade-in), and until the stream's
    // first block a fade-out is not cut either.
    if (! resumesAStream)
        startStreamFromNothing();

    // NaN fails both comparisons.
    if (! (sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate))
    {
        preparedSampleRate = 0.0;
        rateOfBlocks.store (0.0, std::memory_order_relaxed);
        prepareDryPathOnly (maximumBlockSize);
        getLogStream()
            .setLevel (QRVLogLevel::warn)
            .append ("Not prepared: the host's sample rate of " + juce::String (sampleRate) + " Hz is outside "
                     + juce::String (lowestSampleRate, 0) + " to " + juce::String (highestSampleRate, 0)
                     + " Hz; the output stays silent");
        return;
    }

    // A host that once sent longer blocks than it announced may do so again: keep room for them.
    largestBlockSize = juce::jmax (largestBlockSize, maximumBlockSize, 1);
    preparedSampleRate = sampleRate;
    preparedBlockSize = largestBlockSize;
    rateOfBlocks.store (sampleRate, std::memory_order_relaxed);

    outputMidi.ensureSize (512);
    outputMidi.clear();
    fade->prepare ((float) sampleRate, (float) preparedBlockSize);
    audioGraphManager->setNonRealtime (isNonRealtime());

    // An OversamplingFactor or InternalBlockSize change prepares again on the audio thread, which
    // must then find all it needs already allocated: every factor is prepared here with the
    // longest graph block (the most room per block) and the shortest (the most blocks in a
    // window of time, as the meters keep), the one in force last.
    const auto stagesInForce = getOversamplingStages();

    for (int stages = maximumOversamplingStages; stages >= 0; --stages)
        for (const auto index : { largestInternalBlockSizeIndex, 0 })
            prepareStages (
                stages,
                computeGraphBlockSize (index, preparedSampleRate * (1 << stages), preparedBlockSize * (1 << stages)));

    prepareStages (stagesInForce, getGraphBlockSize (stagesInForce));

    // At the same rate the bypassed output goes on as the input delayed, as though the blocks
    // had not stopped, and a new latency (the host restarts the plug-in on a new oversampling
    // factor) moves it to the new delay in one crossfade; at another rate it is another stream,
    // which starts from silence.
    const auto keepsDelayedInput = resumesAStream && sampleRate == previousRate;
    bypassCrossfade.prepare (sampleRate, preparedBlockSize, getLongestLatency(), keepsDelayedInput);

    if (keepsDelayedInput)
        bypassCrossfade.moveDelay (latencyInSamples());
    else
        bypassCrossfade.setDelay (latencyInSamples());

    storeAndTellLatency (latencyInHostSamples(), false);
    inputCopy->prepare (preparedBlockSize);

    if (resumesAStream)
        fadeInFromSilenceAfterResume();

    // The first block settles on the host's switch unless it continues the stream as it was.
    settlesOnFirstBlock = ! keepsDelayedInput;
}

void QRVProcessorBase::fadeInFromSilenceAfterResume()
{
    // The filters and the compressor start again from nothing and jump at first: the processed
    // side stays silent while they settle, then fades in from silence. A fade-out asked for by
    // another thread has nothing left to fade and ends here (suspending the output unless a
    // fade-in came since); an output muted already stays so for whoever muted it to fade in.
    const auto wasMuted = fade->getState() == QRVFunctionalFadeOut::State::Muted;
    fade->mute();
    fade->holdUnstartedFadeIn();

    if (outputState == OutputState::fadingOut)
        endFadeOut();
    else if (! wasMuted)
        moveOutputTo (OutputState::settling);

    // What the host heard last goes on from where it stopped, down to silence, rather than
    // jumping there in the first sample of the stream resumed.
    rampDownFromLastOutput();
}

void QRVProcessorBase::rampDownFromLastOutput() noexcept
{
    resumeRampFrom[0] = lastProcessed[0];
    resumeRampFrom[1] = lastProcessed[1];
    resumeRampRemaining = bypassCrossfade.getCrossfadeLength();
}

void QRVProcessorBase::prepareDryPathOnly (int maximumBlockSize)
{
    // Nothing renders, so nothing is late: a bypassed block is the input as it is.
    largestBlockSize = juce::jmax (largestBlockSize, maximumBlockSize, 1);
    preparedBlockSize = largestBlockSize;
    inputCopy->prepare (preparedBlockSize);
    resumeRampRemaining = 0;
    // Room for no delay leaves the delay at 0.
    bypassCrossfade.prepare (initialSampleRate, preparedBlockSize, 0);
    storeAndTellLatency (0.0, false);
}

int QRVProcessorBase::getOversamplingStages() const noexcept
{
    return juce::jlimit (0, maximumOversamplingStages, globalProperties->getOversamplingFactor());
}

void QRVProcessorBase::prepareStages (int stages, int graphBlockSize)
{
    preparedStages = stages;
    oversampler->prepare (preparedSampleRate, preparedBlockSize, stages);
    audioGraphManager->prepareToPlay (preparedSampleRate * (1 << stages), graphBlockSize);
}

int QRVProcessorBase::getGraphBlockSize (int stages) const noexcept
{
    return computeGraphBlockSize (globalProperties->getInternalBlockSize(),
                                  preparedSampleRate * (1 << stages),
                                  preparedBlockSize * (1 << stages));
}

void QRVProcessorBase::releaseResources()
{
    // Everything stays allocated. No block comes until the host starts them again: a fade-out
    // asked for meanwhile has nothing to wait for (it ends in the first blocks after the next
    // prepare, which fade in from silence anyway).
    noteBlocksStopped();
}

void QRVProcessorBase::reset()
{
    // A host that stopped processing without releasing sends no block until it starts again, and
    // may hold a restore meanwhile for as long as it likes: nothing waits for a block. A host may
    // stop and start at any point of a stream, offline too (a new file begins where it prepares
    // again), so the stream goes on as it was: the blocks are marked stopped and nothing else.
    // The hosts call this from their own threads, beside a block (JUCE's VST3 wrapper outside the
    // callback lock, the VST2 wrapper from its dispatcher): it writes atomics only, and an
    // offline block that waits meanwhile stops waiting.
    noteBlocksStopped();
}

void QRVProcessorBase::startStreamFromNothing() noexcept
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
        fade->restoreFullLevel();
        moveOutputTo (OutputState::running);
    }
}

void QRVProcessorBase::noteBlocksStopped() noexcept
{
    // A block already under way counted itself when it began, so it cannot take this back.
    blocksAtRelease.store (blocksBegun.load (std::memory_order_acquire), std::memory_order_release);

    // A block waiting offline ends its wait: the host that stops its blocks may take the
    // wrapper's callback lock next (a suspend), which that block holds.
    hostStops.fetch_add (1, std::memory_order_acq_rel);
}

bool QRVProcessorBase::areBlocksStopped() const noexcept
{
    return blocksBegun.load (std::memory_order_acquire) == blocksAtRelease.load (std::memory_order_acquire);
}

void QRVProcessorBase::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);

    // The VST3 wrapper passes the processing mode with every block: only a change goes on to the
    // graph, which takes its lock to hand it to every node. Nodes added later take the graph's.
    if (audioGraphManager->isNonRealtime() != isNonRealtime)
        audioGraphManager->setNonRealtime (isNonRealtime);
}

void QRVProcessorBase::noteBlockOutputAsSilence (int numSamples, int announcedSamples) noexcept
{
    silencedBlockSamples.store (numSamples, std::memory_order_relaxed);
    silencedBlockAnnounced.store (announcedSamples, std::memory_order_relaxed);
    silencedBlockNotifier.trigger();
}

void QRVProcessorBase::logBlockOutputAsSilence()
{
    QRVLogStream::write (
        this,
        QRVLogLevel::warn,
        "THE HOST SENT A BLOCK OF " + juce::String (silencedBlockSamples.load (std::memory_order_relaxed))
            + " SAMPLES, LONGER THAN THE " + juce::String (silencedBlockAnnounced.load (std::memory_order_relaxed))
            + " IT ANNOUNCED, ON BUSES THAT DO NOT FIT THE ROOM PREPARED FOR THEM: IT WAS OUTPUT AS SILENCE");
}

int QRVProcessorBase::computeGraphBlockSize (int internalBlockSizeIndex,
                                             double oversampledRate,
                                             int oversampledBlockSize) noexcept
{
    static constexpr int blockSizes[] { 8, 16, 32, 64, 128, 256 };
    const auto base = juce::isPositiveAndBelow (internalBlockSizeIndex, (int) std::size (blockSizes))
                          ? blockSizes[internalBlockSizeIndex]
                          : 256;
    const auto scaled = (double) base * (juce::jmax (44100.0, oversampledRate) / 44100.0);

    // Limited before the conversion, so no rate makes it overflow.
    return (int) juce::jmin (scaled, (double) oversampledBlockSize);
}

double QRVProcessorBase::latencyInHostSamples() const noexcept
{
    return (double) audioGraphManager->getLatencySamples() / (double) oversampler->factor
           + oversampler->getLatencyInHostSamples();
}

int QRVProcessorBase::latencyInSamples() const noexcept { return (int) std::lround (latencyInHostSamples()); }

void QRVProcessorBase::reportLatencyFromAudioThread()
{
    // Called where the blocks' latency changes, between blocks: the bypass follows it, from this
    // value rather than the stored one, which a state restore may write at the same time. The
    // delayed input moves to the new delay without a jump.
    bypassCrossfade.moveDelay (latencyInSamples());
    storeAndTellLatency (latencyInHostSamples(), true);
}

int QRVProcessorBase::getLongestLatency() const noexcept
{
    double longest = 0.0;

    for (int stages = 0; stages <= maximumOversamplingStages; ++stages)
        longest = juce::jmax (longest,
                              (double) audioGraphManager->getLatencySamples() / (double) (1 << stages)
                                  + QRVOversampler::getLatencyInHostSamples (stages));

    return (int) std::lround (longest);
}

void QRVProcessorBase::storeAndTellLatency (double hostSamples, bool onAudioThread)
{
    pendingLatency.store ((int) std::lround (hostSamples), std::memory_order_relaxed);

    // Telling the host goes through the format wrapper, which posts a message when called on
    // another thread than the message thread: the audio thread leaves it to the message thread.
    if (onAudioThread && ! juce::MessageManager::existsAndIsCurrentThread())
        latencyNotifier.trigger();
    else
        setLatencySamples (pendingLatency.load (std::memory_order_relaxed));
}

[[gnu::noinline]] bool QRVProcessorBase::prepareAgainInPlace (bool newOversampling)
{
    // Everything was sized for every factor by the host's prepareToPlay; the graph refuses only
    // while another thread holds its topology, and then nothing has changed yet.
    const auto stages = newOversampling ? getOversamplingStages() : preparedStages;

    if (! audioGraphManager->prepareInPlace (preparedSampleRate * (1 << stages), getGraphBlockSize (stages)))
        return false;

    if (newOversampling)
    {
        preparedStages = stages;
        oversampler->prepare (preparedSampleRate, preparedBlockSize, stages);
    }

    reportLatencyFromAudioThread();
    return true;
}

// Inlined into every block: nearly every block finds every flag down, and the flags' own take()
// only looks at them then; what a raised flag starts runs in calls of its own.
inline __attribute__ ((always_inline)) void QRVProcessorBase::applyPendingChanges (QRVOfflineWaitBudget* offlineBudget)
{
    // Each flag is cleared before its value is read, so a change made while this one is applied
    // raises the flag again and is applied at the next block rather than lost.
    const bool newBlockSize = QRVFlag::take (globalProperties->blockSizeFlag);
    const bool newOversampling = QRVFlag::take (globalProperties->reprepareFlag);

    // One preparation takes both changes. One that has to wait for a silent output or for the
    // graph leaves both flags raised: this block renders with the settings in force, a later one
    // tries again.
    if ((newOversampling || newBlockSize) && ! prepareAgainWhenSilent (newOversampling, offlineBudget))
    {
        if (newOversampling)
            globalProperties->reprepareFlag.store (true, std::memory_order_release);

        if (newBlockSize)
            globalProperties->blockSizeFlag.store (true, std::memory_order_release);
    }

    if (QRVFlag::take (audioGraphManager->latencyChanged))
        reportLatencyFromAudioThread();

    if (QRVFlag::take (audioGraphManager->rebuildRequested))
        audioGraphManager->triggerRebuild();
}

[[gnu::noinline, gnu::cold]] bool QRVProcessorBase::prepareAgainWhenSilent (bool newOversampling,
                                                                           QRVOfflineWaitBudget* offlineBudget)
{
    // Preparing again starts the filters and the compressor from nothing: heard, their state
    // would jump. While the output can be heard (from the first processed block after a prepare
    // on), it fades out first, whoever changed the setting and whether or not they faded it out
    // themselves (a fade-out under way goes on as it is). A fade-out asked for by another
    // thread suspends the output, and that thread fades it in again; this one comes back in by
    // itself once the change is made.
    if (outputSinceStart && ! fade->isSilent())
    {
        if (outputState != OutputState::fadingOut)
            moveOutputTo (OutputState::changingSettings);

        return false;
    }

    if (! (offlineBudget != nullptr ? prepareAgainInPlaceOffline (newOversampling, *offlineBudget)
                                     : prepareAgainInPlace (newOversampling)))
        return false;

    // Until the filters and the compressor have settled, the output stays silent, also behind
    // a fade-in that was asked for and has not begun yet.
    if (outputState == OutputState::changingSettings || outputState == OutputState::fadingIn
        || outputState == OutputState::settling)
        moveOutputTo (OutputState::settling);
    else
        fade->holdUnstartedFadeIn();

    return true;
}

bool QRVProcessorBase::prepareAgainInPlaceOffline (bool newOversampling, QRVOfflineWaitBudget& budget)
{
    // Offline, the output faded out for the change would stay silent for every block that finds
    // the topology held (by a rebuild or an edit under way, each over in a moment), and such
    // blocks pass in no time: the block waits for it instead, polling, so that it never waits on
    // the lock itself. A topology that stayed held past a budget is tried once per block, not
    // waited for again, until the change is made.
    return budget.waitUntil (prepareInPlaceGiveUp, [&] { return prepareAgainInPlace (newOversampling); });
}

QRV_HOT_PATH void QRVProcessorBase::followPlayHead (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                                    int numSamples)
{
    // A play head that gives no position counts as absent for this block.
    if (position.hasValue() && position->getIsPlaying())
    {
        const auto time = position->getTimeInSamples();
        const auto t = time.hasValue() ? *time : (juce::int64) 0;
        const auto n = (juce::int64) numSamples;

        if (! (time.hasValue() && t < 0))
        {
            // Within one block length on either side of where this block was expected to start
            // is no jump.
            if (expectedPlayPosition < t - n || expectedPlayPosition > t + n)
                playHeadJumps();
        }

        expectedPlayPosition = t + n;
    }

    if (audioGraphManager->getPlayHead() != getPlayHead())
        audioGraphManager->setPlayHead (getPlayHead());

    if (position.hasValue())
    {
        const int playing = position->getIsPlaying() ? 1 : 0;

        if (playing != audioGraphManager->lastTransportState)
            transportStateChanges (playing);
    }
}

// followPlayHead's rare steps, out of line so its every-block code stays compact.
[[gnu::noinline, gnu::cold]] void QRVProcessorBase::playHeadJumps()
{
    playheadJumped.store (true, std::memory_order_relaxed);
    audioGraphManager->reset();
}

[[gnu::noinline]] void QRVProcessorBase::transportStateChanges (int playing)
{
    audioGraphManager->lastTransportState = playing;

    for (int i = 0; i < audioGraphManager->getNumNodes(); ++i)
        if (auto* node = dynamic_cast<QRVProcessorNodeBase*> (audioGraphManager->getNode (i)->getProcessor()))
            if (node->prepared.load())
                node->playStateChanged (playing);
}

// Inlined into every block: both requests are nearly always down, and then this is one load.
inline __attribute__ ((always_inline)) void QRVProcessorBase::applyFadeRequests()
{
    if (fadeRequests.hasRequests())
        takeFadeRequests();
}

[[gnu::noinline, gnu::cold]] void QRVProcessorBase::takeFadeRequests()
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

void QRVProcessorBase::cutHere()
{
    // Another thread changed, or is changing, what is rendered before a fade-out ended: the
    // processed side goes from its last sample down to silence over one crossfade, as after a
    // resumed stream, and stays silent until the fade-in that thread asks for and the hold
    // below. A fade-out taken in an earlier block is over: its waiter has gone on.
    if (outputState == OutputState::fadingOut)
        endedFadeOuts.store (fadeOutNumber, std::memory_order_release);

    moveOutputTo (OutputState::cut);
}

void QRVProcessorBase::startFadeOutHere (const QRVFadeRequests::Taken& taken)
{
    resumesAtFadeOut = taken.resumes;
    fadeOutNumber = taken.fadeOuts;

    // The requested fade-out takes over one this thread started for a change of settings: it
    // suspends the output, and its caller fades it in. An output already faded out has nothing
    // left to fade: the fade-out ends at once, and suspends the output unless a fade-in was taken
    // with it (which then tells its end and leaves the state). A fade under way either way goes
    // on from the gain it reached.
    if (fade->getState() != QRVFunctionalFadeOut::State::Muted)
        moveOutputTo (OutputState::fadingOut);
    else if (! taken.fadeIn)
        endFadeOut();
}

QRV_HOT_PATH void QRVProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    renderBlock (buffer, midi, false);
}

void QRVProcessorBase::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    renderBlock (buffer, midi, true);
}

QRV_HOT_PATH void QRVProcessorBase::renderBlock (juce::AudioBuffer<float>& buffer,
                                                 juce::MidiBuffer& midi,
                                                 bool hostBypassed)
{
    // The block follows the host's word for it, read once here: the format wrappers pass the
    // processing mode with every block (the VST2 one asks the host each time, the VST3 one reads
    // it from the block). Only an offline block has a budget to wait from; a real-time one has
    // none, and no path of it can reach a wait.
    if (isNonRealtime())
        renderOfflineBlock (buffer, midi, hostBypassed);
    else
        renderBlockWith (buffer, midi, hostBypassed, nullptr);
}

[[gnu::noinline, gnu::cold]] void QRVProcessorBase::renderOfflineBlock (juce::AudioBuffer<float>& buffer,
                                                                        juce::MidiBuffer& midi,
                                                                        bool hostBypassed)
{
    QRVOfflineWaitBudget budget (offlineWaitMs, &hostStops);
    renderBlockWith (buffer, midi, hostBypassed, &budget);
}

QRV_HOT_PATH void QRVProcessorBase::renderBlockWith (juce::AudioBuffer<float>& buffer,
                                                     juce::MidiBuffer& midi,
                                                     bool hostBypassed,
                                                     QRVOfflineWaitBudget* offlineBudget)
{
    const auto numSamples = buffer.getNumSamples();

    // Only this thread writes the count; the thread is written only when it changes, which
    // nearly no block does.
    blocksBegun.store (blocksBegun.load (std::memory_order_relaxed) + 1, std::memory_order_release);
    lastBlockBegan.store (std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);

    // Only this thread and prepareToPlay, which no block runs beside, write the length.
    if (numSamples > longestBlockSincePrepare.load (std::memory_order_relaxed))
        longestBlockSincePrepare.store (numSamples, std::memory_order_relaxed);

    const auto thread = juce::Thread::getCurrentThreadId();

    if (renderingThread.load (std::memory_order_relaxed) != thread)
        renderingThread.store (thread, std::memory_order_relaxed);

    // A stream starts where the host's switch stands: no output came before that a crossfade
    // could come from.
    // A stream resumed with the switch where it stood goes on as it was, a crossfade under way
    // with it.
    if (std::exchange (firstBlockSincePrepare, false) && (settlesOnFirstBlock || hostBypassed != lastBlockBypassed))
        bypassCrossfade.settleOn (hostBypassed);
    else
        bypassCrossfade.setBypassed (hostBypassed);

    lastBlockBypassed = hostBypassed;

    if (offlineBudget != nullptr)
        waitForChangesInFlight (*offlineBudget);

    applyFadeRequests();

    if (fadeRequests.isSuspended())
    {
        // As a wrapper treats a suspended processor: nothing renders, the processed side is
        // silent. The bypass's delayed input goes on, heard as far as the switch lets it.
        renderDryOnly (buffer);
        return;
    }

    playheadJumped.store (false, std::memory_order_relaxed);

    juce::Optional<juce::AudioPlayHead::PositionInfo> position;

    if (auto* hostPlayHead = getPlayHead())
        position = hostPlayHead->getPosition();

    if (position.hasValue())
        if (const auto bpm = position->getBpm())
            tempo.store ((float) *bpm, std::memory_order_relaxed);

    const QRVScopedNoDenormals noDenormals;

    if (getTotalNumInputChannels() < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()))
        clearOutputsBeyondInputs (buffer);

    if (preparedSampleRate == 0.0)
    {
        // Never prepared, or last prepared with a rate it refused: there is nothing to render
        // with, and only the bypass's input can be heard. Nothing processed is heard either, so
        // a fade-out asked for ends at once: no fade would ever end it, nor its caller's wait.
        if (outputState == OutputState::fadingOut)
            endFadeOut();

        renderDryOnly (buffer);
        return;
    }

    largestBlockSize = juce::jmax (largestBlockSize, numSamples);

    applyPendingChanges (offlineBudget);

    followPlayHead (position, numSamples);

    // Other threads may switch these at any time: the whole block follows one reading.
    const BlockOptions options { clipOversampledOutput.load (std::memory_order_relaxed),
                                 midiOutputEnabled.load (std::memory_order_relaxed) };

    if (options.outputMidi)
        outputMidi.clear();

    // The input is copied piece by piece after the pending changes, so a re-prepare never
    // discards a copied block, and a block longer than the buffers is processed in pieces.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, numSamples - start);

        // A cut suspends the rest of the block, whether an earlier piece took it or not.
        if (fadeRequests.isSuspended())
            renderPieceDry (buffer, start, length);
        else
            processChunk (buffer, midi, start, length, start + length >= numSamples, options, offlineBudget);
    }

    if (options.outputMidi)
        midi.swapWith (outputMidi);

    outputSinceStart = true;

    // One compare at full level, nearly every block.
    if (outputState != OutputState::running)
        followOutputFade();

    // Stored only when it changes, which nearly no block does.
    const auto silent = fade->isSilent() && resumeRampRemaining == 0;

    if (silent != processedOutputSilent.load (std::memory_order_relaxed))
        processedOutputSilent.store (silent, std::memory_order_release);
}

[[gnu::noinline, gnu::cold]] void QRVProcessorBase::waitForChangesInFlight (QRVOfflineWaitBudget& budget)
{
    // An offline render runs many times faster than real time: a block that went on past a
    // restore under way on another thread (the output held suspended while it changes what is
    // rendered) or past the graph rebuilds it asked for would put seconds of silence, or a hole
    // and the filters' ringing, into the bounce, where a take hears a fade of a few tens of
    // milliseconds. Offline a block may wait, so it waits for the holder to let go and runs a
    // rebuild that is still to come here, as the graph itself does for an unprepared graph.
    // Nothing here waits on a lock: the holder and the rebuild's thread never need this one.
    // Every path checks the block's budget, the one that ran a rebuild too, and a holder that
    // never lets go costs one bounded wait, not one per block.
    budget.waitUntil (
        changesInFlightGiveUp,
        [this] {
            return ! fadeRequests.isHeldSuspended() && ! audioGraphManager->isRebuildPending()
                   && ! audioGraphManager->areRebuildsSuspended();
        },
        // A rebuild runs once the holder has finished the change it asks for; one that ran is
        // looked at again at once, anything else after a poll.
        [this] {
            return ! fadeRequests.isHeldSuspended() && audioGraphManager->isRebuildPending()
                   && audioGraphManager->rebuildPendingHere();
        });
}

// The rarely taken paths of processBlock, out of line so its every-block code stays compact.
[[gnu::noinline, gnu::cold]] void QRVProcessorBase::clearOutputsBeyondInputs (juce::AudioBuffer<float>& buffer) noexcept
{
    for (auto channel = getTotalNumInputChannels();
         channel < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
         ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

[[gnu::noinline, gnu::cold]] void QRVProcessorBase::renderDryOnly (juce::AudioBuffer<float>& buffer) noexcept
{
    // Never prepared at all: there is nothing to hear.
    if (preparedBlockSize == 0)
    {
        buffer.clear();
        return;
    }

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);

    for (int start = 0; start < numSamples; start += preparedBlockSize)
        renderPieceDry (buffer, start, juce::jmin (preparedBlockSize, numSamples - start));

    for (int channel = numChannels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);
}

void QRVProcessorBase::renderPieceDry (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    // A cut suspends the output before the audio thread takes it: one that came after the block
    // took its requests, or between two pieces, is found here only through the suspension. Taken
    // here, the output goes from its last sample down to silence rather than there at once.
    if (fadeRequests.isCutPending())
        takeFadeRequests();

    // The input is captured before the piece is cleared: a piece reads its own input back.
    // Settled on the processed signal nothing of it is heard, but it is kept all the same: a
    // later switch to the bypass reads back the input of these blocks.
    inputCopy->fill (buffer, start, numSamples);
    bypassCrossfade.capture (inputCopy->buffer.getArrayOfWritePointers(), numSamples);

    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
    float* channels[2] { nullptr, nullptr };

    for (int channel = 0; channel < numChannels; ++channel)
        channels[channel] = buffer.getWritePointer (channel, start);

    finishPiece (channels, numChannels, numSamples, false);
}

[[gnu::noinline, gnu::cold]] void QRVProcessorBase::endFadeOut()
{
    // Atomics only: the waiter polls the number, and the next block sees the suspension. A
    // fade-in asked for since this fade-out started, also while this block rendered, keeps the
    // output running; its request fades the output in from the next block.
    moveOutputTo (fadeRequests.suspendUnlessResumedSince (resumesAtFadeOut) ? OutputState::held
                                                                             : OutputState::silent);
    endedFadeOuts.store (fadeOutNumber, std::memory_order_release);
}

void QRVProcessorBase::moveOutputTo (OutputState next) noexcept
{
    switch (next)
    {
        // The fade-in has ended: nothing of the output is held back any more.
        case OutputState::running: break;
        // A caller will change what is rendered: down from the gain reached, then held for it.
        case OutputState::fadingOut: fade->startFadeOut(); break;
        // A new setting restarts the filters, which would click if heard: down first.
        case OutputState::changingSettings: fade->startFadeOut(); break;
        // A caller's fade-out ended while it still holds the output: the fade stays silent.
        case OutputState::held: break;
        // A caller changes what is rendered before a fade-out ended: down from the last sample,
        // and what it restarted settles (with oversampling its first samples come only after
        // the latency) before the fade-in behind it.
        case OutputState::cut:
            rampDownFromLastOutput();
            fade->mute();
            fade->holdUnstartedFadeIn();
            break;
        // A fade-out ended after a fade-in was asked for: the request takes it up next.
        case OutputState::silent: break;
        // The filters start afresh (a resumed stream, a graph hole, new settings): silent while
        // they settle, then a fade-in.
        case OutputState::settling:
            fade->startFadeIn();
            fade->holdUnstartedFadeIn();
            break;
        // The last holder resumed: up from silence, or from the gain a fade-out reached.
        case OutputState::fadingIn: fade->startFadeIn(); break;
    }

    // A fade-in is named by where the fade stands: waiting behind a hold, under way, or over.
    if (next == OutputState::settling || next == OutputState::fadingIn)
        next = fade->getState() == QRVFunctionalFadeOut::State::Active ? OutputState::running
               : fade->isHolding()                                      ? OutputState::settling
                                                                        : OutputState::fadingIn;

    outputState = next;
}

[[gnu::noinline, gnu::cold]] void QRVProcessorBase::followOutputFade() noexcept
{
    // Read every time, so that it never stays up into a later fade-out.
    const auto fadeOutEnded = std::exchange (fade->fadeOutFinished, false);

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

QRV_HOT_PATH void QRVProcessorBase::processChunk (juce::AudioBuffer<float>& buffer,
                                                  const juce::MidiBuffer& hostMidi,
                                                  int start,
                                                  int numSamples,
                                                  bool lastChunk,
                                                  BlockOptions options,
                                                  QRVOfflineWaitBudget* offlineBudget)
{
    // At factor 1 the graph works on its input in place, and the result goes back into the host's
    // channels: when the copy would hold those channels as they are, the graph renders them
    // directly, which spares moving every sample twice (the oversampler copies nothing back into
    // the block it was given).
    float* hostChannels[2] { nullptr, nullptr };
    float* const* input = hostChannels;

    if (oversampler->factor == 1 && inputCopy->wouldCopyAsTheyAre (buffer))
    {
        hostChannels[0] = buffer.getWritePointer (0, start);
        hostChannels[1] = buffer.getWritePointer (1, start);
    }
    else
    {
        inputCopy->fill (buffer, start, numSamples);
        input = inputCopy->buffer.getArrayOfWritePointers();
    }

    // Before the graph works on it, in place at factor 1.
    bypassCrossfade.capture (input, numSamples);

    auto& oversampled = oversampler->processSamplesUp (input, numSamples);
    oversampler->collectInputMidi (hostMidi, start, numSamples, lastChunk);

    const auto graphRendered =
        offlineBudget != nullptr
            ? audioGraphManager->render (oversampled, oversampler->oversampledMidi, *offlineBudget)
            : audioGraphManager->render (oversampled, oversampler->oversampledMidi);

    // A cut raised while the graph rendered: another thread began to change what it rendered
    // from, so what it rendered may be half of each. Discarded, the output goes from the last
    // sample heard down to silence instead.
    const auto cutWhileRendering = fadeRequests.isCutPending();

    if (cutWhileRendering)
        takeFadeRequests();
    else if (! graphRendered)
    {
        // Another thread held the graph for a rebuild (the one a restore asks of the message
        // thread may come well after the fade-in) and the piece was cleared: heard at full
        // level, that is a hole, and the filters come back from it ringing. The output goes
        // down from its last sample and fades in once they have settled, as after a resumed
        // stream.
        fadeInFromSilenceAfterResume();
    }

    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
    float* channels[2] { nullptr, nullptr };

    for (int channel = 0; channel < numChannels; ++channel)
        channels[channel] = buffer.getWritePointer (channel, start);

    oversampler->processSamplesDown (channels, numChannels, numSamples);

    if (options.outputMidi)
        oversampler->collectOutputMidi (outputMidi, start, numSamples, buffer.getNumSamples());

    if (oversampler->factor >= 2 && options.clip)
        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::clip (channels[channel], channels[channel], -0.999f, 0.999f, numSamples);

    finishPiece (channels, numChannels, numSamples, graphRendered && ! cutWhileRendering);
}

inline __attribute__ ((always_inline)) void QRVProcessorBase::finishPiece (float* const* channels,
                                                                           int numChannels,
                                                                           int numSamples,
                                                                           bool rendered) noexcept
{
    // The processed side: the host's channels, and for a missing one the spent input copy, so
    // that the fade still advances once per sample with fewer than two host channels.
    float* processed[2] { channels[0], channels[1] };

    for (int channel = numChannels; channel < 2; ++channel)
        processed[channel] = inputCopy->buffer.getWritePointer (channel);

    // The fade belongs to the processed signal: the bypass's delayed input never fades.
    if (rendered)
        fade->apply (processed[0], processed[1], numSamples);
    else
        for (auto* side : processed)
            juce::FloatVectorOperations::clear (side, numSamples);

    if (resumeRampRemaining > 0)
        rampFromStoppedOutput (processed, numSamples);

    if (numSamples > 0)
        for (int channel = 0; channel < 2; ++channel)
            lastProcessed[channel] = processed[channel][numSamples - 1];

    bypassCrossfade.blend (channels, numChannels, numSamples);
}

[[gnu::noinline, gnu::cold]] void QRVProcessorBase::rampFromStoppedOutput (float* const* processed,
                                                                           int numSamples) noexcept
{
    const auto length = bypassCrossfade.getCrossfadeLength();
    const auto ramped = juce::jmin (numSamples, resumeRampRemaining);

    for (int i = 0; i < ramped; ++i)
    {
        const auto share = (float) (resumeRampRemaining - i) / (float) length;

        for (int channel = 0; channel < 2; ++channel)
            processed[channel][i] += share * resumeRampFrom[channel];
    }

    resumeRampRemaining -= ramped;
}

void QRVProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    const auto& record = *presetManager->getLoadedPresetInfo();

    juce::ValueTree root { juce::Identifier (juce::String (JucePlugin_Name).removeCharacters (" ")) };

    root.appendChild (juce::ValueTree (QRVStateKeys::meta)
                          .setProperty (QRVStateKeys::uuid, record.uid, nullptr)
                          .setProperty (QRVStateKeys::productId, QRVServiceEndpoints::productIdentifier, nullptr)
                          .setProperty (QRVStateKeys::version, JucePlugin_VersionString, nullptr),
                      nullptr);

    juce::ValueTree appState { QRVStateKeys::appState };
    appState.appendChild (parameterManager->getState(), nullptr);
    appState.appendChild (getPresetStateSection (0), nullptr);
    appState.appendChild (audioGraphManager->getConnectionsState (GraphStateSectionNames[5]), nullptr);
    appState.appendChild (getPresetStateSection (1), nullptr);
    appState.appendChild (getPresetStateSection (2), nullptr);

    // Copies: the live trees must stay where they are, with their listeners.
    appState.appendChild (globalProperties->copyTree(), nullptr);
    root.appendChild (appState, nullptr);
    root.appendChild (sessionInfo->tree.createCopy(), nullptr);

    root.appendChild (juce::ValueTree (juce::Identifier (SessionPresetKeys::sessionPresetMeta))
                          .setProperty (juce::Identifier (SessionPresetKeys::presetFilePath),
                                        record.presetFile.getFullPathName(),
                                        nullptr)
                          .setProperty (juce::Identifier (SessionPresetKeys::presetFileName), record.name, nullptr)
                          .setProperty (juce::Identifier (SessionPresetKeys::presetFilePack), record.pack, nullptr)
                          .setProperty (juce::Identifier (SessionPresetKeys::presetFileUid), record.uid, nullptr),
                      nullptr);

    QRVStateBlob::write (root, destData);
}

juce::ValueTree QRVProcessorBase::getPresetStateSection (int type)
{
    if (type == 1 || type == 2)
        return juce::ValueTree { juce::Identifier (GraphStateSectionNames[type]) };

    juce::ValueTree section { juce::Identifier (GraphStateSectionNames[0]) };

    for (auto* node : audioGraphManager->getProcessorNodes())
    {
        node->prepareStateForSave();

        juce::ValueTree nodeState { juce::Identifier (getGraphNodeKindName ((juce::uint32) node->nodeId)) };
        nodeState.copyPropertiesAndChildrenFrom (node->stateTree, nullptr);

        // The graph writes a node's bypass state into its tree only once it sets it, which every
        // load does: saved from the first state on, the state a host reloads saves the same bytes.
        if (! nodeState.hasProperty (NodePropertyIds[0]))
            nodeState.setProperty (NodePropertyIds[0],
                                   audioGraphManager->isNodeBypassed ((juce::uint32) node->nodeId),
                                   nullptr);

        section.appendChild (nodeState, nullptr);
    }

    return section;
}

void QRVProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    const auto blob = QRVStateBlob::read (data, sizeInBytes);

    if (blob.element == nullptr)
    {
        getLogStream().setLevel (QRVLogLevel::warn).append ("Ignored the host state: the blob " + blob.problem);
        return;
    }

    auto state = juce::ValueTree::fromXml (*blob.element);

    // A state the loader refuses changes nothing at all, its locks included; the loader raises
    // the notice.
    if (! QRVPresetActions::isRefusedVersion (QRVPresetActions::getStateVersion (state)))
    {
        // The loader never reads the session's locks, so they leave the state and go to the
        // session as they are: with a million locks, every copy of them costs a noticeable time.
        if (auto saved = state.getChildWithName (ProgramKeys::SessionInfo); saved.isValid())
        {
            state.removeChild (saved, nullptr);
            sessionInfo->replaceContent (std::move (saved));
        }
        else
            getLogStream()
                .setLevel (QRVLogLevel::warn)
                .append ("The host state has no " + ProgramKeys::SessionInfo + ": the present locks stay");
    }

    const auto* presetMeta = blob.element->getChildByName (SessionPresetKeys::sessionPresetMeta);
    const auto attribute = [presetMeta] (const juce::String& key, const juce::String& fallback) {
        return presetMeta != nullptr ? presetMeta->getStringAttribute (key, fallback) : fallback;
    };

    const juce::String path = attribute (SessionPresetKeys::presetFilePath, {});
    auto name = attribute (SessionPresetKeys::presetFileName, "Default");
    const auto pack = attribute (SessionPresetKeys::presetFilePack, "User");
    const auto uid = attribute (SessionPresetKeys::presetFileUid, "NA");

    const auto presetFile = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    if (name.isEmpty() && presetFile.exists())
        name = presetFile.getFileNameWithoutExtension();

    presetManager->getPresetActions()->loadPresetFromValueTree (state, true, presetFile, name, uid, pack);

    // A host sizes its delay compensation at the activation that follows: the latency of the
    // restored factor is known now, not only once blocks have prepared for it.
    reportRestoredLatency();
}

//==============================================================================
void QRVProcessorBase::fadeInAndResume()
{
    // Only the last caller that holds the output suspended resumes it: another one may still be
    // changing what is rendered. The request goes up in the same step as the suspension ends, so
    // the first block that runs again fades in, and a fade-out that ends after this call
    // suspends nothing.
    fadeRequests.letGoAndRequestFadeIn();
}

void QRVProcessorBase::fadeOutAndSuspend()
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

void QRVProcessorBase::waitForFadeOutWhileBlocksCome (juce::uint32 number) const
{
    using Clock = std::chrono::steady_clock;

    const auto fadeLength = std::chrono::duration_cast<Clock::duration> (
        std::chrono::duration<double> ((double) fade->fadeSeconds));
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

void QRVProcessorBase::reportRestoredLatency()
{
    const auto stages = getOversamplingStages();
    storeAndTellLatency ((double) audioGraphManager->getLatencySamples() / (double) (1 << stages)
                             + QRVOversampler::getLatencyInHostSamples (stages),
                         false);
}

float QRVProcessorBase::getBpm() { return tempo.load (std::memory_order_relaxed); }
bool QRVProcessorBase::hasPlayheadJumped() { return playheadJumped.load (std::memory_order_relaxed); }
void QRVProcessorBase::setClipOversampledOutput (bool shouldClip)
{
    clipOversampledOutput.store (shouldClip, std::memory_order_relaxed);
}
void QRVProcessorBase::setMidiOutputEnabled (bool shouldOutputMidi)
{
    midiOutputEnabled.store (shouldOutputMidi, std::memory_order_relaxed);
}
