#pragma once

#include <juce_events/juce_events.h>

/**
    The host's message loop, run the way a host's event loop runs: it dispatches what is pending
    and sleeps in the system's wait until something arrives (a posted message, a timer's message,
    a window-system event), instead of waking every millisecond to look. The plug-in's own copy of
    JUCE reaches this loop through the host's hosting classes (a VST3 plug-in registers its
    descriptors with the host's run loop on Linux; on Windows its windows and timers post to this
    thread's queue), so it wakes this loop too.

    Linux waits in poll() on every descriptor JUCE's run loop knows; Windows in
    MsgWaitForMultipleObjectsEx() on the thread's message queue.

    Threading: message thread only.
*/
namespace HostMessageLoop
{
    /** Dispatches what is pending and whatever arrives until the time given is over, sleeping
        while there is nothing to do; returns early only when the dispatch loop has been told to
        stop. A time of 0 dispatches what is pending and returns. */
    void runFor (int milliseconds);
}
