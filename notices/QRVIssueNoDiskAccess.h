#pragma once

#include "notices/QRVIssueBase.h"

namespace QRVIssues
{
    /**
        The forced notice for an unusable product data folder. Only one can ever be queued, and
        while one is queued it takes the current place whenever another notice would.
    */
    class NoDiskAccess : public IssueBase
    {
    public:
        explicit NoDiskAccess (QRVProcessorInterface* processorInterface);

        /** "Download Installer": opens the product download page in the default browser and
            answers false, so the notice stays. */
        std::vector<ButtonDescription> getButtonDescriptions() override;
        juce::String getTitle() override;
        juce::String getMessage() override;
        juce::String getQuestion() override;
        std::string getIdentifier() override;
        bool isForced() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoDiskAccess)
    };
}
