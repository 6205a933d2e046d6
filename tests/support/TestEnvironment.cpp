#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <juce_events/juce_events.h>

namespace
{
    juce::File& tempRoot()
    {
        static juce::File root;
        return root;
    }

    juce::File createTempRoot()
    {
        char pattern[] = "/tmp/tarvex-tests-XXXXXX";
        const char* made = ::mkdtemp (pattern);
        if (made == nullptr)
            std::abort();

        juce::File root (made);
        root.getChildFile ("config").createDirectory();
        ::setenv ("HOME", made, 1);
        ::setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        return root;
    }
}

namespace TestEnvironment
{
    juce::File getTempRoot() { return tempRoot(); }

    juce::File makeTempFolder (const juce::String& prefix)
    {
        static std::atomic<int> counter { 0 };
        auto folder = tempRoot().getChildFile (prefix + "-" + juce::String (++counter));
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    bool pumpMessagesUntil (std::function<bool()> predicate, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! predicate())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return predicate();

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    void pumpMessagesFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

int main (int argc, char** argv)
{
    // The environment must be in place before JUCE reads any special location.
    tempRoot() = createTempRoot();

    // Web-service requests go to a closed loopback port unless a test points them at its own
    // loopback server: nothing leaves the machine, neither a name lookup nor a proxied request.
    ::setenv ("TARVEX_SERVICE_BASE_URL", "http://127.0.0.1:9", 1);
    ::setenv ("no_proxy", "*", 1);
    ::setenv ("NO_PROXY", "*", 1);

    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    if (std::getenv ("TARVEX_KEEP_TEST_FILES") == nullptr)
        tempRoot().deleteRecursively();

    return result;
}
