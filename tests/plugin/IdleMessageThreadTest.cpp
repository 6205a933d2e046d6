// In a host that drives no event loop of the plug-in's, JUCE runs the plug-in's messages on a thread
// of its own. That thread must wait for work, not look for it: a thread that polled woke a thousand
// times a second in every idle host and made everything handed over to it (each step of an
// instance's teardown) wait for the end of its sleep. An instance of each deliverable is left idle
// in a host of our own (dlopen, no JUCE) and the thread's wake-ups are counted by the kernel.

#include "tests/support/Vst2ModuleHost.h"
#include "tests/support/Vst3ModuleHost.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    enum class Deliverable
    {
        vst3,
        vst2
    };

    /** This process's threads, by ID, with their names. */
    std::map<long, std::string> threadsByName()
    {
        std::map<long, std::string> threads;
        DIR* tasks = ::opendir ("/proc/self/task");

        if (tasks == nullptr)
            return threads;

        while (auto* entry = ::readdir (tasks))
        {
            std::ifstream comm (std::string ("/proc/self/task/") + entry->d_name + "/comm");
            std::string threadName;

            if (entry->d_name[0] != '.' && std::getline (comm, threadName))
                threads[std::atol (entry->d_name)] = threadName;
        }

        ::closedir (tasks);
        return threads;
    }

    /** The threads started since the earlier list that kept the name they were started with (the
        process's own): JUCE's plug-in message thread is the one such in a plug-in that has just
        been loaded, as its name is longer than the kernel takes and is not set. */
    std::vector<long> unnamedThreadsSince (const std::map<long, std::string>& earlier)
    {
        const auto processName = threadsByName()[::getpid()];
        std::vector<long> found;

        for (const auto& [thread, threadName] : threadsByName())
            if (earlier.count (thread) == 0 && threadName == processName)
                found.push_back (thread);

        return found;
    }

    /** How often the thread has gone to sleep so far (its voluntary switches: each wait, sleep or
        blocking call that gave up the processor); -1 when it is gone. A preemption is not counted:
        on a busy machine the kernel switches a running thread out many times a second, which says
        nothing of how often it woke by itself. */
    long waitsOf (long thread)
    {
        std::ifstream status ("/proc/self/task/" + std::to_string (thread) + "/status");
        std::string line;
        const std::string key ("voluntary_ctxt_switches:");

        while (std::getline (status, line))
            if (line.rfind (key, 0) == 0)
                return std::atol (line.c_str() + key.size());

        return -1;
    }

    class IdleMessageThread : public ::testing::TestWithParam<Deliverable>
    {};
}

TEST_P (IdleMessageThread, WaitsForWorkInsteadOfWakingEveryMillisecond)
{
    const auto threadsBefore = threadsByName();
    Vst3ModuleHost vst3;
    Vst2ModuleHost vst2;
    Steinberg::Vst::IComponent* component = nullptr;

    if (GetParam() == Deliverable::vst3)
    {
        const char* failure = vst3.open (BuildPaths::builtVst3Module());
        ASSERT_EQ (failure, nullptr) << failure;
        component = vst3.createComponent();
        ASSERT_NE (component, nullptr);
    }
    else
    {
        const char* failure = vst2.open (BuildPaths::builtVst2());
        ASSERT_EQ (failure, nullptr) << failure;
        vst2.start (48000.0f, 512);
    }

    // Other threads the plug-in starts from this thread carry its name too until they name
    // themselves, which each does as it starts: wait for them to, so that only the message thread,
    // which never does, is left. The deadline only bounds a failure.
    auto started = unnamedThreadsSince (threadsBefore);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (started.size() > 1 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
        started = unnamedThreadsSince (threadsBefore);
    }

    ASSERT_EQ (started.size(), 1u) << "not one message thread started with the plug-in";
    const auto thread = started.front();

    // What the new instance posts at first is handled; from then on the instance is idle.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    // Each wake-up follows a wait: the waits counted are the wake-ups (give or take the last).
    const auto before = waitsOf (thread);
    constexpr int idleMs = 500;
    std::this_thread::sleep_for (std::chrono::milliseconds (idleMs));
    const auto wakeUps = waitsOf (thread) - before;

    if (component != nullptr)
    {
        component->terminate();
        component->release();
        vst3.close();
    }
    else
    {
        vst2.close();
    }

    ASSERT_GE (before, 0);
    // A thread that slept 1 ms at a time when idle woke nearly once per millisecond; one that waits
    // wakes for the plug-in's own timers (about 90 messages a second) and its wait's safety limit.
    EXPECT_LT (wakeUps, idleMs / 2) << "the message thread woke " << wakeUps << " times in " << idleMs << " ms";
    // The module's teardown stops the thread, which then still has its own exit to finish after
    // the stop has returned: it must be gone soon after, not at once. The deadline only bounds a
    // failure.
    const auto goneBy = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (threadsByName().count (thread) != 0 && std::chrono::steady_clock::now() < goneBy)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    EXPECT_EQ (threadsByName().count (thread), 0u) << "the message thread outlived the module";
}

INSTANTIATE_TEST_SUITE_P (Deliverables,
                          IdleMessageThread,
                          ::testing::Values (Deliverable::vst3, Deliverable::vst2),
                          [] (const auto& paramInfo) {
                              return paramInfo.param == Deliverable::vst3 ? "VST3" : "VST2";
                          });
