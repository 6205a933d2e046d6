#pragma once

#include "notices/QRVIssueBase.h"

namespace QRVIssues
{
    /**
        A file or folder the product must write to but may not. A path where nothing exists is
        replaced once by its parent folder; the notice then names a "Folder" when that path is an
        existing folder and a "File" otherwise.
    */
    class DiskPermissionsFailed : public IssueBase
    {
    public:
        DiskPermissionsFailed (QRVProcessorInterface* processorInterface, juce::File path);

        /** "Dismiss" (does nothing), then "Open " + the kind (reveals the path in the system's file
            browser); both answer true. */
        std::vector<ButtonDescription> getButtonDescriptions() override;
        juce::String getTitle() override;
        juce::String getMessage() override;

        const juce::File& getPath() const noexcept { return path; }
        const juce::String& getKindText() const noexcept { return kindText; }

    private:
        static juce::File settlePath (juce::File given);

        const juce::File path;
        const juce::String kindText;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiskPermissionsFailed)
    };
}
