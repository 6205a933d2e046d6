#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
    class AudioFormatManager;
    class AudioProcessor;
}

class QRVGlobalProperties;
class QRVActionableIssueManagerInterface;
class QRVAudioGraphManagerInterface;
class QRVGlobalInfoInterface;
class QRVMessageManagerInterface;
class QRVModulationManager;
class QRVParameterManagerInterface;
class QRVPresetManagerInterface;
class QRVRequestManagerInterface;
class QRVSessionInfo;
class QRVThemeManagerInterface;
class QRVThreadPoolManagerInterface;
class QRVLogger;
class QRVLogStream;

/**
    The processor's services, handed to every framework object that needs one (managers, graph
    nodes, requests, notices, jobs, views) through QRVProcessorAccess.

    The getters return pointers stored at construction: they never fail or allocate and may be
    called from any thread once the processor is live. The order of the operations is the order of
    their virtual slots and must not change.
*/
class QRVProcessorInterface
{
public:
    virtual ~QRVProcessorInterface() = default;

    virtual juce::AudioProcessor* getAudioProcessor() = 0;
    virtual QRVGlobalProperties* getGlobalProperties() = 0;
    virtual QRVActionableIssueManagerInterface* getActionableIssueManager() = 0;
    virtual QRVAudioGraphManagerInterface* getAudioGraphManager() = 0;
    virtual QRVGlobalInfoInterface* getGlobalInfo() = 0;
    virtual QRVMessageManagerInterface* getMessageManager() = 0;
    virtual QRVModulationManager* getModulationManager() = 0;
    virtual QRVParameterManagerInterface* getParameterManager() = 0;
    virtual QRVPresetManagerInterface* getPresetManager() = 0;
    virtual QRVRequestManagerInterface* getRequestManager() = 0;
    virtual QRVSessionInfo* getSessionInfo() = 0;
    virtual QRVThemeManagerInterface* getThemeManager() = 0;
    virtual QRVThreadPoolManagerInterface* getThreadPoolManager() = 0;
    virtual juce::AudioFormatManager* getAudioFormatManager() = 0;
    virtual QRVLogger* getLogger() = 0;

    /** A fresh, empty line collector bound to the logger. */
    virtual QRVLogStream getLogStream() = 0;

    virtual void fadeInAndResume() = 0;
    virtual void fadeOutAndSuspend() = 0;
    virtual float getBpm() = 0;
    virtual bool hasPlayheadJumped() = 0;
    virtual juce::String getInstanceId() = 0;
    virtual juce::String getSessionId() = 0;
    virtual bool isSessionOwner() = 0;
    virtual void startSession() = 0;
    virtual void setClipOversampledOutput (bool shouldClip) = 0;
    virtual void setMidiOutputEnabled (bool shouldOutputMidi) = 0;
};
