#include "foundation/services/QRVAsyncNotifier.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <vector>

/*
    What a notifier shares with the poller. The poller holds it by shared pointer while it delivers,
    so a notifier destroyed meanwhile never frees it under the poller's feet; the lock makes the
    notifier's destruction and a running callback exclude each other.
*/
struct QRVAsyncNotifier::State
{
    explicit State (std::function<void()> cb) : callback (std::move (cb)) {}

    void deliver()
    {
        const juce::ScopedLock sl (lock);

        // Cleared before the callback runs, so a trigger during the callback is delivered again.
        if (callback != nullptr && pending.exchange (false, std::memory_order_acq_rel))
            callback();
    }

    void detach()
    {
        const juce::ScopedLock sl (lock);
        callback = nullptr;
    }

    std::atomic<bool> pending { false };
    juce::CriticalSection lock;
    std::function<void()> callback;
};

/*
    The one message-thread timer that delivers for every notifier of the library. It exists from
    the first notifier until JUCE shuts down and runs only while notifiers are registered.
*/
class QRVAsyncNotifier::Poller : private juce::Timer,
                                 public juce::DeletedAtShutdown
{
public:
    Poller() = default;

    ~Poller() override
    {
        stopTimer();
        clearSingletonInstance();
    }

    void add (std::shared_ptr<State> added)
    {
        const juce::ScopedLock sl (registryLock);
        states.push_back (std::move (added));

        if (states.size() == 1)
            startTimer (pollIntervalMs);
    }

    void remove (const State* removed)
    {
        const juce::ScopedLock sl (registryLock);

        states.erase (
            std::remove_if (states.begin(), states.end(), [removed] (const auto& s) { return s.get() == removed; }),
            states.end());

        if (states.empty())
            stopTimer();
    }

    JUCE_DECLARE_SINGLETON (Poller, false)

private:
    void timerCallback() override
    {
        // Delivered from a snapshot, so callbacks may create and destroy notifiers.
        {
            const juce::ScopedLock sl (registryLock);
            snapshot = states;
        }

        for (auto& each : snapshot)
            each->deliver();

        snapshot.clear();
    }

    juce::CriticalSection registryLock;
    std::vector<std::shared_ptr<State>> states;
    std::vector<std::shared_ptr<State>> snapshot; // message thread only

    JUCE_DECLARE_NON_COPYABLE (Poller)
};

JUCE_IMPLEMENT_SINGLETON (QRVAsyncNotifier::Poller)

//==================================================================================================
QRVAsyncNotifier::QRVAsyncNotifier (std::function<void()> callback)
    : state (std::make_shared<State> (std::move (callback)))
{
    Poller::getInstance()->add (state);
}

QRVAsyncNotifier::~QRVAsyncNotifier()
{
    state->detach();

    if (auto* poller = Poller::getInstanceWithoutCreating())
        poller->remove (state.get());
}

void QRVAsyncNotifier::trigger() noexcept { state->pending.store (true, std::memory_order_release); }

bool QRVAsyncNotifier::isPending() const noexcept { return state->pending.load (std::memory_order_acquire); }

bool QRVAsyncNotifier::takePending() noexcept { return state->pending.exchange (false, std::memory_order_acq_rel); }
