/*
 * Exercises the message bus through listeners that append to one journal owned by the fixture, so
 * the order of its entries is the order of delivery. A listener reaches the bus through the
 * processor's messageManager pointer, which has to be set before the listener subscribes. A post
 * made on the test's own thread is checked straight after the call, while a post from another
 * thread shows up only once the test pumps the message loop.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "foundation/services/QRVMessageListener.h"
#include "foundation/services/QRVMessageManager.h"
#include "tests/support/FakeProcessorInterface.h"
#include "tests/support/TestEnvironment.h"

#include <thread>

namespace
{
    /** A listener that records every message it receives into a shared journal. */
    struct RecordingListener : public QRVMessageListener
    {
        RecordingListener (QRVProcessorInterface* p, juce::String listenerName, juce::StringArray& journalToUse)
            : QRVMessageListener (p), name (std::move (listenerName)), journal (journalToUse)
        {
            // The handler captures this, so the object must stay at the address it was built at.
            // The entry is journaled before onMessage runs, so whatever onMessage sets off comes
            // later in the journal.
            handler = [this] (const QRVMessage* m) {
                journal.add (name + ":" + m->messageId);
                lastValues = { m->value1, m->value2, m->value3, m->value4 };
                lastThread = std::this_thread::get_id();

                if (onMessage)
                    onMessage (m);
            };
        }

        juce::String name;
        juce::StringArray& journal;
        std::vector<juce::var> lastValues;
        std::thread::id lastThread;
        std::function<void (const QRVMessage*)> onMessage;
    };

    class MessageBusTest : public ::testing::Test
    {
    protected:
        // The bus already exists here, because member initialisers run before the constructor's
        // body.
        MessageBusTest() { fake.messageManager = bus.get(); }

        std::unique_ptr<RecordingListener> makeListener (const juce::String& name)
        {
            return std::make_unique<RecordingListener> (&fake, name, journal);
        }

        FakeProcessorInterface fake;
        std::unique_ptr<QRVMessageManager> bus = std::make_unique<QRVMessageManager> (&fake);
        juce::StringArray journal;
    };
}

TEST_F (MessageBusTest, DeliversInSubscriptionOrderSkippingTheExcludedListener)
{
    // The excluded index names a listener, not a position: with order { 2, 0, 1 } and excluded 2,
    // c is left out and "a,b" remains. The order { 1, 1, 0 } subscribes b twice and expects "b,a",
    // so the repeat neither adds a delivery nor moves b.
    struct Case
    {
        std::vector<int> subscriptionOrder; // indexes into the listeners a, b, c
        int excluded;                       // -1 for none
        const char* expected;
    };

    // clang-format off
    const Case cases[] = {
        { { 0, 1, 2 }, -1, "a,b,c" },
        { { 0, 1, 2 }, 1, "a,c" },
        { { 0, 1, 2 }, 0, "b,c" },
        { { 2, 0, 1 }, -1, "c,a,b" },
        { { 2, 0, 1 }, 2, "a,b" },
        { { 1, 1, 0 }, -1, "b,a" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // The previous case's listeners died at the end of the loop body, so none of them is still
        // subscribed to the bus replaced here. The processor's pointer must follow, since
        // subscribe works through it.
        bus = std::make_unique<QRVMessageManager> (&fake);
        fake.messageManager = bus.get();
        journal.clear();

        std::unique_ptr<RecordingListener> listeners[] = { makeListener ("a"), makeListener ("b"), makeListener ("c") };

        for (auto index : c.subscriptionOrder)
            listeners[index]->subscribe ("PING");

        auto* excluded = c.excluded >= 0 ? listeners[c.excluded].get() : nullptr;
        bus->postMessageIgnoringListener (excluded, "PING", 1, "two", 3.0, {});

        juce::StringArray names;

        for (const auto& entry : journal)
            names.add (entry.upToFirstOccurrenceOf (":", false, false));

        EXPECT_EQ (names.joinIntoString (","), c.expected);
    }
}

TEST_F (MessageBusTest, HandlersRunBeforeThePostReturnsWithTheFourValues)
{
    auto a = makeListener ("a");
    a->subscribe ("VALUES");
    a->subscribe ("OTHER");

    bus->postMessage ("VALUES", 1, "two", 3.5);

    ASSERT_EQ (journal, juce::StringArray ("a:VALUES"));
    ASSERT_EQ (a->lastValues.size(), 4u);
    EXPECT_EQ ((int) a->lastValues[0], 1);
    EXPECT_EQ (a->lastValues[1].toString(), "two");
    EXPECT_EQ ((double) a->lastValues[2], 3.5);
    EXPECT_TRUE (a->lastValues[3].isVoid());
}

TEST_F (MessageBusTest, DoubleSubscriptionDeliversOnceAndOneUnsubscribeRemovesIt)
{
    auto a = makeListener ("a");
    // Calls the bus directly, so that its own handling of a duplicate is tested and not the
    // listener's.
    bus->addListener ("X", a.get());
    bus->addListener ("X", a.get());
    EXPECT_EQ (bus->getNumSubscriptions ("X"), 1);

    bus->postMessage ("X");
    EXPECT_EQ (journal.size(), 1);

    bus->removeListener ("X", a.get());
    bus->postMessage ("X");
    EXPECT_EQ (journal.size(), 1);
}

TEST_F (MessageBusTest, ChangesMadeByAHandlerApplyFromTheNextMessage)
{
    using Listeners = std::unique_ptr<RecordingListener>[4];

    struct Case
    {
        const char* name;
        std::function<void (Listeners&, QRVMessageManager&)> firstHandlerDoes;
        const char* expectedForTwoPosts;
    };

    // A third listener that only unsubscribes still gets the message under way ("a,b,c"), while a
    // destroyed one must be skipped at once ("a,b") because there is nothing left to call. A new
    // subscriber waits for the next message.
    const Case cases[] = {
        { "unsubscribes the third",
          [] (Listeners& l, QRVMessageManager& b) { b.removeListener ("X", l[2].get()); },
          "a,b,c | a,b" },
        { "destroys the third", [] (Listeners& l, QRVMessageManager&) { l[2].reset(); }, "a,b | a,b" },
        { "subscribes a fourth", [] (Listeners& l, QRVMessageManager&) { l[3]->subscribe ("X"); }, "a,b,c | a,b,c,d" },
    };

    for (const auto& c : cases)
    {
        journal.clear();
        Listeners listeners { makeListener ("a"), makeListener ("b"), makeListener ("c"), makeListener ("d") };

        for (int i = 0; i < 3; ++i)
            listeners[i]->subscribe ("X");

        // This runs on both posts, so each action must also be harmless the second time, as reset
        // is on an empty pointer.
        listeners[0]->onMessage = [&] (const QRVMessage*) { c.firstHandlerDoes (listeners, *bus); };

        bus->postMessage ("X");
        journal.add ("|");
        bus->postMessage ("X");

        juce::StringArray names;

        for (const auto& entry : journal)
            names.add (entry.upToFirstOccurrenceOf (":", false, false));

        // The marker has no colon and so survives the cut whole; "a,b,c,|,a,b" then becomes "a,b,c
        // | a,b".
        EXPECT_EQ (names.joinIntoString (",").replace (",|,", " | "), c.expectedForTwoPosts) << c.name;
    }
}

TEST_F (MessageBusTest, NestedPostCompletesBeforeTheOuterDeliveryContinues)
{
    auto a = makeListener ("a");
    auto b = makeListener ("b");
    a->subscribe ("OUTER");
    b->subscribe ("OUTER");
    b->subscribe ("INNER");

    // The INNER post runs inside a's handler, so b receives INNER while its OUTER delivery is
    // still waiting.
    a->onMessage = [&] (const QRVMessage* m) {
        if (m->messageId == "OUTER")
            bus->postMessage ("INNER");
    };

    bus->postMessage ("OUTER");
    EXPECT_EQ (journal.joinIntoString (","), "a:OUTER,b:INNER,b:OUTER");
}

TEST_F (MessageBusTest, DestroyedListenerUnsubscribesFromEverything)
{
    auto a = makeListener ("a");
    a->subscribe ("X");
    a->subscribe ("Y");
    a->subscribe ("X");
    EXPECT_EQ (a->getSubscribedIds(), juce::StringArray ("X", "Y"));

    a.reset();

    EXPECT_EQ (bus->getNumSubscriptions ("X"), 0);
    EXPECT_EQ (bus->getNumSubscriptions ("Y"), 0);
    bus->postMessage ("X");
    EXPECT_TRUE (journal.isEmpty());
}

TEST_F (MessageBusTest, PostingCreatesNoEntryButUnsubscribingDoes)
{
    auto a = makeListener ("a");

    bus->postMessage ("NOBODY");
    EXPECT_FALSE (bus->hasEntry ("NOBODY"));

    bus->removeListener ("NEVER", a.get());
    EXPECT_TRUE (bus->hasEntry ("NEVER"));
    EXPECT_EQ (bus->getNumSubscriptions ("NEVER"), 0);

    a->subscribe ("Z");
    bus->postMessage ("Z");
    EXPECT_EQ (journal, juce::StringArray ("a:Z"));
}

TEST_F (MessageBusTest, PostFromAnotherThreadIsDeliveredLaterOnTheMessageThread)
{
    auto a = makeListener ("a");
    a->subscribe ("ASYNC");

    std::thread poster ([this] { bus->postMessage ("ASYNC", 42); });
    poster.join();

    // The post has returned by now and this thread has not pumped since, so an entry here could
    // only come from the poster's thread.
    EXPECT_TRUE (journal.isEmpty()) << "delivered on the poster's thread";
    ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return journal.size() == 1; }));

    EXPECT_EQ (a->lastThread, std::this_thread::get_id());
    EXPECT_EQ ((int) a->lastValues[0], 42);
}

TEST_F (MessageBusTest, DeferredPostToADestroyedBusIsDropped)
{
    auto a = makeListener ("a");
    a->subscribe ("ASYNC");

    std::thread poster ([this] { bus->postMessage ("ASYNC"); });
    poster.join();

    // The pointer goes first, so that the listener, which outlives the bus, cannot reach a dead
    // one through the processor.
    fake.messageManager = nullptr;
    bus.reset();

    // Nothing should happen, so there is no condition to wait for; the pump gives the queued
    // delivery time to run.
    TestEnvironment::pumpMessagesFor (50);
    EXPECT_TRUE (journal.isEmpty());
}

TEST_F (MessageBusTest, ListenerWithoutABusOrHandlerIsHarmless)
{
    FakeProcessorInterface noBus;

    {
        QRVMessageListener orphan (&noBus);
        orphan.subscribe ("X");
    }

    // This one has no handler; the post must pass over it and leave its subscription in place.
    QRVMessageListener silent (&fake);
    silent.subscribe ("X");
    bus->postMessage ("X");
    EXPECT_EQ (bus->getNumSubscriptions ("X"), 1);
}
