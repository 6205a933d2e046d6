/*
 * Builds a forced notice whose texts and identifier are fixed, with one button that leads to the
 * download page.
 */
#include "notices/QRVIssueNoDiskAccess.h"
#include "foundation/services/QRVDesktopShell.h"
#include "foundation/settings/QRVServiceEndpoints.h"

namespace QRVIssues
{
    NoDiskAccess::NoDiskAccess (QRVProcessorInterface* processorInterface) : IssueBase (processorInterface) {}

    std::vector<IssueBase::ButtonDescription> NoDiskAccess::getButtonDescriptions()
    {
        // The lambda captures nothing, so it does not depend on this notice staying alive. Opening
        // the page does not restore the folder, hence the false that keeps the notice.
        return { { "Download Installer", [] {
                      QRVDesktopShell::openUrl (juce::URL (QRVServiceEndpoints::getProductDownloadPageUrl()));
                      return false;
                  } } };
    }

    juce::String NoDiskAccess::getTitle() { return "Missing Support Directory"; }
    juce::String NoDiskAccess::getMessage() { return "The required support directory is unavailable."; }
    juce::String NoDiskAccess::getQuestion() { return "Please quit and re-install the plugin to resolve the issue."; }
    std::string NoDiskAccess::getIdentifier() { return "NO_DISK_ACCESS"; }
    bool NoDiskAccess::isForced() { return true; }
}
