/*
 * Opens links and reveals files through replaceable handlers, with JUCE's own calls as the
 * fallback. ScopedHandlers swaps entries in one shared static set and puts back the set it found,
 * so nested scopes must end in reverse order.
 */
#include "foundation/services/QRVDesktopShell.h"

namespace
{
    QRVDesktopShell::Handlers& installedHandlers()
    {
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

    ScopedHandlers::ScopedHandlers (Handlers replacements) : replaced (installedHandlers())
    {
        auto& installed = installedHandlers();

        // An empty replacement leaves the handler of an outer scope in force.
        if (replacements.openUrl)
            installed.openUrl = std::move (replacements.openUrl);

        if (replacements.revealFile)
            installed.revealFile = std::move (replacements.revealFile);
    }

    ScopedHandlers::~ScopedHandlers() { installedHandlers() = std::move (replaced); }
}
