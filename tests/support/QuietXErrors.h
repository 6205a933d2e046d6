#pragma once

/**
    JUCE installs its forgiving X error handler only in stand-alone applications; in a test
    executable Xlib's default handler ends the process on the first error. On a bare Xvfb (no
    window manager) JUCE's window set-up names atoms that nobody has created, which the server
    answers with BadAtom. Tests that put components on the desktop call this first; on other
    systems it does nothing.
*/
namespace QuietXErrors
{
    /** Replaces Xlib's default error handler by one that ignores errors. Safe to call repeatedly. */
    void install();
}
