#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/services/QRVJobPool.h"
#include "foundation/platform/QRVPlatformExitHandlers.h"
#include "network/QRVPlatformHttp.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "foundation/interfaces/QRVRequestManagerInterface.h"
#include "network/QRVRequestBase.h"
#include "foundation/interfaces/QRVProcessEnd.h"
#include "tests/network/BlockingResolver.h"
#include "tests/network/HttpSetUpHold.h"
#include "tests/network/LoopbackHttpServer.h"
#include "tests/network/ScopedServiceBaseUrl.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ThreadBacktraces.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#if JUCE_LINUX
#include "tests/support/HttpLibraryLoaded.h"
#include "tests/support/BuildPaths.h"

#include <atomic>
#include <csignal>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#endif

// A process that ends right after its last instance went ends cleanly, whatever that instance's
// requests were doing: the first one may have been setting the HTTP library up, or cleaning its
// stream up, as the C runtime's exit handlers ran. A process that ends with an instance open, or
// that forks beside one, ends without waiting for any thread of the instance's.
//
// What a test here runs as the process ends it registers with the C runtime itself (on_exit): code
// linked with the framework that calls std::atexit registers with the module, whose handlers the
// process's end leaves alone (see QRVPlatformExitHandlers). The module's own handler was
// registered as this program started, so it runs after every handler a test registers.

#if JUCE_LINUX
TEST (ProcessExit, AProcessThatEndsAsItsOnlyInstanceSetsTheHttpLibraryUpEndsCleanly)
{
    // Each run is a process of its own, whose first request loads the library; the instance goes,
    // and the process ends, the moment the library is in, while its set-up is still under way.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (int run = 0; run < 6; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));

        EXPECT_EXIT (
            {
                auto instance =
                    std::unique_ptr<TarvexAudioProcessor> (static_cast<TarvexAudioProcessor*> (createPluginFilter()));
                const bool loaded = TestEnvironment::pumpMessagesUntil (httpLibraryIsLoaded, 5000);
                instance.reset();
                std::exit (loaded ? 0 : 3);
            },
            ::testing::ExitedWithCode (0),
            "");
    }
}
#endif

#if JUCE_LINUX
TEST (ProcessExit, AnInstanceDestroyedAtOnceLeavesTheHttpLibraryToTheNextOne)
{
    // A host's scan: the first instance goes moments after it was made (its requests have started
    // on their worker), before they are old enough to load the library, so its teardown waits for
    // no load; the next one's ping still loads it. Whether the first went before its requests were
    // old enough is measured, not assumed: a busy machine may hold this thread between the
    // instance's making and its teardown for longer than that age, and a request of that age loads
    // the library as it should. Only a first instance gone within the age may leave it unloaded.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            const auto made = std::chrono::steady_clock::now();
            auto first = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
            TestEnvironment::pumpMessagesUntil ([] { return false; }, 10);
            first.reset();
            const bool wentYoung = std::chrono::steady_clock::now() - made
                                   < std::chrono::milliseconds (QRVRequestBase::firstSetUpAgeMs);
            const bool loadedForTheFirst = TestEnvironment::pumpMessagesUntil (httpLibraryIsLoaded, 300);

            auto instance = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
            const bool loadedForTheNext = TestEnvironment::pumpMessagesUntil (httpLibraryIsLoaded, 5000);
            instance.reset();
            std::exit (loadedForTheFirst && wentYoung ? 3 : (loadedForTheNext ? 0 : 4));
        },
        ::testing::ExitedWithCode (0),
        "");
}
#endif

#if JUCE_LINUX
namespace
{
    /** Lets the held set-up go on, once the process has begun to end; an on_exit handler. */
    void releaseTheSetUp (int, void*) { HttpSetUpHold::get().release(); }

    /** Ends the process with the status unless it has ended by itself within a minute: a process
        whose end waits for what never comes fails instead of hanging the test run. */
    void failAfterAMinute (int status)
    {
        std::thread ([status] {
            std::this_thread::sleep_for (std::chrono::minutes (1));
            std::_Exit (status);
        }).detach();
    }
}

TEST (ProcessExit, NeitherAnInstanceNorTheProcessEndWaitsForAHeldHttpSetUp)
{
    // Two instances live; their requests start the library's set-up, which is held before it loads
    // anything. Both go while it is held, the last one too, whose teardown also shuts JUCE down:
    // neither waits for it. The process then ends, the set-up still held for good: its end does
    // not wait for it either.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            failAfterAMinute (9);
            QRVPlatformHttp::setSetUpHookForTests (&HttpSetUpHold::holdHere);
            auto& hold = HttpSetUpHold::get();

            auto first = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
            auto other = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());

            if (! TestEnvironment::pumpMessagesUntil ([&] { return hold.isHeld(); }, 5000))
                std::exit (3);

            // A teardown that waits for the set-up ends only when this lets it go; once both have
            // gone, it lets go of nothing.
            static std::atomic<bool> bothWent { false };
            std::thread ([&hold] {
                std::this_thread::sleep_for (std::chrono::seconds (5));

                if (! bothWent)
                    hold.release();
            }).detach();

            first.reset();
            const bool firstWentWhileHeld = hold.isHeld();
            other.reset();
            const bool lastWentWhileHeld = hold.isHeld();
            bothWent = true;

            std::exit (! firstWentWhileHeld ? 4 : (lastWentWhileHeld ? 0 : 5));
        },
        ::testing::ExitedWithCode (0),
        "");
}
#endif

#if JUCE_LINUX
namespace
{
    // The HTTP library's set-up, held in its global set-up as the process ends: what the C
    // library's finalisers of the loaded libraries find. All constant-initialised.
    std::atomic<bool> watchTheFinalisers { false }, theEndHasBegun { false }, finalisersHaveBegun { false };
    std::atomic<bool> setUpHeldInItsMiddle { false }, setUpNeverFinishes { false };

    /** The set-up's hook once the library is loaded: stays in the middle of the global set-up
        until the process's end has begun, and then until the finalisers begin or a fifth of a
        second has passed, or for good. An end that does not wait for the set-up reaches the
        finalisers well within that fifth on a quiet machine (on a busy one it may miss the fault,
        never invent it); one that waits has most of its bound left for the rest of the set-up. */
    void stayInTheMiddleOfTheSetUp()
    {
        setUpHeldInItsMiddle = true;

        while (! theEndHasBegun || setUpNeverFinishes)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        const auto leaveBy = std::chrono::steady_clock::now() + std::chrono::milliseconds (200);

        while (! finalisersHaveBegun && std::chrono::steady_clock::now() < leaveBy)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    /** Run as the process ends, before the module's exit handler. */
    void noteTheEnd (int, void*) { theEndHasBegun = true; }

    /** This program's finaliser, which the C library runs after every exit handler and before
        those of the libraries it uses, libcurl's and GnuTLS's among them: a set-up still half done
        then would meet them. Ends the process with 5 if it is. */
    __attribute__ ((destructor)) void checkTheSetUpAtTheFinalisers()
    {
        if (! watchTheFinalisers)
            return;

        finalisersHaveBegun = true;

        if (! QRVPlatformHttp::isSetUp())
            std::_Exit (5);
    }
}

TEST (ProcessExit, TheLibrariesFinalisersNeverMeetTheHttpSetUpHalfDone)
{
    // The process ends while an instance's set-up has loaded the library and is in its global
    // set-up, which, held there, is still going on as the end begins. The end waits for it: the
    // libraries' finalisers find it done. A set-up that never finishes does not hold the end for
    // good: the process still ends, with its status, a bound later.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (const bool neverFinishes : { false, true })
    {
        SCOPED_TRACE (neverFinishes ? "a set-up that never finishes" : "a set-up that finishes");

        EXPECT_EXIT (
            {
                failAfterAMinute (9);
                setUpNeverFinishes = neverFinishes;
                watchTheFinalisers = ! neverFinishes;
                QRVPlatformHttp::setLoadedHookForTests (&stayInTheMiddleOfTheSetUp);
                auto* instance = createPluginFilter();

                if (! TestEnvironment::pumpMessagesUntil ([] { return setUpHeldInItsMiddle.load(); }, 5000))
                    std::exit (3);

                if (QRVPlatformHttp::isSetUp())
                    std::exit (4);

                juce::ignoreUnused (instance); // open as the process ends
                ::on_exit (noteTheEnd, nullptr);
                std::exit (0);
            },
            ::testing::ExitedWithCode (0),
            "");
    }
}
#endif

#if JUCE_LINUX
namespace
{
    /** A job that runs until released and ignores every request to exit, as a request blocked
        where no cancel reaches it. */
    class HeldJob : public juce::ThreadPoolJob
    {
    public:
        HeldJob() : juce::ThreadPoolJob ("Held") {}

        JobStatus runJob() override
        {
            running = true;

            while (! released)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            return jobHasFinished;
        }

        std::atomic<bool> running { false }, released { false };
    };

    /** Forks children one after the other, each of which does what it is given and then calls
        exit(0), and answers how many of them did not end so. Ten seconds bound only a failure: a
        child that has not ended by then waits for something it will never get, and is killed once
        every thread's backtrace of it is printed; one that crashes prints them itself. */
    int countChildrenThatDoNotEndAtTheirExit (int numChildren, void (*inTheChild)() = nullptr)
    {
        std::vector<pid_t> children;

        for (int i = 0; i < numChildren; ++i)
        {
            const auto child = ::fork();

            if (child == 0)
            {
                ThreadBacktraces::printOnCrash();
                ThreadBacktraces::allowTracingBy ((int) ::getppid());

                if (inTheChild != nullptr)
                    inTheChild();

                std::exit (0);
            }

            if (child > 0)
                children.push_back (child);

            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        int notEnded = numChildren - (int) children.size();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        for (const auto child : children)
        {
            int status = 0;

            while (::waitpid (child, &status, WNOHANG) == 0)
            {
                if (std::chrono::steady_clock::now() > deadline && ! ThreadBacktraces::isPrintingACrash (child))
                {
                    std::printf ("a child still running after 10 s; its threads' backtraces:\n");
                    std::fflush (stdout);
                    ThreadBacktraces::print (child);
                    ::kill (child, SIGKILL);
                    ::waitpid (child, &status, 0);
                    break;
                }

                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }

            if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
                ++notEnded;
        }

        return notEnded;
    }

    /** Queues a HeldJob in the pool and waits until it runs; ends the process with status 4 when it
        does not start within five seconds. */
    std::shared_ptr<HeldJob> startAHeldJob (QRVJobPool& pool)
    {
        auto job = std::make_shared<HeldJob>();
        pool.addJob (job);

        if (! TestEnvironment::pumpMessagesUntil ([&] { return job->running.load(); }, 5000))
            std::exit (4);

        return job;
    }

    /** Ends the process with 0 when every child ended at its exit, else with 10 plus how many did not. */
    [[noreturn]] void exitWithTheChildrenThatDidNotEnd (int notEnded)
    {
        std::exit (notEnded == 0 ? 0 : 10 + std::min (notEnded, 40));
    }

    /** Another thread of the parent that takes the pool's lock and lets go of it all the while it
        lives, so that some children are forked while it holds it. */
    class PoolAsker
    {
    public:
        explicit PoolAsker (QRVJobPool& pool)
            : thread ([this, &pool] {
                  while (asking)
                      (void) pool.getNumJobs();
              })
        {
        }

        ~PoolAsker()
        {
            asking = false;
            thread.join();
        }

    private:
        std::atomic<bool> asking { true };
        std::thread thread;
    };

    /** An instance whose requests have started the HTTP library's set-up, held before it loads
        anything; ends the process with status 3 when the set-up is not held within five seconds. */
    std::unique_ptr<juce::AudioProcessor> makeAnInstanceWhoseHttpSetUpIsHeld()
    {
        QRVPlatformHttp::setSetUpHookForTests (&HttpSetUpHold::holdHere);
        auto instance = std::unique_ptr<juce::AudioProcessor> (createPluginFilter());

        if (! TestEnvironment::pumpMessagesUntil ([] { return HttpSetUpHold::get().isHeld(); }, 5000))
            std::exit (3);

        return instance;
    }
}

TEST (ProcessExit, ChildrenForkedDuringAHeldHttpSetUpAndABusyJobPoolEndAtTheirExit)
{
    // A host that forks (to start a helper, a scanner) while an instance sets the HTTP library up
    // and while a job pool has a worker it let go of still busy: each child has the state of both,
    // but none of their threads, and its exit must not wait for them.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            failAfterAMinute (9);
            auto instance = makeAnInstanceWhoseHttpSetUpIsHeld();

            auto pool = std::make_unique<QRVJobPool> (1);
            auto job = startAHeldJob (*pool);
            pool->stop (0);

            const int notEnded = countChildrenThatDoNotEndAtTheirExit (40);

            job->released = true;
            HttpSetUpHold::get().release();
            instance.reset();
            exitWithTheChildrenThatDidNotEnd (notEnded);
        },
        ::testing::ExitedWithCode (0),
        "");
}

TEST (ProcessExit, ChildrenThatMakeAPoolEndAtTheirExitWhileTheParentUsesItsOwn)
{
    // A forked child that opens an instance makes pools of its own. Its exit must wait only for
    // those: not for the parent's job still running, nor for the parent's pool's lock, which
    // another thread of the parent takes and lets go of all the while, so that some children are
    // forked while it is held.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            failAfterAMinute (9);
            auto pool = std::make_unique<QRVJobPool> (2);
            auto job = startAHeldJob (*pool);
            auto asker = std::make_unique<PoolAsker> (*pool);

            const int notEnded = countChildrenThatDoNotEndAtTheirExit (40, [] {
                // Left open, as a child that ends with its instance open leaves its pools.
                auto* own = new QRVJobPool (1);
                auto ownJob = std::make_shared<HeldJob>();
                ownJob->released = true;
                own->addJob (ownJob);
            });

            asker.reset();
            job->released = true;
            pool->stop (5000);
            exitWithTheChildrenThatDidNotEnd (notEnded);
        },
        ::testing::ExitedWithCode (0),
        "");
}

namespace
{
    /** The pool the parent runs a job in, for its children to let go of. */
    QRVJobPool* parentsPool = nullptr;
}

TEST (ProcessExit, ChildrenThatLetGoOfThePoolTheyInheritedEndAtTheirExit)
{
    // A child that stops or destroys its copy of the parent's pool (as one that closes the
    // instances it inherited before it exits) has none of the pool's workers, and its copy of the
    // pool's lock may be taken for good by the parent's other thread: it must neither wait for
    // them nor take it.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            failAfterAMinute (9);
            parentsPool = new QRVJobPool (2);
            auto job = startAHeldJob (*parentsPool);
            auto asker = std::make_unique<PoolAsker> (*parentsPool);

            const int notEnded = countChildrenThatDoNotEndAtTheirExit (20, [] { parentsPool->stop (5000); })
                                 + countChildrenThatDoNotEndAtTheirExit (20, [] { delete parentsPool; });

            asker.reset();
            job->released = true;
            delete parentsPool;
            exitWithTheChildrenThatDidNotEnd (notEnded);
        },
        ::testing::ExitedWithCode (0),
        "");
}

TEST (ProcessExit, ChildrenForkedWhileAnotherThreadMakesPoolsEndAtTheirExit)
{
    // Pools are made on whichever thread makes an instance, while the host may fork on another
    // one. A child forked in the middle of a pool's making must not inherit a lock of it taken,
    // nor the C runtime's list of exit handlers locked, which its exit takes first.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            failAfterAMinute (9);
            const auto starter = QRVJobPool::getStarter(); // one for every pool made below
            std::atomic<bool> making { true };
            std::thread maker ([&making] {
                while (making)
                {
                    const QRVJobPool pool (1);
                }
            });

            const int notEnded = countChildrenThatDoNotEndAtTheirExit (40);

            making = false;
            maker.join();
            exitWithTheChildrenThatDidNotEnd (notEnded);
        },
        ::testing::ExitedWithCode (0),
        "");
}

TEST (ProcessExit, AnExitUnderTheLoadersLockWhileTheHttpSetUpLoadsEnds)
{
    // A library's constructor ends the process while an instance's HTTP set-up is held; as the
    // process ends, the set-up goes on into its load of the library, which waits for the loader's
    // lock that the exiting thread holds. The process's end must not wait for that load.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            failAfterAMinute (9);
            auto instance = makeAnInstanceWhoseHttpSetUpIsHeld();

            ::on_exit (releaseTheSetUp, nullptr);
            ::dlopen (BuildPaths::exitInConstructorLibrary(), RTLD_NOW | RTLD_LOCAL);
            std::exit (4);
        },
        ::testing::ExitedWithCode (0),
        "");
}

namespace
{
    std::atomic<bool> registrationHeld { false }, registrationReleased { false };

    /** Holds a registration of an exit handler in the middle until it is released. */
    void holdTheRegistration()
    {
        registrationHeld = true;

        while (! registrationReleased)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    /** A function's static object with a destructor: its first use registers that destructor. */
    const juce::String& madeOnFirstUse()
    {
        static const juce::String text ("made on first use");
        return text;
    }
}

TEST (ProcessExit, AChildForkedWhileAnotherThreadRegistersAnExitHandlerEndsAtItsExit)
{
    // A host forks while a thread of the library registers an exit handler: a function's static
    // object first reached on a worker, or one an atexit call there registers. The registration is
    // held in the middle as the host forks, which does not wait for it. A child that copied a lock
    // taken there (the C runtime's list of exit handlers, were it registered there) would wait
    // for it forever in its exit.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    const std::vector<std::pair<const char*, void (*)()>> registrations {
        { "a function's static object", [] { (void) madeOnFirstUse(); } },
        { "an atexit call", [] { std::atexit ([] {}); } },
    };

    for (const auto& [what, registerOne] : registrations)
    {
        SCOPED_TRACE (what);

        EXPECT_EXIT (
            {
                failAfterAMinute (9);
                QRVPlatformExitHandlers::setRegistrationHookForTests (holdTheRegistration);
                std::thread registering (registerOne);

                while (! registrationHeld)
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));

                const auto child = ::fork();

                if (child == 0)
                    std::exit (0);

                registrationReleased = true;
                registering.join();
                int status = 0;

                if (child < 0 || ::waitpid (child, &status, 0) != child)
                    std::exit (3);

                std::exit (WIFEXITED (status) ? WEXITSTATUS (status) : 4);
            },
            ::testing::ExitedWithCode (0),
            "");
    }
}

TEST (ProcessExit, AChildForkedWhileTheFirstJobPoolIsMadeMakesOneOfItsOwn)
{
    // A host forks while its first instance makes its first job pool on another thread. A child
    // that copied a lock of the pools taken by that thread, and was not given it again, waits for
    // it forever as it makes a pool of its own. Each round runs in a copy of the process made
    // before any pool, and forks for as long as its first pool is being made; every child makes a
    // pool and ends, within a bound that only a child waiting forever reaches. The bound is each
    // round's, not the whole run's: 300 rounds take three times as long on a busy machine as on a
    // quiet one, while a round takes a moment either way.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            for (int round = 0; round < 300; ++round)
            {
                const auto copy = ::fork();

                if (copy == 0)
                {
                    ::alarm (60);
                    std::atomic<bool> started { false };
                    std::atomic<bool> made { false };
                    std::thread making ([&] {
                        started = true;
                        const QRVJobPool pool (1);
                        made = true;
                    });

                    while (! started)
                        std::this_thread::yield();

                    int failed = 0;

                    do
                    {
                        const auto child = ::fork();

                        if (child == 0)
                        {
                            ::alarm (20);
                            {
                                const QRVJobPool pool (1);
                            }
                            std::_Exit (0);
                        }

                        int status = 0;

                        if (child < 0 || ::waitpid (child, &status, 0) != child || ! WIFEXITED (status)
                            || WEXITSTATUS (status) != 0)
                            failed = 5;
                    } while (! made && failed == 0);

                    making.join();
                    std::_Exit (failed);
                }

                int status = 0;

                if (copy < 0 || ::waitpid (copy, &status, 0) != copy)
                    std::exit (3);

                if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
                    std::exit (WIFEXITED (status) ? WEXITSTATUS (status) : 4);
            }

            std::exit (0);
        },
        ::testing::ExitedWithCode (0),
        "");
}
#endif

#if JUCE_LINUX
namespace
{
    /** The callbacks of the request in flight as the process ends, and what lets it come back. */
    std::atomic<int> callbacksOfTheRequestInFlight { 0 };
    void (*letTheRequestComeBack)() = nullptr;

    /** Run as the process ends, before the module's exit handler: begins the end as that handler
        does, lets the request come back, and fails the end unless the request's worker then parks,
        its job having delivered nothing. No other worker comes back meanwhile. */
    void letTheRequestComeBackAndFailUnlessItsWorkerParks (int, void*)
    {
        QRVProcessEnd::begin();

        if (QRVProcessEnd::getNumParked() != 0)
            std::_Exit (6);

        letTheRequestComeBack();

        // Ten seconds bound only a failure: a worker that does not park has gone on by then.
        for (int i = 0; i < 2000 && QRVProcessEnd::getNumParked() == 0; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        if (QRVProcessEnd::getNumParked() < 1)
            std::_Exit (7);

        if (callbacksOfTheRequestInFlight.load() != 0)
            std::_Exit (8);
    }

    /** The server of the request in flight, when it waits for an answer: only that request's. */
    LoopbackHttpServer* serverOfTheRequest = nullptr;
}

TEST (ProcessExit, ARequestThatComesBackAsTheProcessEndsParksAndDeliversNothing)
{
    // A host ends without closing its instance while one of its requests waits: for an answer that
    // never comes, or in a name look-up that no cancel reaches. Nothing waits for it, and what it
    // waited for ends only as the process ends (the server goes, the look-up fails): the request
    // must deliver nothing (no callback, no report), and its worker park rather than take up more.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    struct Case
    {
        const char* what;
        bool byNameLookUp;
    };

    for (const auto& [what, byNameLookUp] :
         { Case { "an answer that never comes", false }, Case { "a name look-up that no cancel reaches", true } })
    {
        SCOPED_TRACE (what);

        EXPECT_EXIT (
            {
                failAfterAMinute (9);
                ::on_exit (letTheRequestComeBackAndFailUnlessItsWorkerParks, nullptr);

                // None of these goes before the process: the instance stays open, and its own
                // requests wait for good, so that the one worker that comes back is the request's.
                auto* service = new LoopbackHttpServer();
                service->setResponse ("/api/v1/health", LoopbackHttpServer::Response::hang());
                service->setResponse ("/api/v2/events", LoopbackHttpServer::Response::hang());
                new ScopedServiceBaseUrl (service->getBaseUrl());
                auto* instance = static_cast<TarvexAudioProcessor*> (createPluginFilter());

                auto request = std::make_shared<QRVRequestBase> ("Late Request", instance);
                request->onSuccess = [] (int, const juce::String&) { ++callbacksOfTheRequestInFlight; };
                request->onFailure = [] (int, const juce::String&) { ++callbacksOfTheRequestInFlight; };

                if (byNameLookUp)
                {
                    BlockingResolver::arm();
                    request->url = juce::String ("http://service") + BlockingResolver::suffix + ":8080/late";
                    letTheRequestComeBack = [] { BlockingResolver::release(); };
                }
                else
                {
                    serverOfTheRequest = new LoopbackHttpServer();
                    serverOfTheRequest->setResponse ("/late", LoopbackHttpServer::Response::hang());
                    request->url = serverOfTheRequest->getBaseUrl() + "/late";
                    letTheRequestComeBack = [] { delete serverOfTheRequest; };
                }

                instance->getRequestManager()->addRequest (request);

                const auto waiting = [byNameLookUp = byNameLookUp] {
                    return byNameLookUp ? BlockingResolver::getNumHeld() > 0
                                        : ! serverOfTheRequest->getRequestsFor ("/late").empty();
                };

                if (! TestEnvironment::pumpMessagesUntil (waiting, 5000))
                    std::exit (3);

                std::exit (0);
            },
            ::testing::ExitedWithCode (0),
            "");
    }
}
#endif
