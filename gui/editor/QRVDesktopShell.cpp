/*
 * Passes a desktop request to the installed handler or, without one, to JUCE; all functions share
 * one process-wide set.
 */
#include "gui/editor/QRVDesktopShell.h"

namespace
{
    QRVDesktopShell::Handlers& installedHandlers()
    {
        // Built empty on first use, so it is ready whatever the order of static initialisation.
        static QRVDesktopShell::Handlers handlers;
        return handlers;
    }
}

namespace QRVDesktopShell
{
    void openUrl (const juce::URL& url)
    {
        if (auto& handler = installedHandlers().openUrl)
            handler (url);
        else
            url.launchInDefaultBrowser();
    }

    void revealFile (const juce::File& file)
    {
        if (auto& handler = installedHandlers().revealFile)
            handler (file);
        else
            file.revealToUser();
    }

    void setHandlers (Handlers handlers) { installedHandlers() = std::move (handlers); }
}
