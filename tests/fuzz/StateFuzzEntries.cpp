#include "tests/fuzz/StateFuzzEntries.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "constants/ProductParameterIds.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "foundation/interfaces/QRVPresetManagerInterface.h"
#include "processor/presets/QRVPresetTagIndex.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/session/QRVSessionInfo.h"
#include "foundation/state/QRVSafeXml.h"
#include "processor/presets/QRVPresetActions.h"

namespace
{
    /** One processor for the whole run, with one parameter and one node property locked, so editor
        loads go through the lock rule. */
    struct FuzzedProcessor
    {
        FuzzedProcessor()
        {
            if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
                juceInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

            processor.reset (createPluginFilter());
            services = dynamic_cast<QRVProcessorInterface*> (processor.get());
            services->getSessionInfo()->setParameterLocked (ProductParameterIds[2], true);
            services->getSessionInfo()->setNodePropertyLocked (3, "SubPresetName", true);

            // A first load completes a fresh processor's state (the node's bypass flag is written
            // by it), so the state is only stable from one load on; settle it before any input.
            juce::MemoryBlock fresh;
            processor->getStateInformation (fresh);
            processor->setStateInformation (fresh.getData(), (int) fresh.getSize());
        }

        /** Saves, restores what was saved and saves again: both saves must be equal. Then drops
            the notices the input raised, so they do not pile up over a run. */
        juce::String checkSavedStateIsStable()
        {
            juce::MemoryBlock first, second;
            processor->getStateInformation (first);
            processor->setStateInformation (first.getData(), (int) first.getSize());
            processor->getStateInformation (second);

            auto* notices = services->getActionableIssueManager();

            for (const auto& issue : notices->getIssues())
                notices->removeIssue (issue);

            if (first != second)
                return "the saved state changed when it was restored and saved again:\n" + first.toString() + "\n"
                       + second.toString();

            return {};
        }

        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInitialiser;
        std::unique_ptr<juce::AudioProcessor> processor;
        QRVProcessorInterface* services = nullptr;
    };

    // A plain pointer on purpose: a fuzzer ends with exit(), after JUCE's own statics may already
    // be gone, so the processor and the JUCE it started are left to the process's end unless
    // releaseProcessor() is called.
    FuzzedProcessor* instance = nullptr;

    FuzzedProcessor& getProcessor()
    {
        if (instance == nullptr)
            instance = new FuzzedProcessor();

        return *instance;
    }
}

juce::String StateFuzzEntries::restoreHostState (const void* data, size_t numBytes)
{
    auto& fuzzed = getProcessor();
    fuzzed.processor->setStateInformation (data, (int) juce::jmin (numBytes, (size_t) std::numeric_limits<int>::max()));
    return fuzzed.checkSavedStateIsStable();
}

juce::String StateFuzzEntries::loadPresetText (const void* data, size_t numBytes)
{
    auto& fuzzed = getProcessor();
    const auto parsed = QRVSafeXml::parseBytes (data, numBytes);

    if (parsed.element != nullptr)
    {
        auto* presets = fuzzed.services->getPresetManager();
        const juce::File file ("/Presets/Fuzz/Input.xml");
        QRVPresetTagIndex::readTags (parsed.element.get(), file, *presets->getPresetFavourites());

        auto state = juce::ValueTree::fromXml (*parsed.element);
        presets->getPresetActions()->loadPresetFromValueTree (state, false, file, "Input", "uid", "Fuzz");
    }

    return fuzzed.checkSavedStateIsStable();
}

void StateFuzzEntries::releaseProcessor() { delete std::exchange (instance, nullptr); }
