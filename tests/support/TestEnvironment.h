#pragma once

#include <juce_core/juce_core.h>

/**
    Process-wide test set-up shared by every test: HOME and XDG_CONFIG_HOME point at a fresh temporary
    folder before JUCE starts, so the product data folder and anything else a test writes stays
    inside it; JUCE's GUI and message loop are initialised once for the whole run. A test program
    started by a running one (a death test runs the program again) makes its folder inside its
    parent's, so whatever it leaves when it ends early goes with the parent's folder.
*/
namespace TestEnvironment
{
    /** The temporary folder that stands in for the user's home and configuration folders. */
    juce::File getTempRoot();

    /** A new, empty folder below the temporary root, unique per call. */
    juce::File makeTempFolder (const juce::String& prefix = "case");

    /** Runs the JUCE message loop until the predicate is true or the time-out passes.
        Returns the predicate's final value. Must be called on the message thread. */
    bool pumpMessagesUntil (std::function<bool()> predicate, int timeoutMs = 2000);

    /** Posts a marker message and runs the JUCE message loop until it has been delivered: JUCE
        delivers posted messages in the order they were posted, so every message posted before it
        (callAsync, an AsyncUpdater's update, the message bus's posts from other threads) has been
        delivered too. Timer callbacks and the display's events keep no order with it. Returns
        false when the marker was not delivered within the time-out. Message thread only. */
    bool deliverPostedMessages (int timeoutMs = 10000);

    /** Runs the JUCE message loop for the given time. */
    void pumpMessagesFor (int milliseconds);
}
