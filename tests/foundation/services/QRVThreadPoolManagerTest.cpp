/*
 * Checks the job pool and the manager built on it, using jobs whose end the test controls. The
 * manager lists each added job, runs it on a pool made on demand and reaps it from a timer, which
 * also removes idle pools and then stops. The tests therefore pump the message loop until a
 * condition holds, since blocking the thread would hold up the timer as well. What a job did is
 * kept in atomics, often in a report that outlives the job, so that its destruction can be
 * observed too. The pool's own tests need no processor, and the last ones read the log file to see
 * how exceptions and failed thread starts are reported.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "foundation/logging/QRVLogger.h"
#include "foundation/services/QRVMessageListener.h"
#include "foundation/services/QRVMessageManager.h"
#include "foundation/services/QRVThreadPoolManager.h"
#include "foundation/settings/QRVGlobalInfo.h"
#include "tests/support/FakeProcessorInterface.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <thread>

#if JUCE_LINUX
#include <pthread.h>
#endif

namespace
{
    /** A job that runs until it is released or asked to exit, and reports what happened to it. */
    struct ProbeJob : public QRVThreadPoolJobBase
    {
        // Shared between the job and the test, so the test can still read it after the job has
        // been destroyed.
        struct Report
        {
            std::atomic<bool> started { false }, returned { false }, sawExit { false }, destroyed { false };
            std::atomic<bool> destroyedBeforeReturn { false }, ranAsCurrentJob { false };
            // A plain string, written before started is set. Read it only after seeing started,
            // whose atomic store makes the text visible to the reading thread.
            juce::String threadName;
        };

        // ignoreExitForMs matters only when honourExit is false. It is measured from the start of
        // runJob, not from the exit request.
        ProbeJob (std::shared_ptr<Report> r, bool honourExit = true, int ignoreExitForMs = 0)
            : QRVThreadPoolJobBase ("probe"),
              report (std::move (r)),
              honoursExit (honourExit),
              ignoreMs (ignoreExitForMs)
        {
        }

        ~ProbeJob() override
        {
            // This is also true for a job that never ran. It is stored before destroyed, so a test
            // that has seen destroyed can rely on it.
            report->destroyedBeforeReturn = ! report->returned.load();
            report->destroyed = true;
        }

        JobStatus runJob() override
        {
            report->ranAsCurrentJob = QRVJobPool::getCurrentJob() == this;
#if JUCE_LINUX
            // Linux limits a thread name to 16 bytes with its terminator, and the call fails on a
            // smaller buffer.
            char name[16] {};
            pthread_getname_np (pthread_self(), name, sizeof (name));
            report->threadName = name;
#else
            // The name is fixed here, so comparing it proves something only on Linux.
            report->threadName = "Pool";
#endif
            report->started = true;
            const auto start = juce::Time::getMillisecondCounter();

            // Wakes at least every 5 ms to look at the exit flag, and leaves as soon as release is
            // signalled.
            while (! release.wait (5))
            {
                if (shouldExit())
                {
                    report->sawExit = true;

                    // With ignoreMs at 600 and honoursExit false, an exit request made after 100
                    // ms is noted in sawExit, but the loop goes on until more than 600 ms have
                    // passed since the start. The unsigned subtraction stays right when the
                    // millisecond counter wraps round.
                    if (honoursExit || juce::Time::getMillisecondCounter() - start > (juce::uint32) ignoreMs)
                        break;
                }
            }

            report->returned = true;
            return jobHasFinished;
        }

        std::shared_ptr<Report> report;
        // Manual reset: once signalled it stays so, which lets a test release a job before it has
        // even been queued.
        juce::WaitableEvent release { true };
        bool honoursExit;
        int ignoreMs;
    };

    class ThreadPoolTest : public ::testing::Test
    {
    protected:
        ThreadPoolTest()
        {
            // Subscribing works through the processor's messageManager pointer, so that pointer is
            // set before the two subscribe calls below.
            fake.messageManager = &bus;
            fake.threadPoolManager = manager.get();
            listener.handler = [this] (const QRVMessage* m) { messages.add (m->messageId); };
            listener.subscribe ("JOB_STARTED");
            listener.subscribe ("JOB_ENDED");
        }

        // The manager ends first, while the bus, the listener and the processor it was given still
        // exist.
        ~ThreadPoolTest() override { manager.reset(); }

        std::pair<std::shared_ptr<ProbeJob>, std::shared_ptr<ProbeJob::Report>> makeJob (bool honourExit = true,
                                                                                         int ignoreMs = 0)
        {
            auto report = std::make_shared<ProbeJob::Report>();
            return { std::make_shared<ProbeJob> (report, honourExit, ignoreMs), report };
        }

        bool waitFor (std::function<bool()> condition, int timeoutMs = 5000)
        {
            // Pumping, unlike sleeping, lets the manager's timer fire, and many of the awaited
            // conditions depend on it. The timeout only bounds a failing test.
            return TestEnvironment::pumpMessagesUntil (std::move (condition), timeoutMs);
        }

        FakeProcessorInterface fake;
        juce::StringArray messages;
        QRVMessageManager bus { &fake };
        QRVMessageListener listener { &fake };
        std::unique_ptr<QRVThreadPoolManager> manager = std::make_unique<QRVThreadPoolManager> (&fake);
    };
}

TEST (ThreadPoolSize, OneThreadPerCpuUpToEight)
{
    // 16 CPUs are capped at 8 threads. A count of 0 or -3 still gives 1, since a pool without
    // threads would never run its jobs.
    const std::pair<int, int> cases[] = { { 16, 8 }, { 8, 8 }, { 4, 4 }, { 1, 1 }, { 0, 1 }, { -3, 1 } };

    for (const auto& [cpus, threads] : cases)
        EXPECT_EQ (QRVThreadPoolManager::getThreadCountForCpus (cpus), threads) << cpus;
}

TEST_F (ThreadPoolTest, FirstJobCreatesItsPoolAndTheReaperRemovesEverythingAfterIt)
{
    EXPECT_EQ (manager->getPool (0), nullptr);
    EXPECT_FALSE (manager->isTimerRunning());

    auto [job, report] = makeJob();
    manager->addJob (job, "JOB_STARTED", "JOB_ENDED");

    // Nothing has been pumped since addJob, so the message must have been delivered inside that
    // call.
    EXPECT_EQ (messages, juce::StringArray ("JOB_STARTED")) << "the start message is delivered at once";
    ASSERT_NE (manager->getPool (0), nullptr);
    EXPECT_EQ (manager->getPool (0)->getNumThreads(),
               QRVThreadPoolManager::getThreadCountForCpus (juce::SystemStats::getNumCpus()));
    EXPECT_TRUE (manager->isTimerRunning());

    for (int type = 1; type < QRVThreadPoolType::numTypes; ++type)
        EXPECT_EQ (manager->getPool (type), nullptr);

    // Waiting for started also makes the report's plain threadName ready to read.
    ASSERT_TRUE (waitFor ([&] { return report->started.load(); }));
    EXPECT_EQ (report->threadName, "Pool");
    EXPECT_TRUE (report->ranAsCurrentJob.load()) << "the job is the current job of its thread";
    EXPECT_TRUE (manager->isJobQueued (job)) << "a running job is still queued";

    // Gives the timer time to fire while the job is running, when it must neither reap the job nor
    // announce its end.
    TestEnvironment::pumpMessagesFor (250);
    EXPECT_EQ (messages.size(), 1) << "no end message while the job runs";

    job->release.signal();
    // The job may leave the queue only after runJob has returned, which is why returned can be
    // checked right after this without another wait.
    ASSERT_TRUE (waitFor ([&] { return ! manager->isJobQueued (job); }));
    EXPECT_TRUE (report->returned.load());

    // A stopped timer marks the end of the clean-up, so the end message, the missing pool and the
    // empty list can be checked together.
    ASSERT_TRUE (waitFor ([&] { return ! manager->isTimerRunning(); }));
    EXPECT_EQ (messages, juce::StringArray ("JOB_STARTED", "JOB_ENDED"));
    EXPECT_EQ (manager->getPool (0), nullptr);
    EXPECT_EQ (manager->getNumListedJobs(), 0);

    EXPECT_FALSE (report->destroyed.load()) << "the test still holds the job";
    // The test's reference should be the last one. If the pool or the manager had kept another,
    // the job would survive this reset.
    job.reset();
    EXPECT_TRUE (report->destroyed.load());
}

TEST_F (ThreadPoolTest, WaitingJobIsQueuedAndSecondJobSharesThePool)
{
    // The pool has one thread per CPU, so on a single CPU the second job could not start until the
    // first was released, and the wait below would time out.
    if (juce::SystemStats::getNumCpus() < 2)
        GTEST_SKIP() << "needs two pool threads";

    auto [first, firstReport] = makeJob();
    auto [second, secondReport] = makeJob();
    manager->addJob (first, {}, {});
    auto* pool = manager->getPool (0);
    manager->addJob (second, {}, {});

    EXPECT_EQ (manager->getPool (0), pool);
    EXPECT_TRUE (manager->isJobQueued (second));
    ASSERT_TRUE (waitFor ([&] { return firstReport->started && secondReport->started; }))
        << "two jobs of one type run at the same time";

    first->release.signal();
    second->release.signal();
    ASSERT_TRUE (waitFor ([&] { return ! manager->isTimerRunning(); }));
}

TEST_F (ThreadPoolTest, JobAddedTwiceIsQueuedOnceAndReapedTwice)
{
    auto [job, report] = makeJob();
    manager->addJob (job, {}, "JOB_ENDED");
    manager->addJob (job, {}, "JOB_ENDED");
    // The manager keeps one entry for each addJob call while the pool holds the job once. Each
    // entry posts its own end message, hence two of them for a single run.
    EXPECT_EQ (manager->getNumListedJobs(), 2);
    EXPECT_EQ (manager->getPool (0)->getNumJobs(), 1);

    job->release.signal();
    ASSERT_TRUE (waitFor ([&] { return ! manager->isTimerRunning(); }));
    EXPECT_EQ (messages, juce::StringArray ("JOB_ENDED", "JOB_ENDED"));
}

TEST_F (ThreadPoolTest, StartMessageHandlerMayQueueMoreWork)
{
    auto [inner, innerReport] = makeJob();
    inner->release.signal();

    // Replaces the fixture's handler with one that calls addJob from within addJob, as the start
    // message is delivered during that call. The size check limits this to the first start
    // message.
    listener.handler = [&] (const QRVMessage* m) {
        messages.add (m->messageId);

        if (m->messageId == "JOB_STARTED" && messages.size() == 1)
            manager->addJob (inner, {}, {});
    };

    auto [outer, outerReport] = makeJob();
    outer->release.signal();
    manager->addJob (outer, "JOB_STARTED", {});

    // Both jobs may already have finished, but the timer cannot have reaped them because nothing
    // was pumped since they were added.
    EXPECT_EQ (manager->getNumListedJobs(), 2);
    ASSERT_TRUE (waitFor ([&] { return ! manager->isTimerRunning(); }));
    EXPECT_TRUE (innerReport->returned && outerReport->returned);
}

TEST_F (ThreadPoolTest, StopAllJobsWithoutPoolsReturnsAtOnce)
{
    manager->stopAllJobs();
    EXPECT_EQ (manager->getNumListedJobs(), 0);
    EXPECT_EQ (manager->getPool (0), nullptr);
}

TEST_F (ThreadPoolTest, DestroyingTheManagerInterruptsASlowJobWithoutKillingItsThread)
{
    // JUCE logs a line containing "killing thread" when it ends a thread by force, so counting
    // such lines shows whether that happened. The count is atomic because a log call can come from
    // another thread.
    struct KillWatch : juce::Logger
    {
        void logMessage (const juce::String& m) override
        {
            if (m.contains ("killing thread"))
                kills++;
        }
        std::atomic<int> kills { 0 };
    } watch;
    juce::Logger::setCurrentLogger (&watch);

    auto [job, report] = makeJob();
    manager->addJob (job, {}, {});
    ASSERT_TRUE (waitFor ([&] { return report->started.load(); }));
    // Drops the test's reference, so that destroyed now tells when the manager and the pool let go
    // of theirs.
    job.reset();

    // The job honours its exit request and polls every 5 ms, so it should return well within the
    // time the manager allows.
    manager.reset();

    // The logger is a local object that JUCE does not own, so it must be unset before it goes out
    // of scope.
    juce::Logger::setCurrentLogger (nullptr);
    EXPECT_TRUE (report->sawExit.load());
    EXPECT_TRUE (report->returned.load());
    EXPECT_TRUE (report->destroyed.load());
    EXPECT_FALSE (report->destroyedBeforeReturn.load());
    EXPECT_EQ (watch.kills.load(), 0);
}

TEST_F (ThreadPoolTest, JobOutlivingStopAllJobsStaysOwnedUntilItReturns)
{
    // The job ignores its exit request a little longer than stopAllJobs waits.
    auto [job, report] = makeJob (false, QRVThreadPoolManager::stopTimeoutMs + 300);
    manager->addJob (job, {}, "JOB_ENDED");
    ASSERT_TRUE (waitFor ([&] { return report->started.load(); }));
    job.reset();

    manager->stopAllJobs();

    // The job counts its extra 300 ms from its own start, so less than that is left here. Anything
    // slow put before these three checks could let the job return first.
    EXPECT_EQ (manager->getNumListedJobs(), 0);
    EXPECT_FALSE (report->returned.load());
    EXPECT_FALSE (report->destroyed.load()) << "the pool still runs it";

    ASSERT_TRUE (waitFor ([&] { return report->destroyed.load(); }, 5000));
    EXPECT_FALSE (report->destroyedBeforeReturn.load());
    // The timer must keep running after stopAllJobs as long as a pool still has a job, otherwise
    // that pool would never be removed.
    ASSERT_TRUE (waitFor ([&] { return ! manager->isTimerRunning(); }));
    EXPECT_EQ (manager->getPool (0), nullptr);
    EXPECT_TRUE (messages.isEmpty()) << "a stopped job posts no end message";
}

TEST_F (ThreadPoolTest, UnknownPoolTypeRunsOnTheFirstPool)
{
    struct OddJob : QRVThreadPoolJobBase
    {
        // A type no pool exists for; the manager is expected to fall back to pool 0.
        OddJob() : QRVThreadPoolJobBase ("odd") { poolType = 9; }
        JobStatus runJob() override
        {
            ran = true;
            return jobHasFinished;
        }
        std::atomic<bool> ran { false };
    };

    auto job = std::make_shared<OddJob>();
    manager->addJob (job, {}, {});
    // Checked before pumping, because the timer may remove the pool as soon as the job is done.
    EXPECT_NE (manager->getPool (0), nullptr);
    ASSERT_TRUE (waitFor ([&] { return ! manager->isTimerRunning(); }));
    EXPECT_TRUE (job->ran.load());
}

TEST (JobPool, StopLeavesAJobThatIgnoresItsExitRequestToFinishOnItsOwnThread)
{
    auto report = std::make_shared<ProbeJob::Report>();
    auto job = std::make_shared<ProbeJob> (report, false, 600);
    auto pool = std::make_unique<QRVJobPool> (2);
    pool->addJob (job);
    ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return report->started.load(); }));
    job.reset();

    // The job ignores its exit request until it has run for more than 600 ms, so a bound of 100 ms
    // runs out first and stop reports false.
    EXPECT_FALSE (pool->stop (100)) << "the job still runs after the bound";
    pool.reset();

    // Destroying the pool must not wait for the job. About 500 ms of its time are left, so it
    // should still be alive here.
    EXPECT_FALSE (report->destroyed.load()) << "its thread still owns it";
    ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return report->destroyed.load(); }, 5000));
    EXPECT_TRUE (report->sawExit.load());
    EXPECT_FALSE (report->destroyedBeforeReturn.load());
}

TEST (JobPool, JobsThatAskToRunAgainDoSoUntilTheyAreRemoved)
{
    struct Repeating : juce::ThreadPoolJob
    {
        Repeating() : juce::ThreadPoolJob ("repeat") {}
        JobStatus runJob() override
        {
            // The pause keeps the job in the pool for some milliseconds, so the second addJob
            // finds it still there.
            juce::Thread::sleep (1);
            return ++runs < 5 ? jobNeedsRunningAgain : jobHasFinished;
        }
        std::atomic<int> runs { 0 };
    };

    QRVJobPool pool (1);
    auto job = std::make_shared<Repeating>();
    pool.addJob (job);
    pool.addJob (job);
    ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return pool.getNumJobs() == 0; }));
    // Runs 1 to 4 ask for another run and the fifth finishes. A second queue entry would have run
    // once more and left 6.
    EXPECT_EQ (job->runs.load(), 5) << "queued once, run until it finished";
    EXPECT_TRUE (pool.stop (1000));
}

namespace
{
    /** A job that notes the thread it ran on and, when gated, runs until the gate opens. */
    struct ThreadNotingJob : juce::ThreadPoolJob
    {
        // A job that is not gated opens its gate at once and runs straight through.
        explicit ThreadNotingJob (bool gated) : juce::ThreadPoolJob ("noting")
        {
            if (! gated)
                gate.signal();
        }

        JobStatus runJob() override
        {
            thread = std::this_thread::get_id();
            started = true;

            // The exit request ends the wait too, so a pool can be stopped while the gate is still
            // closed.
            while (! gate.wait (5) && ! shouldExit()) {}

            finished = true;
            return jobHasFinished;
        }

        // Not atomic; read it only once the job has left the pool or its started flag has been
        // seen.
        std::thread::id thread;
        std::atomic<bool> started { false }, finished { false };
        juce::WaitableEvent gate { true };
    };

    size_t countDistinctThreads (const std::vector<std::shared_ptr<ThreadNotingJob>>& jobs)
    {
        std::set<std::thread::id> threads;

        // A job that never ran still holds the default ID, which counts as one more thread, so
        // pass only jobs that have run.
        for (auto& job : jobs)
            threads.insert (job->thread);

        return threads.size();
    }
}

TEST (JobPool, JobsQueuedOneAfterAnotherReuseTheOneWorkerTheyStarted)
{
    QRVJobPool pool (4);
    std::vector<std::shared_ptr<ThreadNotingJob>> jobs;

    for (int i = 0; i < 5; ++i)
    {
        jobs.push_back (std::make_shared<ThreadNotingJob> (false));
        pool.addJob (jobs.back());
        // Waits until the pool is empty before queuing the next job, so that there is never work
        // for a second worker.
        ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return pool.getNumJobs() == 0; }));
    }

    EXPECT_EQ (countDistinctThreads (jobs), 1u) << "an idle worker takes the next job; no other is started";
    EXPECT_TRUE (pool.stop (1000));
}

TEST (JobPool, JobsThatFindNoIdleWorkerStartMoreUpToThePoolSize)
{
    QRVJobPool pool (3);
    std::vector<std::shared_ptr<ThreadNotingJob>> jobs;

    for (int i = 0; i < 5; ++i)
    {
        jobs.push_back (std::make_shared<ThreadNotingJob> (true));
        pool.addJob (jobs.back());
    }

    const auto numStarted = [&] {
        return std::count_if (jobs.begin(), jobs.end(), [] (auto& j) { return j->started.load(); });
    };
    ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return numStarted() == 3; }));
    // Three jobs are running now and their gates are closed. The extra 50 ms give a fourth, which
    // would be wrong, time to show up.
    TestEnvironment::pumpMessagesFor (50);
    EXPECT_EQ (numStarted(), 3) << "the pool's size bounds the jobs that run at once";

    for (auto& job : jobs)
        job->gate.signal();

    ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return pool.getNumJobs() == 0; }));
    // The two jobs left waiting run on the same three workers once the gates open, so five jobs
    // give three thread IDs.
    EXPECT_EQ (countDistinctThreads (jobs), 3u);
    EXPECT_TRUE (pool.stop (1000));
}

TEST (JobPool, StoppingRightAfterQueuingEndsEveryWorkerWhetherStartedOrNot)
{
    // The workers are started by another thread, so a stop may come before, during or after the
    // start of each; every order must end with all workers joined and no job left running.
    for (int round = 0; round < 200; ++round)
    {
        // These gates are never opened, so only the exit request made by stop can end a job that
        // has started.
        QRVJobPool pool (4);
        std::vector<std::shared_ptr<ThreadNotingJob>> jobs;

        for (int i = 0; i < 3; ++i)
        {
            jobs.push_back (std::make_shared<ThreadNotingJob> (true));
            pool.addJob (jobs.back());
        }

        ASSERT_TRUE (pool.stop (2000)) << "round " << round;

        // A job either never started, with both flags false, or ran to its end, with both true.
        // Started without finished would mean that stop returned while it was running.
        for (auto& job : jobs)
            EXPECT_EQ (job->started.load(), job->finished.load()) << "round " << round;

        EXPECT_EQ (pool.getNumJobs(), 0);
    }
}

namespace
{
    /** A job that throws what it was given to throw. */
    struct ThrowingJob : QRVThreadPoolJobBase
    {
        explicit ThrowingJob (std::function<void()> throwIt)
            : QRVThreadPoolJobBase ("thrower"), doThrow (std::move (throwIt))
        {
        }

        JobStatus runJob() override
        {
            // Set before the throw, so the test can tell a job that threw from one that never ran.
            ran = true;
            doThrow();
            return jobHasFinished;
        }

        std::function<void()> doThrow;
        std::atomic<bool> ran { false };
    };

    /** The log's lines without their times that contain the text. */
    juce::StringArray logLinesWith (const juce::String& text)
    {
        juce::StringArray found;

        for (const auto& line : LogFileLines::readWithoutTime())
            if (line.contains (text))
                found.add (line);

        return found;
    }
}

TEST_F (ThreadPoolTest, AJobThatThrowsIsLoggedThroughTheProcessorsLogWithWhatItSaid)
{
    // The test below expects exactly one matching line, so it must not find entries left by
    // earlier tests.
    LogFileLines::resetProductFolder();
    QRVGlobalInfo globalInfo (&fake);
    fake.globalInfo = &globalInfo;
    QRVLogger logger (&fake);
    fake.logger = &logger;

    auto job = std::make_shared<ThrowingJob> ([] { throw std::runtime_error ("the record ends early"); });
    manager->addJob (job, {}, {});
    ASSERT_TRUE (waitFor ([&] { return ! manager->isTimerRunning(); }));
    EXPECT_TRUE (job->ran.load());

    const auto lines = logLinesWith ("STOPPED BY AN EXCEPTION");
    ASSERT_EQ (lines.size(), 1) << LogFileLines::read().joinIntoString ("\n");
    // Only the end of the line is compared, from the logger's ID on; what precedes the ID is left
    // open.
    EXPECT_TRUE (lines[0].endsWith (":" + logger.getLoggerId()
                                    + "][ERROR] JOB thrower STOPPED BY AN EXCEPTION: the record ends early"))
        << lines[0];

    // The logger dies with this test's body, before the fixture's destructor would end the
    // manager. Ending the manager here keeps it from using a dead logger.
    manager.reset();
    fake.logger = nullptr;
}

TEST (JobPool, AJobThatThrowsIsLoggedAndThePoolRunsTheNextJob)
{
    struct Case
    {
        std::function<void()> throwIt;
        const char* logged;
    };

    // A standard exception is logged with its what() text. The thrown 7 has none, so a fixed
    // phrase takes its place.
    const Case cases[] = {
        { [] { throw std::logic_error ("no such field"); }, "no such field" },
        { [] { throw std::bad_alloc(); }, "std::bad_alloc" },
        { [] { throw 7; }, "an exception that is no std::exception" },
    };

    for (const auto& c : cases)
    {
        LogFileLines::resetProductFolder();
        QRVJobPool pool (1);
        auto thrower = std::make_shared<ThrowingJob> (c.throwIt);
        auto next = std::make_shared<ThreadNotingJob> (false);
        pool.addJob (thrower);
        // With a single worker, this job can finish only if the exception did not cost the pool
        // its ability to run jobs.
        pool.addJob (next);
        ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return pool.getNumJobs() == 0; })) << c.logged;
        EXPECT_TRUE (next->finished.load()) << c.logged;
        EXPECT_TRUE (pool.stop (1000));

        // Without a processor, the pool writes to the product's log file itself.
        EXPECT_EQ (
            LogFileLines::readWithoutTime(),
            juce::StringArray ("[T:Tarvex][ERROR] JOB thrower STOPPED BY AN EXCEPTION: " + juce::String (c.logged)));
    }
}

#if JUCE_LINUX
TEST (JobPool, AWorkerThatCannotBeCreatedIsLoggedAndALaterJobStartsOne)
{
    // Every thread made with the default attributes asks for a stack larger than the address
    // space while this is set, so the worker's creation fails as it does when a process runs out
    // of threads or memory.
    struct ScopedUncreatableThreads
    {
        // Saves the process-wide default attributes and then replaces them. While this object
        // lives, other threads created with default attributes would fail as well, so its scope is
        // kept short.
        ScopedUncreatableThreads()
        {
            pthread_getattr_default_np (&saved);
            pthread_attr_t huge;
            pthread_attr_init (&huge);
            // Half the range of size_t, rounded down to a multiple of 64 KiB so that the size
            // stays aligned to whole pages.
            pthread_attr_setstacksize (&huge, (std::numeric_limits<size_t>::max() / 2) & ~(size_t) 0xffff);
            // Records whether the new default was accepted; without it the test would prove
            // nothing, so the test asserts it.
            set = pthread_setattr_default_np (&huge) == 0;
            pthread_attr_destroy (&huge);
        }

        ~ScopedUncreatableThreads()
        {
            pthread_setattr_default_np (&saved);
            pthread_attr_destroy (&saved);
        }

        pthread_attr_t saved;
        bool set = false;
    };

    // A pool with a slot left after the failure, and pools whose every slot failed once: the
    // failed slots are free again, so a later job still starts a worker.
    struct Case
    {
        int poolSize, failures;
    };

    for (const auto c : { Case { 2, 1 }, Case { 1, 1 }, Case { 2, 2 } })
    {
        SCOPED_TRACE ("pool of " + std::to_string (c.poolSize) + ", " + std::to_string (c.failures) + " failures");
        LogFileLines::resetProductFolder();
        QRVJobPool pool (c.poolSize);
        std::vector<std::shared_ptr<ThreadNotingJob>> jobs;
        const auto failures = [] { return logLinesWith ("COULD NOT START A WORKER THREAD"); };

        {
            ScopedUncreatableThreads uncreatable;
            ASSERT_TRUE (uncreatable.set);

            for (int i = 0; i < c.failures; ++i)
            {
                jobs.push_back (std::make_shared<ThreadNotingJob> (false));
                pool.addJob (jobs.back());
                // Waiting for each failure's log line before queuing the next job makes every
                // addJob meet a failure of its own.
                ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return failures().size() == i + 1; }))
                    << LogFileLines::read().joinIntoString ("\n");
            }
        }

        for (const auto& line : failures())
        {
            EXPECT_TRUE (line.startsWith ("[T:Tarvex][ERROR] THREAD POOL COULD NOT START A WORKER THREAD: ")) << line;
            EXPECT_TRUE (line.endsWith ("; ITS JOBS WAIT FOR A LATER WORKER")) << line;
        }

        // The jobs stay queued although no worker could be started for them.
        for (const auto& job : jobs)
            EXPECT_FALSE (job->started.load());

        // The default attributes are restored by now. The worker started for this job must also
        // take those left waiting: a pool of 2 with 2 failures has three jobs to finish.
        jobs.push_back (std::make_shared<ThreadNotingJob> (false));
        pool.addJob (jobs.back());
        ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return pool.getNumJobs() == 0; }));

        for (const auto& job : jobs)
            EXPECT_TRUE (job->finished.load());

        EXPECT_EQ (failures().size(), c.failures);
        EXPECT_TRUE (pool.stop (1000));
    }
}
#endif
