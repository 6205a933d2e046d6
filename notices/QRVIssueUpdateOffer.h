#pragma once

#include "notices/QRVIssueBase.h"

namespace QRVIssues
{
    /**
        What the two offers of a new version share (DownloadNewVersion, InstallNewVersion): the
        offered version, whether it is forced (this build is older than the last forced version),
        the icon that follows from that, and the "Ignore" button. An offer is shown only while the
        version the user last ignored is older than the last version the service reported.
    */
    class UpdateOffer : public IssueBase
    {
    public:
        UpdateOffer (QRVProcessorInterface* processorInterface, juce::String offeredVersion, bool isForcedUpdate);

        /** SmallWarningIcon when forced, SmallBellIcon otherwise. */
        IssueIcon getIcon() override;
        bool isForced() override;

        /** LAST_IGNORED_VERSION is older than LAST_KNOWN_VERSION (both whole three-part versions). */
        bool shouldShow() override;
        bool isUpdateIssue() override;

        const juce::String& getVersion() const noexcept { return version; }

    protected:
        /** The offer's buttons: the action alone when forced, otherwise "Ignore" and then the
            action. "Ignore": LAST_IGNORED_VERSION becomes LAST_KNOWN_VERSION,
            HIDE_ACTIONABLE_ISSUE_POPUP is posted; answers false (the offer stays queued, no longer
            shown). */
        std::vector<ButtonDescription> offerButtons (ButtonDescription action);

        /** "Version <version>" + ending, or "<product> v<version>" + ending for Lumeria. */
        juce::String versionIsReadyText (const char* ending) const;

        const juce::String version;
        const bool forced;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateOffer)
    };
}
