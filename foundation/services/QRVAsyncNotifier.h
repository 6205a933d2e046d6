#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/**
    Runs a callback on the message thread after trigger() was called on any thread, merging
    triggers: however often trigger() runs before the callback does, the callback runs once.

    trigger() is a single atomic store: no lock, no allocation, no system call, so the audio thread
    may call it. The message thread looks for triggered notifiers every pollIntervalMs (one shared
    timer for the whole library, running while any notifier exists).

    Destroying the notifier is safe on any thread while a delivery is due or running: a due
    delivery is dropped, and a running one is waited for before the destructor returns. The
    callback must not destroy its own notifier.
*/
class QRVAsyncNotifier
{
public:
    /** The longest a trigger waits for its delivery, apart from a busy message thread. */
    static constexpr int pollIntervalMs = 15;

    /** The callback runs on the message thread only. */
    explicit QRVAsyncNotifier (std::function<void()> callback);
    ~QRVAsyncNotifier();

    /** Asks for one run of the callback on the message thread. Any thread, real-time safe. */
    void trigger() noexcept;

    /** True while a trigger waits for its delivery. */
    bool isPending() const noexcept;

    /** Takes back a trigger that waits for its delivery, for a caller that does the work itself
        now; returns whether one waited. A delivery already running goes on. Any thread. */
    bool takePending() noexcept;

private:
    struct State;
    class Poller;

    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVAsyncNotifier)
};
