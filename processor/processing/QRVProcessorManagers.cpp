#include "processor/processing/QRVProcessorManagers.h"

#include "foundation/logging/QRVFolderAccess.h"
#include "foundation/settings/QRVGlobalInfo.h"
#include "processor/processing/QRVGlobalThemeManager.h"
#include "foundation/logging/QRVLogStream.h"
#include "foundation/logging/QRVLogger.h"
#include "foundation/services/QRVMessageManager.h"
#include "processor/modulation/QRVModulationManager.h"
#include "foundation/platform/QRVProductFolders.h"
#include "foundation/services/QRVThreadPoolManager.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "processor/processing/QRVInputCopy.h"
#include "processor/processing/QRVOversampler.h"
#include "parameters/QRVParameter.h"
#include "parameters/QRVParameterManager.h"
#include "processor/presets/QRVPresetManager.h"
#include "foundation/formats/QRVProductAudioFormats.h"
#include "foundation/session/QRVSessionInfo.h"
#include "graph/QRVNodeParameterDefinitions.h"
#include "graph/QRVProcessorNodeBase.h"
#include "dsp/QRVFunctionalFadeOut.h"
#include "graph/QRVAudioGraphManager.h"
#include "graph/QRVGraphParameterNodeLookup.h"
#include "notices/QRVActionableIssueManager.h"
#include "notices/QRVIssueNoDiskAccess.h"
#include "network/QRVPingTestRequest.h"
#include "network/QRVRequestManager.h"

#include "processor/processing/QRVLifecycleObserver.h"
#include "constants/ProductParameterIds.h"

juce::AudioProcessor::BusesProperties QRVProcessorManagers::makeDefaultBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

QRVProcessorManagers::QRVProcessorManagers() : QRVProcessorOverrides (makeDefaultBuses())
{
    // The folder test only decides whether the user is told about an unusable data folder at the
    // end; everything is built either way.
    const bool productFolderUsable = checkFolderAccess (getProductFolder());
    stepDone ("check product folder");

    globalProperties = std::make_unique<QRVGlobalProperties> (this);
    stepDone ("create QRVGlobalProperties");

    // The managers store their settings defaults while they are built; a settings file of any
    // size is then written once, at the end.
    globalInfo = std::make_unique<QRVGlobalInfo> (this, QRVGlobalInfo::Writes::heldByOwner);
    stepDone ("create QRVGlobalInfo");

    sessionInfo = std::make_unique<QRVSessionInfo> (this);
    stepDone ("create QRVSessionInfo");

    actionableIssueManager = std::make_unique<QRVActionableIssueManager> (this);
    stepDone ("create QRVActionableIssueManager");

    // Something built earlier may already have asked for a log stream, which made the logger.
    if (logger == nullptr)
        logger = std::make_unique<QRVLogger> (this);

    stepDone ("create QRVLogger");

    threadPoolManager = std::make_unique<QRVThreadPoolManager> (this);
    stepDone ("create QRVThreadPoolManager");

    messageManager = std::make_unique<QRVMessageManager> (this);
    stepDone ("create QRVMessageManager");

    requestManager = std::make_unique<QRVRequestManager> (this);
    stepDone ("create QRVRequestManager");

    audioGraphManager = std::make_unique<QRVAudioGraphManager> (this);
    stepDone ("create QRVAudioGraphManager");

    parameterManager =
        std::make_unique<QRVParameterManager> (this, std::make_unique<QRVGraphParameterNodeLookup> (this));
    createParameters();
    stepDone ("create QRVParameterManager");

    presetManager = std::make_unique<QRVPresetManager> (this);
    stepDone ("create QRVPresetManager");

    modulationManager = std::make_unique<QRVModulationManager> (this);
    stepDone ("create QRVModulationManager");

    themeManager = std::make_unique<QRVGlobalThemeManager> (this);
    stepDone ("create QRVGlobalThemeManager");

    audioFormatManager = std::make_unique<juce::AudioFormatManager>();
    registerProductAudioFormats (*audioFormatManager);
    stepDone ("create AudioFormatManager");

    globalInfo->releaseWrites();

    // The health ping is queued by the finished processor, not here: a pool thread must never
    // reach a processor that is still being built.
    if (! productFolderUsable)
    {
        actionableIssueManager->addIssue (std::make_shared<QRVIssues::NoDiskAccess> (this), true, true);
        stepDone ("add NoDiskAccess");
    }
}

QRVProcessorManagers::~QRVProcessorManagers()
{
    beingDestroyed = true;

    // Normally already done by the most-derived destructor; repeating it costs nothing and keeps
    // this class safe on its own.
    stopAllJobs();

    destroy (audioFormatManager, "destroy AudioFormatManager");
    destroy (threadPoolManager, "destroy QRVThreadPoolManager");
    destroy (themeManager, "destroy QRVGlobalThemeManager");
    destroy (requestManager, "destroy QRVRequestManager");
    destroy (sessionInfo, "destroy QRVSessionInfo");
    destroy (modulationManager, "destroy QRVModulationManager");
    destroy (parameterManager, "destroy QRVParameterManager");
    destroy (actionableIssueManager, "destroy QRVActionableIssueManager");
    destroy (audioGraphManager, "destroy QRVAudioGraphManager");
    destroy (presetManager, "destroy QRVPresetManager");
    destroy (logger, "destroy QRVLogger");
    destroy (globalProperties, "destroy QRVGlobalProperties");
    destroy (messageManager, "destroy QRVMessageManager");
    destroy (globalInfo, "destroy QRVGlobalInfo");
}

void QRVProcessorManagers::createParameters()
{
    for (int i = 0; i < ProductParameterIds.size(); ++i)
    {
        auto* parameter = new QRVParameter (this, makeNodeParameterDefinition (i), i);
        addParameter (parameter);

        parameterManager->parameters[(size_t) i] = parameter;
        parameterManager->parametersById[ProductParameterIds[i]] = parameter;
    }
}

void QRVProcessorManagers::stepDone (const char* step) const { QRVLifecycleObserver::notifyStepDone (this, step); }

void QRVProcessorManagers::queueHealthPing()
{
    requestManager->addRequest (std::make_shared<QRVPingTestRequest> (this));
    stepDone ("queue QRVPingTestRequest");
}

void QRVProcessorManagers::stopAllJobs()
{
    // Requests still waiting on the network are left to end on their own threads; from here on
    // none of them reaches this processor.
    if (threadPoolManager != nullptr)
        threadPoolManager->shutDown();

    stepDone ("stop all jobs");
}

juce::AudioProcessor* QRVProcessorManagers::getAudioProcessor() { return this; }
QRVGlobalProperties* QRVProcessorManagers::getGlobalProperties() { return globalProperties.get(); }
QRVActionableIssueManagerInterface* QRVProcessorManagers::getActionableIssueManager()
{
    return actionableIssueManager.get();
}
QRVAudioGraphManagerInterface* QRVProcessorManagers::getAudioGraphManager() { return audioGraphManager.get(); }
QRVGlobalInfoInterface* QRVProcessorManagers::getGlobalInfo() { return globalInfo.get(); }
QRVMessageManagerInterface* QRVProcessorManagers::getMessageManager() { return messageManager.get(); }
QRVModulationManager* QRVProcessorManagers::getModulationManager() { return modulationManager.get(); }
QRVParameterManagerInterface* QRVProcessorManagers::getParameterManager() { return parameterManager.get(); }
QRVPresetManagerInterface* QRVProcessorManagers::getPresetManager() { return presetManager.get(); }
QRVRequestManagerInterface* QRVProcessorManagers::getRequestManager() { return requestManager.get(); }
QRVSessionInfo* QRVProcessorManagers::getSessionInfo() { return sessionInfo.get(); }
QRVThemeManagerInterface* QRVProcessorManagers::getThemeManager() { return themeManager.get(); }
QRVThreadPoolManagerInterface* QRVProcessorManagers::getThreadPoolManager() { return threadPoolManager.get(); }
juce::AudioFormatManager* QRVProcessorManagers::getAudioFormatManager() { return audioFormatManager.get(); }
QRVLogger* QRVProcessorManagers::getLogger() { return logger.get(); }

QRVLogStream QRVProcessorManagers::getLogStream()
{
    // A logger made during destruction would write a new log banner and outlive the managers
    // it reads from.
    if (logger == nullptr && ! beingDestroyed)
        logger = std::make_unique<QRVLogger> (this);

    return QRVLogStream (logger.get());
}
