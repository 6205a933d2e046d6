/*
 * Triggers a notifier from various threads and pumps the message loop on the test's own thread to
 * see when, and how often, the callback runs. Nothing is delivered until messages are pumped, so
 * each test can set up a pending, running or dropped delivery before it looks at the count.
 */
#include <gtest/gtest.h>

#include "foundation/services/QRVAsyncNotifier.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <thread>

TEST (QRVAsyncNotifier, MergesTriggersFromAnotherThreadWithoutAllocating)
{
    int calls = 0;
    QRVAsyncNotifier notifier ([&] { ++calls; });

    std::size_t allocations = 0;
    std::thread ([&] {
        // Counting starts inside the thread, which leaves out what std::thread allocates to start
        // it.
        AllocationCounter::ScopedCount count;

        for (int i = 0; i < 10000; ++i)
            notifier.trigger();

        allocations = count.getCount();
    }).join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (calls, 0) << "delivered on the message thread only";
    EXPECT_TRUE (notifier.isPending());

    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return calls == 1; }));
    // Pumping for three more poll intervals gives a surplus delivery time to appear, so the 10000
    // triggers are shown to have merged into one call.
    TestEnvironment::pumpMessagesFor (3 * QRVAsyncNotifier::pollIntervalMs);
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (notifier.isPending());

    // A trigger after the delivery asks for one more.
    std::thread ([&] { notifier.trigger(); }).join();
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return calls == 2; }));
}

TEST (QRVAsyncNotifier, ATriggerDuringTheCallbackIsDeliveredAgain)
{
    int calls = 0;
    std::unique_ptr<QRVAsyncNotifier> notifier;
    // The callback triggers only on its first run, otherwise deliveries would go on without end.
    // That trigger must survive the end of the delivery it was made in.
    notifier = std::make_unique<QRVAsyncNotifier> ([&] {
        if (++calls == 1)
            notifier->trigger();
    });

    notifier->trigger();
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return calls == 2; }));
    TestEnvironment::pumpMessagesFor (3 * QRVAsyncNotifier::pollIntervalMs);
    EXPECT_EQ (calls, 2);
}

TEST (QRVAsyncNotifier, DestroyingDropsAQueuedDelivery)
{
    std::atomic<int> calls { 0 };

    // Destroyed on the message thread, and on another thread, each with a delivery queued.
    auto onMessageThread = std::make_unique<QRVAsyncNotifier> ([&] { ++calls; });
    auto onOtherThread = std::make_unique<QRVAsyncNotifier> ([&] { ++calls; });

    // Joining here ensures that both triggers were made before either notifier is destroyed.
    std::thread ([&] {
        onMessageThread->trigger();
        onOtherThread->trigger();
    }).join();
    onMessageThread.reset();
    std::thread ([&] { onOtherThread.reset(); }).join();

    TestEnvironment::pumpMessagesFor (5 * QRVAsyncNotifier::pollIntervalMs);
    EXPECT_EQ (calls.load(), 0);
}

TEST (QRVAsyncNotifier, DestroyingWaitsForARunningDelivery)
{
    std::atomic<bool> callbackEntered { false }, callbackLeft { false }, destroyed { false };
    bool destroyedWhileRunning = false;

    auto notifier = std::make_unique<QRVAsyncNotifier> ([&] {
        callbackEntered = true;
        juce::Thread::sleep (100);
        // The sleep gives the destroying thread time to get ahead: if reset() returned without
        // waiting, destroyed would already be true here.
        destroyedWhileRunning = destroyed.load();
        callbackLeft = true;
    });

    notifier->trigger();

    std::thread destroyer ([&] {
        // Destruction starts only once the callback is running; earlier, it would just drop the
        // delivery.
        while (! callbackEntered)
            juce::Thread::sleep (1);

        notifier.reset();
        destroyed = true;
    });

    // Pumping has to come before the join, because the callback runs from this loop and the
    // destroyer waits for it.
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return callbackLeft.load(); }));
    destroyer.join();

    EXPECT_FALSE (destroyedWhileRunning);
    EXPECT_TRUE (destroyed);
}
