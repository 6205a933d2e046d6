#include <gtest/gtest.h>

#include "network/QRVPlatformHttp.h"
#include "tests/network/ThreadNiceness.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#if JUCE_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

// The HTTP library's set-up is tens of milliseconds of processor work, once per process, while a
// host may give the plug-in's threads one core. Asked to, it runs below the priority of the thread
// that asks for it, so that the host's threads (another instance's teardown, its message thread)
// run the moment they are woken; otherwise on the asking thread. The asking thread, the library's
// worker starter, keeps its own priority, which the workers it starts later inherit.

#if JUCE_LINUX
namespace
{
    /** What the set-up's hook saw of the thread that runs the set-up. */
    std::atomic<int> setUpNiceness { -100 };

    void recordSetUpThread() { setUpNiceness.store (nicenessOfThisThread()); }

    struct PriorityCase
    {
        const char* name;
        QRVPlatformHttp::SetUpPriority priority;
        int callerStepsDown; // how far the asking thread lowers itself first
        int setUpStepsBelow; // how far below the caller the set-up runs (at most to 19)
    };

    class HttpSetUpPriority : public ::testing::TestWithParam<PriorityCase>
    {};
}

TEST_P (HttpSetUpPriority, RunsAtThePriorityAskedForWhileTheAskingThreadKeepsItsOwn)
{
    // Each case is a process of its own: the set-up happens once per process.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto param = GetParam();
    const auto steps = param.callerStepsDown;

    EXPECT_EXIT (
        {
            const auto self = (id_t)::gettid();
            ::setpriority (PRIO_PROCESS, self, std::min (nicenessOfThisThread() + steps, 19));
            const auto callerBefore = nicenessOfThisThread();

            QRVPlatformHttp::setSetUpHookForTests (&recordSetUpThread);
            QRVPlatformHttp::isAvailable (param.priority);

            if (! QRVPlatformHttp::isSetUp())
                std::exit (3);

            if (setUpNiceness.load() != std::min (callerBefore + param.setUpStepsBelow, 19))
                std::exit (4);

            std::exit (nicenessOfThisThread() == callerBefore ? 0 : 5);
        },
        ::testing::ExitedWithCode (0),
        "");
}

// clang-format off
const PriorityCase priorityCases[] = {
    { "BelowACallerAtItsOwnPriority", QRVPlatformHttp::SetUpPriority::belowCaller, 0, 10 },
    { "BelowACallerAlreadyLow", QRVPlatformHttp::SetUpPriority::belowCaller, 15, 10 },
    { "AsTheCaller", QRVPlatformHttp::SetUpPriority::asCaller, 0, 0 },
    { "AsACallerAlreadyLow", QRVPlatformHttp::SetUpPriority::asCaller, 5, 0 },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P (QRVPlatformHttp,
                          HttpSetUpPriority,
                          ::testing::ValuesIn (priorityCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });
#endif
