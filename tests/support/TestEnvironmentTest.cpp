#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>
#include <juce_events/juce_events.h>

#include "tests/support/TestEnvironment.h"

// A death test runs this program again in a process that ends inside the test, before the
// program removes its folder: that folder is made inside this run's, which this run removes.
TEST (TestEnvironment, ADeathTestsProgramWorksInsideThisRunsFolder)
{
    const auto style = GTEST_FLAG_GET (death_test_style);
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto ours = TestEnvironment::getTempRoot().getFullPathName().toStdString();

    EXPECT_EXIT (
        {
            std::fprintf (stderr, "folder %s\n", TestEnvironment::getTempRoot().getFullPathName().toRawUTF8());
            std::exit (TestEnvironment::getTempRoot().isDirectory() ? 0 : 1);
        },
        ::testing::ExitedWithCode (0),
        ::testing::HasSubstr ("folder " + ours + "/tarvex-tests-"));

    GTEST_FLAG_SET (death_test_style, style);
}

// The marker is posted after whatever the test posted before, on this thread or another, and JUCE
// delivers posted messages in order: once the marker has come, so has everything before it.
TEST (TestEnvironment, DeliveringPostedMessagesDeliversWhatWasPostedBefore)
{
    // Shared with the messages, so that one delivered after a failed wait writes to live memory.
    const auto order = std::make_shared<std::vector<int>>();

    struct Updater : juce::AsyncUpdater
    {
        explicit Updater (std::shared_ptr<std::vector<int>> o) : log (std::move (o)) {}
        ~Updater() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { log->push_back (2); }
        std::shared_ptr<std::vector<int>> log;
    };

    Updater updater (order);
    juce::MessageManager::callAsync ([order] { order->push_back (1); });
    updater.triggerAsyncUpdate();
    std::thread ([order] { juce::MessageManager::callAsync ([order] { order->push_back (3); }); }).join();
    EXPECT_TRUE (order->empty()) << "nothing is delivered before the loop runs";

    ASSERT_TRUE (TestEnvironment::deliverPostedMessages());
    EXPECT_EQ (*order, (std::vector<int> { 1, 2, 3 }));
}
