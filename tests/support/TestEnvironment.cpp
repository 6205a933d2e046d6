#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <juce_events/juce_events.h>

namespace
{
    juce::File& tempRoot()
    {
        static juce::File root;
        return root;
    }

    /** Where a test program started by another one (a death test runs this program again) is
        told its parent's folder. */
    constexpr const char* parentRootVariable = "TARVEX_TESTS_PARENT_ROOT";

    /** The parent's folder when this program was started by a test program that is still
        running, else none. */
    juce::File parentRoot()
    {
        const char* parent = std::getenv (parentRootVariable);

        if (parent == nullptr || ! juce::File::isAbsolutePath (parent) || ! juce::File (parent).isDirectory())
            return {};

        return juce::File (parent);
    }

    /** A fresh folder below /tmp, or, in a program started by another test program, below that
        program's folder: such a program (a death test) may end without removing anything, so what
        it made goes when its parent removes its own. */
    juce::File createTempRoot (const juce::File& parent)
    {
        const auto base = parent == juce::File() ? juce::String ("/tmp") : parent.getFullPathName();
        std::string pattern = (base + "/tarvex-tests-XXXXXX").toStdString();
        const char* made = ::mkdtemp (pattern.data());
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

    bool deliverPostedMessages (int timeoutMs)
    {
        // Shared, so that a marker delivered after a time-out writes to memory that still exists.
        const auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        return pumpMessagesUntil ([delivered] { return *delivered; }, timeoutMs);
    }

    void pumpMessagesFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

int main (int argc, char** argv)
{
    // The environment must be in place before JUCE reads any special location.
    tempRoot() = createTempRoot (parentRoot());
    ::setenv (parentRootVariable, tempRoot().getFullPathName().toRawUTF8(), 1);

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
