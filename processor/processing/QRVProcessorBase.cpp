#include "processor/processing/QRVProcessorBase.h"

#include "graph/QRVAudioGraphManager.h"
#include "foundation/interfaces/QRVRequestManagerInterface.h"
#include "foundation/logging/QRVLogStream.h"
#include "parameters/QRVParameterManager.h"
#include "processor/presets/QRVPresetManager.h"
#include "processor/processing/QRVInputCopy.h"
#include "processor/processing/QRVOutputLife.h"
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

    outputLife = std::make_unique<QRVOutputLife>();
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

    outputLife.reset();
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
    // A host that bypasses from the first block on hears the input from its first sample.
    firstBlockSincePrepare = true;

    // A prepare after blocks resumes the stream the host stopped, unless it is for an offline
    // render, which starts a file of its own: the output's life decides, and starts a stream
    // that does not resume from nothing.
    const auto resumesAStream = outputLife->beginPrepare (isNonRealtime());
    const auto previousRate = preparedSampleRate;

    // NaN fails both comparisons.
    if (! (sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate))
    {
        preparedSampleRate = 0.0;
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

    outputMidi.ensureSize (512);
    outputMidi.clear();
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

    // The processed side ramps down from its last sample over one crossfade of the bypass.
    outputLife->prepare (sampleRate, preparedBlockSize, bypassCrossfade.getCrossfadeLength());
    storeAndTellLatency (latencyInHostSamples(), false);
    inputCopy->prepare (preparedBlockSize);

    // What the host heard last goes down to silence, and the restarted filters settle before
    // the processed side fades in.
    if (resumesAStream)
        outputLife->restartFromSilence();

    // The first block settles on the host's switch unless it continues the stream as it was.
    settlesOnFirstBlock = ! keepsDelayedInput;
}

void QRVProcessorBase::prepareDryPathOnly (int maximumBlockSize)
{
    // Nothing renders, so nothing is late: a bypassed block is the input as it is.
    largestBlockSize = juce::jmax (largestBlockSize, maximumBlockSize, 1);
    preparedBlockSize = largestBlockSize;
    inputCopy->prepare (preparedBlockSize);
    // Room for no delay leaves the delay at 0.
    bypassCrossfade.prepare (initialSampleRate, preparedBlockSize, 0);
    outputLife->prepareNothingToRender (bypassCrossfade.getCrossfadeLength());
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
    outputLife->noteBlocksStopped();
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
    outputLife->noteBlocksStopped();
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
    // would jump. The output's life fades it out first while it can be heard, and keeps it
    // silent after the change while they settle.
    if (! outputLife->readyForNewSettings())
        return false;

    if (! (offlineBudget != nullptr ? prepareAgainInPlaceOffline (newOversampling, *offlineBudget)
                                     : prepareAgainInPlace (newOversampling)))
        return false;

    outputLife->settingsChanged();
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
    QRVOfflineWaitBudget budget (offlineWaitMs, &outputLife->getHostStops());
    renderBlockWith (buffer, midi, hostBypassed, &budget);
}

QRV_HOT_PATH void QRVProcessorBase::renderBlockWith (juce::AudioBuffer<float>& buffer,
                                                     juce::MidiBuffer& midi,
                                                     bool hostBypassed,
                                                     QRVOfflineWaitBudget* offlineBudget)
{
    const auto numSamples = buffer.getNumSamples();

    outputLife->beginBlock (numSamples);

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

    outputLife->takeRequests();

    if (outputLife->isSuspended())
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
        outputLife->noteNothingToRender();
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
        if (outputLife->isSuspended())
            renderPieceDry (buffer, start, length);
        else
            processChunk (buffer, midi, start, length, start + length >= numSamples, options, offlineBudget);
    }

    if (options.outputMidi)
        midi.swapWith (outputMidi);

    outputLife->endRenderedBlock();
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
            return ! outputLife->isHeldSuspended() && ! audioGraphManager->isRebuildPending()
                   && ! audioGraphManager->areRebuildsSuspended();
        },
        // A rebuild runs once the holder has finished the change it asks for; one that ran is
        // looked at again at once, anything else after a poll.
        [this] {
            return ! outputLife->isHeldSuspended() && audioGraphManager->isRebuildPending()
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
    outputLife->takePendingCut();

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
    // sample heard down to silence instead. A piece the graph left cleared, because another
    // thread held it for a rebuild (the one a restore asks of the message thread may come well
    // after the fade-in), heard at full level would be a hole, and the filters come back from it
    // ringing: the output goes down from its last sample and fades in once they have settled,
    // as after a resumed stream.
    const auto heard = outputLife->keepsRenderedPiece (graphRendered);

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

    finishPiece (channels, numChannels, numSamples, heard);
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

    outputLife->applyToPiece (processed, numSamples, rendered);
    bypassCrossfade.blend (channels, numChannels, numSamples);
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
    outputLife->fadeInAndResume();
}

void QRVProcessorBase::fadeOutAndSuspend() { outputLife->fadeOutAndSuspend(); }

bool QRVProcessorBase::isOutputSuspended() const noexcept { return outputLife->isSuspended(); }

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
