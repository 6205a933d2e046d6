#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

#include "processor/processing/QRVManagers.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "processor/processing/QRVProcessorOverrides.h"

/**
    Builds, owns and hands out the framework's managers.

    The constructor builds them in a fixed order, because later managers already use earlier ones
    through the interface; the destructor stops every job and then destroys them in the reverse of
    their declaration order. The getters read pointers that are set only during construction: they
    never fail or allocate and may be called from any thread while the processor is live.
*/
class QRVProcessorManagers : public QRVProcessorOverrides,
                             public QRVProcessorInterface
{
public:
    ~QRVProcessorManagers() override;

    juce::AudioProcessor* getAudioProcessor() override;
    QRVGlobalProperties* getGlobalProperties() override;
    QRVActionableIssueManagerInterface* getActionableIssueManager() override;
    QRVAudioGraphManagerInterface* getAudioGraphManager() override;
    QRVGlobalInfoInterface* getGlobalInfo() override;
    QRVMessageManagerInterface* getMessageManager() override;
    QRVModulationManager* getModulationManager() override;
    QRVParameterManagerInterface* getParameterManager() override;
    QRVPresetManagerInterface* getPresetManager() override;
    QRVRequestManagerInterface* getRequestManager() override;
    QRVSessionInfo* getSessionInfo() override;
    QRVThemeManagerInterface* getThemeManager() override;
    QRVThreadPoolManagerInterface* getThreadPoolManager() override;
    juce::AudioFormatManager* getAudioFormatManager() override;
    QRVLogger* getLogger() override;

    /** A stream bound to the logger. Builds the logger first when there is none yet, except while
        the processor is being destroyed: then the stream is bound to whatever logger is left. */
    QRVLogStream getLogStream() override;

protected:
    /** Builds every manager in order (one stereo "Input" and one stereo "Output" bus first). */
    QRVProcessorManagers();

    /** Reports a finished construction or destruction step to the lifecycle observer. */
    void stepDone (const char* step) const;

    /** Hands the health-ping request to the request manager. Starts background work, so it is
        called only once the whole processor has been built. */
    void queueHealthPing();

    /** Stops every job of every pool (QRVThreadPoolManager::shutDown): closes the jobs' way back to
        this processor and waits only for the running jobs that cannot be abandoned. */
    void stopAllJobs();

    // Declaration order fixes the order of destruction (the reverse of this one); the
    // construction order is the one in the constructor.

    std::unique_ptr<QRVGlobalInfo> globalInfo;
    std::unique_ptr<QRVMessageManager> messageManager;
    std::unique_ptr<QRVGlobalProperties> globalProperties;
    std::unique_ptr<QRVLogger> logger;
    std::unique_ptr<QRVPresetManager> presetManager;
    std::unique_ptr<QRVAudioGraphManager> audioGraphManager;
    std::unique_ptr<QRVActionableIssueManager> actionableIssueManager;
    std::unique_ptr<QRVParameterManager> parameterManager;
    std::unique_ptr<QRVModulationManager> modulationManager;
    std::unique_ptr<QRVSessionInfo> sessionInfo;
    std::unique_ptr<QRVRequestManager> requestManager;
    std::unique_ptr<QRVGlobalThemeManager> themeManager;
    std::unique_ptr<QRVThreadPoolManager> threadPoolManager;
    std::unique_ptr<juce::AudioFormatManager> audioFormatManager;

private:
    static BusesProperties makeDefaultBuses();
    void createParameters();

    template <typename Manager>
    void destroy (std::unique_ptr<Manager>& manager, const char* step)
    {
        manager.reset();
        stepDone (step);
    }

    std::atomic<bool> beingDestroyed { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVProcessorManagers)
};
