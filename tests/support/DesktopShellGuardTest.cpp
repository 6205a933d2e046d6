/*
 * Checks that opening a link and revealing a file each end in a test failure while the run's guard
 * handlers are in place.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "foundation/services/QRVDesktopShell.h"

TEST (DesktopShellGuard, ATestThatReachesTheRealDesktopFailsInsteadOfStartingIt)
{
    // The macro absorbs the expected failure and itself fails unless exactly one arrives
    // containing this text.
    EXPECT_NONFATAL_FAILURE (QRVDesktopShell::openUrl (juce::URL ("https://example.com/")),
                             "reached the real desktop shell, opening https://example.com/");
    EXPECT_NONFATAL_FAILURE (QRVDesktopShell::revealFile (juce::File ("/tmp/Shot.png")),
                             "reached the real desktop shell, revealing /tmp/Shot.png");
}
