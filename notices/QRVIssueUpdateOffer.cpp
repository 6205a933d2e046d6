/*
 * Gives the update offers their icon, Ignore button and visibility test. Visibility depends on the
 * stored settings, read afresh at each call, and not on the version member. Ignore changes those
 * settings and thereby hides the offer.
 */
#include "notices/QRVIssueUpdateOffer.h"
#include "notices/QRVNetworkMessageIds.h"
#include "notices/QRVVersionBookkeeping.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"

namespace QRVIssues
{
    UpdateOffer::UpdateOffer (QRVProcessorInterface* processorInterface,
                              juce::String offeredVersion,
                              bool isForcedUpdate)
        : IssueBase (processorInterface), version (std::move (offeredVersion)), forced (isForcedUpdate)
    {
    }

    IssueIcon UpdateOffer::getIcon() { return forced ? SmallWarningIcon : SmallBellIcon; }
    bool UpdateOffer::isForced() { return forced; }
    bool UpdateOffer::isUpdateIssue() { return true; }

    bool UpdateOffer::shouldShow()
    {
        // With 1.3.0 ignored and 1.4.0 known the offer shows; ignoring 1.4.0 makes both equal and
        // hides it until a newer version becomes known.
        return isVersionOlder (getLastIgnoredVersion (processor), getLastKnownVersion (processor), false);
    }

    std::vector<IssueBase::ButtonDescription> UpdateOffer::offerButtons (ButtonDescription action)
    {
        if (forced)
            return { action };

        ButtonDescription ignore { "Ignore", [this] {
                                      // The setting is stored before the message goes out, so a
                                      // receiver that calls shouldShow() already gets false.
                                      ignoreLastKnownVersion (processor);
                                      QRVMessageManagerInterface::postTo (
                                          processor,
                                          QRVNetworkMessageIds::hideActionableIssuePopup);
                                      return false;
                                  } };

        return { ignore, action };
    }

    juce::String UpdateOffer::versionIsReadyText (const char* ending) const
    {
        const juce::String productName (JucePlugin_Name);

        if (productName == "Lumeria")
            return productName + " v" + version + ending;

        return "Version " + version + ending;
    }
}
