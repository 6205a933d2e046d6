#pragma once

#include <juce_core/juce_core.h>
#include <functional>

/**
    The framework's one way out to the desktop: web pages open in the default browser and files are
    shown in the system's file browser, both through JUCE. Every button, menu item and message that
    leaves for the browser or the file manager, in any room, goes through here and nowhere else, so
    that a test can put handlers in place of the desktop and see each call without a browser or
    file manager opening.

    Threads: message thread only.
*/
namespace QRVDesktopShell
{
    /** Stand-ins for the two desktop calls. */
    struct Handlers
    {
        std::function<void (const juce::URL&)> openUrl;
        std::function<void (const juce::File&)> revealFile;
    };

    /** Opens the address in the default browser. */
    void openUrl (const juce::URL& url);

    /** Shows the file (selected in its folder) in the system's file browser. */
    void revealFile (const juce::File& file);

    /**
        Puts handlers in place of the desktop calls for its lifetime, and the ones it replaced back
        when it ends. A member left empty keeps what was in place before it (the desktop when
        nothing was). Replacements nest: each must end before the one it replaced. For tests.
    */
    class ScopedHandlers
    {
    public:
        explicit ScopedHandlers (Handlers replacements);
        ~ScopedHandlers();

    private:
        Handlers replaced;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopedHandlers)
    };
}
