/*
 * Nests two sets of shell handlers and checks which one receives each call, during the inner one's
 * life and after it.
 */
#include <gtest/gtest.h>

#include "foundation/services/QRVDesktopShell.h"
#include "tests/support/RecordingDesktopShell.h"

TEST (DesktopShell, AReplacementTakesTheCallsItFillsAndHandsBackWhatItReplacedWhenItEnds)
{
    const juce::File log ("/tmp/some/Log.txt");
    RecordingDesktopShell outer;
    juce::StringArray innerUrls;

    {
        // Only the URL handler is filled; the empty second member lets revealFile through to the
        // outer recorder.
        QRVDesktopShell::ScopedHandlers inner (
            { [&] (const juce::URL& url) { innerUrls.add (url.toString (true)); }, {} });
        QRVDesktopShell::openUrl (juce::URL ("https://example.com/inner"));
        QRVDesktopShell::revealFile (log);
    }

    // The inner handlers ended with the scope, so this URL reaches the outer recorder.
    QRVDesktopShell::openUrl (juce::URL ("https://example.com/outer"));

    EXPECT_EQ (innerUrls, juce::StringArray ("https://example.com/inner"));
    EXPECT_EQ (outer.openedUrls, juce::StringArray ("https://example.com/outer"));
    EXPECT_EQ (outer.revealedFiles, juce::StringArray (log.getFullPathName())) << "the empty member kept the outer one";
}
