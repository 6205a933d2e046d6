#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "foundation/session/QRVSession.h"

namespace
{
    bool isDashedLowerCaseUuid (const juce::String& id)
    {
        if (id.length() != 36)
            return false;

        for (int i = 0; i < id.length(); ++i)
        {
            const auto c = id[i];
            const bool dashPosition = i == 8 || i == 13 || i == 18 || i == 23;

            if (dashPosition ? c != '-' : ! juce::String ("0123456789abcdef").containsChar (c))
                return false;
        }

        return true;
    }

    /** Lets a fixed number of threads pass only together; usable for any number of rounds. */
    class Barrier
    {
    public:
        explicit Barrier (int numThreads) : expected (numThreads) {}

        void arriveAndWait()
        {
            std::unique_lock<std::mutex> lock (mutex);
            const auto round = generation;

            if (++arrived == expected)
            {
                arrived = 0;
                ++generation;
                condition.notify_all();
                return;
            }

            condition.wait (lock, [&] { return generation != round; });
        }

    private:
        std::mutex mutex;
        std::condition_variable condition;
        const int expected;
        int arrived = 0;
        long generation = 0;
    };
}

TEST (QRVSession, InstancesCreatedOneAfterAnotherShareOneSessionWithTheFirstAsOwner)
{
    auto first = std::make_unique<QRVSession>();
    auto second = std::make_unique<QRVSession>();
    auto third = std::make_unique<QRVSession>();

    EXPECT_TRUE (isDashedLowerCaseUuid (first->getId())) << first->getId();
    EXPECT_EQ (second->getId(), first->getId());
    EXPECT_EQ (third->getId(), first->getId());

    EXPECT_TRUE (first->isOwner());
    EXPECT_FALSE (second->isOwner());
    EXPECT_FALSE (third->isOwner());

    // The owner leaves: the session and its ID go on without an owner, and a newcomer joins it.
    const auto sessionId = first->getId();
    first.reset();
    auto fourth = std::make_unique<QRVSession>();

    EXPECT_EQ (fourth->getId(), sessionId);
    EXPECT_FALSE (fourth->isOwner());
    EXPECT_EQ (second->getId(), sessionId);

    // Once every member has gone, the next instance starts a new session and owns it.
    second.reset();
    third.reset();
    fourth.reset();
    QRVSession next;

    EXPECT_TRUE (next.isOwner());
    EXPECT_TRUE (isDashedLowerCaseUuid (next.getId())) << next.getId();
    EXPECT_NE (next.getId(), sessionId);
}

TEST (QRVSession, MadeIdsAreDashedLowerCaseUuidsAndDiffer)
{
    std::set<juce::String> ids;

    for (int i = 0; i < 200; ++i)
    {
        const auto id = QRVSession::makeId();
        EXPECT_TRUE (isDashedLowerCaseUuid (id)) << id;
        ids.insert (id);
    }

    EXPECT_EQ (ids.size(), 200u);
}

// Rounds of instances created at the same moment on many threads while no session is live: each
// round must give exactly one owner, one ID for all, and an ID no earlier round had.
TEST (QRVSession, InstancesCreatedAtOnceOnManyThreadsGetExactlyOneOwner)
{
    constexpr int numThreads = 8;
    constexpr int numRounds = 300;

    Barrier barrier (numThreads);
    std::mutex resultsLock;
    std::vector<std::vector<std::pair<juce::String, bool>>> rounds ((size_t) numRounds);

    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([&] {
            for (int round = 0; round < numRounds; ++round)
            {
                barrier.arriveAndWait(); // no session is live here
                {
                    QRVSession session;
                    barrier.arriveAndWait(); // every member of the round is live here

                    const std::lock_guard<std::mutex> lock (resultsLock);
                    rounds[(size_t) round].emplace_back (session.getId(), session.isOwner());
                }
                barrier.arriveAndWait(); // every member of the round has gone
            }
        });
    }

    for (auto& thread : threads)
        thread.join();

    std::set<juce::String> earlierIds;

    for (int round = 0; round < numRounds; ++round)
    {
        const auto& members = rounds[(size_t) round];
        ASSERT_EQ (members.size(), (size_t) numThreads);

        int owners = 0;
        for (const auto& [id, owner] : members)
        {
            EXPECT_EQ (id, members.front().first) << "round " << round;
            owners += owner ? 1 : 0;
        }

        EXPECT_EQ (owners, 1) << "round " << round;
        EXPECT_TRUE (isDashedLowerCaseUuid (members.front().first));
        EXPECT_TRUE (earlierIds.insert (members.front().first).second) << "round " << round << " reused an ID";
    }
}
