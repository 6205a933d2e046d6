/*
 * Checks that each session's start events are posted once, in a fixed order and with the right
 * values. An Instance joins the session and, if it owns it, posts the events through a recording
 * manager that tags them with the session's ID. The tag lets the threaded test sort one shared
 * list of events by session after its threads have ended.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/interfaces/QRVRequestManagerInterface.h"
#include "foundation/platform/QRVPlatformLocale.h"
#include "foundation/session/QRVSession.h"
#include "foundation/session/QRVSessionStart.h"

namespace
{
    /** Takes the events one instance posts; the real request manager tags each with the posting
        instance's session ID, and so does this one. Thread-safe. */
    class RecordingRequestManager : public QRVRequestManagerInterface
    {
    public:
        struct Event
        {
            juce::String sessionId, name, value;
        };

        // The sink and its lock are borrowed and must outlive the manager. Managers that share a
        // sink must share its lock too.
        RecordingRequestManager (std::vector<Event>& sink, std::mutex& sinkLock, juce::String session)
            : events (sink), lock (sinkLock), sessionId (std::move (session))
        {
        }

        std::shared_ptr<QRVRequestBase> addRequest (std::shared_ptr<QRVRequestBase> request) override
        {
            return request;
        }
        bool isConnected() override { return false; }
        bool isConnectionStateKnown() override { return false; }
        void onRequestFinished (QRVRequestBase*) override {}

        void postEvent (const juce::String& name, const juce::String& value) override
        {
            const std::lock_guard<std::mutex> l (lock);
            events.push_back ({ sessionId, name, value });
        }

    private:
        std::vector<Event>& events;
        std::mutex& lock;
        const juce::String sessionId;
    };

    const std::vector<juce::String> sessionStartEvents { "SESSION_START_DAW",
                                                         "SESSION_START_OS",
                                                         "SESSION_START_REGION",
                                                         "SESSION_START_WRAPPER" };

    /** What a processor does about its identity: it joins the session, takes an instance ID and,
        as the session's owner, posts the session-start events through its request manager. */
    struct Instance
    {
        // The session must be declared before requests, as members are built in that order and
        // requests takes its ID from the session.
        Instance (std::vector<RecordingRequestManager::Event>& sink, std::mutex& sinkLock)
            : requests (sink, sinkLock, session.getId())
        {
            if (session.isOwner())
                QRVSessionStart::postEvents (requests,
                                             QRVSessionStart::describe (juce::AudioProcessor::wrapperType_VST3));
        }

        QRVSession session;
        const juce::String instanceId = QRVSession::makeId();
        RecordingRequestManager requests;
    };
}

TEST (QRVSessionStart, PostsTheFourEventsInOrderWithTheirValues)
{
    std::vector<RecordingRequestManager::Event> events;
    std::mutex lock;
    RecordingRequestManager requests (events, lock, "s");

    QRVSessionStart::postEvents (requests, { "Reaper", "Linux", "GB", "VST3" });

    // Stops the test on a wrong count, so that the loop below cannot index past the end.
    ASSERT_EQ (events.size(), 4u);
    const std::pair<juce::String, juce::String> expected[] {
        { "SESSION_START_DAW", "Reaper" },
        { "SESSION_START_OS", "Linux" },
        { "SESSION_START_REGION", "GB" },
        { "SESSION_START_WRAPPER", "VST3" },
    };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (events[i].name, expected[i].first);
        EXPECT_EQ (events[i].value, expected[i].second);
    }
}

// The cast value 9 covers a type without a name, for which an empty string is expected.
TEST (QRVSessionStart, DescribesTheHostTheSystemTheRegionAndTheWrapper)
{
    // clang-format off
    const std::pair<juce::AudioProcessor::WrapperType, juce::String> wrappers[] {
        { juce::AudioProcessor::wrapperType_AAX, "AAX" },
        { juce::AudioProcessor::wrapperType_VST3, "VST3" },
        { juce::AudioProcessor::wrapperType_VST, "VST" },
        { juce::AudioProcessor::wrapperType_Undefined, "Undefined" },
        { (juce::AudioProcessor::WrapperType) 9, "" },
    };
    // clang-format on

    for (const auto& [type, name] : wrappers)
    {
        const auto facts = QRVSessionStart::describe (type);

        EXPECT_EQ (facts.wrapper, name) << (int) type;
        EXPECT_EQ (facts.host,
                   juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileNameWithoutExtension());
        // Only the last extension is removed from the path, so this holds as long as the test
        // program's own name has no further dot.
        EXPECT_FALSE (facts.host.containsChar ('.'));
        EXPECT_EQ (facts.operatingSystem, juce::SystemStats::getOperatingSystemName());
        EXPECT_EQ (facts.region, QRVPlatformLocale::getUserRegion());
    }
}

// Instances come and go on several threads. Every session must post the four events exactly once,
// in order, from its one owner, and every instance ID must be new.
TEST (QRVSessionStart, ManyInstancesOnManyThreadsPostEachSessionsEventsOnceInOrder)
{
    constexpr int numThreads = 6;
    constexpr int iterations = 1500;

    std::vector<RecordingRequestManager::Event> events;
    std::mutex eventsLock;
    std::mutex idsLock;
    std::map<juce::String, int> instanceIds;
    std::map<juce::String, int> sessionsSeen;

    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        // The thread number is captured by value because the loop goes on changing it. It gives
        // each thread its own fixed seed, 11 to 16, so the choices repeat between runs while the
        // interleaving does not.
        threads.emplace_back ([&, t] {
            juce::Random random (t + 11);
            std::vector<std::unique_ptr<Instance>> held;

            for (int i = 0; i < iterations; ++i)
            {
                // A thread holds at most two instances. With none or one it adds another two times
                // out of three; otherwise it drops a random one if it has any. A session can end
                // only when all six threads hold nothing at the same moment.
                if (held.size() < 2 && random.nextInt (3) != 0)
                {
                    // Built before idsLock is taken, so that threads really do join and leave
                    // sessions at the same time.
                    held.push_back (std::make_unique<Instance> (events, eventsLock));

                    const std::lock_guard<std::mutex> l (idsLock);
                    ++instanceIds[held.back()->instanceId];
                    ++sessionsSeen[held.back()->session.getId()];
                }
                else if (! held.empty())
                {
                    held.erase (held.begin() + random.nextInt ((int) held.size()));
                }
            }
        });
    }

    // Each thread's instances die when its function returns, so after the joins none is left and
    // the collected data can be read without locks.
    for (auto& thread : threads)
        thread.join();

    // Once every instance has gone, the next one starts a new session of its own.
    const auto after = std::make_unique<Instance> (events, eventsLock);
    EXPECT_TRUE (after->session.isOwner());
    // Uses count because operator[] would insert the ID it is looking for.
    EXPECT_EQ (sessionsSeen.count (after->session.getId()), 0u);
    // The new instance has posted its events too, so its session must be counted for the two sizes
    // below to match.
    sessionsSeen[after->session.getId()] = 1;

    std::map<juce::String, std::vector<juce::String>> eventsPerSession;

    // Events of different sessions may be mixed in the list, but grouping keeps each session's own
    // order.
    for (const auto& e : events)
        eventsPerSession[e.sessionId].push_back (e.name);

    EXPECT_GT (sessionsSeen.size(), 2u) << "the churn should have ended sessions";
    EXPECT_EQ (eventsPerSession.size(), sessionsSeen.size());

    for (const auto& [session, names] : eventsPerSession)
        EXPECT_EQ (names, sessionStartEvents) << session;

    for (const auto& [id, count] : instanceIds)
        EXPECT_EQ (count, 1) << id;
}
