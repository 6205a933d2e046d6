#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <memory>

#include "QRVProcessorManagers.h"

/**
    The framework's processor: the processing members, the audio callbacks, the state blob and the
    processing and identity services of QRVProcessorInterface. Products derive from it and supply
    their editor.

    A product class must be the most-derived class (final) and must call startBackgroundWork() as
    the last statement of its constructor and stopBackgroundWork() first thing in its destructor:
    background jobs then only ever see a complete processor.
*/
class QRVProcessorBase : public QRVProcessorManagers
{
public:
    ~QRVProcessorBase() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    void fadeInAndResume() override;
    void fadeOutAndSuspend() override;
    float getBpm() override;
    bool hasPlayheadJumped() override;
    juce::String getInstanceId() override;
    juce::String getSessionId() override;
    bool isSessionOwner() override;

    /** Posts the session-start usage events when this instance owns the session. Called once, by
        startBackgroundWork(). */
    void startSession() override;

    void setClipOversampledOutput (bool shouldClip) override;
    void setMidiOutputEnabled (bool shouldOutputMidi) override;

protected:
    /** Builds the processing members, joins or starts the session and builds the processing graph. */
    QRVProcessorBase();

    /** Queues the health ping and starts the session. Call once, as the last statement of the
        most-derived constructor; later calls do nothing. */
    void startBackgroundWork();

    /** Stops every job. Call first thing in the most-derived destructor. */
    void stopBackgroundWork();

    //==============================================================================
    juce::WaitableEvent fadeDone { false };
    std::unique_ptr<QRVFunctionalFadeOut> fade;
    std::unique_ptr<QRVOversampler> oversampler;
    std::unique_ptr<QRVInputCopy> inputCopy;
    bool clipOversampledOutput = false;
    bool midiOutputEnabled = false;
    bool audioHasRun = false;
    float tempo = 120.0f;
    juce::int64 expectedPlayPosition = 0;
    bool playheadJumped = false;
    juce::String instanceId;
    bool sessionOwner = false;
    std::shared_ptr<juce::String> sessionId;

private:
    void joinSession();
    void takeSessionOwnershipIfUnowned();

    bool backgroundWorkStarted = false;
    bool backgroundWorkStopped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVProcessorBase)
};
