/*
 * Answers the processor interface with fixed values, apart from the few services a test plugs in
 * through public pointers. The getters read those pointers at each call, so a test can set or swap
 * them after construction. The audio processor is made in the constructor and lives as long as the
 * fake.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include "foundation/logging/QRVLogStream.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

/**
    A processor interface for tests of framework objects without the processor. It owns nothing:
    a test builds the real objects it needs and plugs them in; every other service is null.
    getAudioProcessor() returns a minimal processor created as the given wrapper type.
*/
class FakeProcessorInterface : public QRVProcessorInterface
{
public:
    explicit FakeProcessorInterface (
        juce::AudioProcessor::WrapperType wrapperType = juce::AudioProcessor::wrapperType_Undefined);
    ~FakeProcessorInterface() override;

    /* Plain pointers that are never deleted here: the test keeps the objects alive for as long as
       anything may ask this fake for them. */
    QRVGlobalInfoInterface* globalInfo = nullptr;
    QRVMessageManagerInterface* messageManager = nullptr;
    QRVThreadPoolManagerInterface* threadPoolManager = nullptr;
    QRVLogger* logger = nullptr;

    juce::AudioProcessor* getAudioProcessor() override;
    QRVGlobalProperties* getGlobalProperties() override { return nullptr; }
    QRVActionableIssueManagerInterface* getActionableIssueManager() override { return nullptr; }
    QRVAudioGraphManagerInterface* getAudioGraphManager() override { return nullptr; }
    QRVGlobalInfoInterface* getGlobalInfo() override { return globalInfo; }
    QRVMessageManagerInterface* getMessageManager() override { return messageManager; }
    QRVModulationManager* getModulationManager() override { return nullptr; }
    QRVParameterManagerInterface* getParameterManager() override { return nullptr; }
    QRVPresetManagerInterface* getPresetManager() override { return nullptr; }
    QRVRequestManagerInterface* getRequestManager() override { return nullptr; }
    QRVSessionInfo* getSessionInfo() override { return nullptr; }
    QRVThemeManagerInterface* getThemeManager() override { return nullptr; }
    QRVThreadPoolManagerInterface* getThreadPoolManager() override { return threadPoolManager; }
    juce::AudioFormatManager* getAudioFormatManager() override { return nullptr; }
    QRVLogger* getLogger() override { return logger; }
    /* Makes a new stream on each call around the current logger, which is null until a test sets
       one. */
    QRVLogStream getLogStream() override { return QRVLogStream (logger); }

    /* The fades do nothing, so code under test sees no change of state after calling them. */
    void fadeInAndResume() override {}
    void fadeOutAndSuspend() override {}
    /* A constant tempo, at which a beat lasts 60 / 120 = 0.5 seconds. */
    float getBpm() override { return 120.0f; }
    bool hasPlayheadJumped() override { return false; }
    /* The instance and session ids differ from each other but are the same for each fake, so two
       fakes in one test cannot be told apart by them. */
    juce::String getInstanceId() override { return "00000000-0000-0000-0000-000000000001"; }
    juce::String getSessionId() override { return "00000000-0000-0000-0000-000000000002"; }
    bool isSessionOwner() override { return true; }
    void startSession() override {}
    void setClipOversampledOutput (bool) override {}
    void setMidiOutputEnabled (bool) override {}

private:
    /* The one object owned here; getAudioProcessor() lends it out, so its pointer ends with this
       fake. */
    std::unique_ptr<juce::AudioProcessor> audioProcessor;

    JUCE_DECLARE_NON_COPYABLE (FakeProcessorInterface)
};
