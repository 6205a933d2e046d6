#pragma once

#include <juce_core/juce_core.h>
#include <functional>

/**
    The editor's way out to the desktop: web pages open in the default browser and files are shown
    in the system's file browser, both through JUCE. Tests install handlers in their place, so that
    clicking the logo or choosing "Support" or "View Logs" is seen without a browser or file manager
    opening.

    Threads: message thread only.
*/
namespace QRVDesktopShell
{
    /** Replacements for the two desktop calls; an empty function keeps the real one. */
    struct Handlers
    {
        std::function<void (const juce::URL&)> openUrl;
        std::function<void (const juce::File&)> revealFile;
    };

    /** Opens the address in the default browser. */
    void openUrl (const juce::URL& url);

    /** Shows the file (selected in its folder) in the system's file browser. */
    void revealFile (const juce::File& file);

    /** Installs replacement handlers (an empty set restores the desktop). For tests. */
    void setHandlers (Handlers handlers);
}
