#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <memory>

#include "tests/network/LoopbackHttpServer.h"
#include "tests/network/NetworkTestProcessor.h"
#include "tests/network/ScopedServiceBaseUrl.h"
#include "tests/support/LogFileLines.h"

/**
    Fixture base of the tests that talk to the loopback server: an empty product folder, every
    service address pointed at the server, and a processor stand-in that logs at DEBUG level.
*/
class LoopbackNetworkTest : public ::testing::Test
{
protected:
    LoopbackNetworkTest()
    {
        LogFileLines::resetProductFolder();
        processor = std::make_unique<NetworkTestProcessor> (
            std::vector<std::pair<const char*, juce::var>> { { "LOG_LEVEL", 1 } });
    }

    ~LoopbackNetworkTest() override { processor.reset(); }

    juce::String at (const juce::String& path) const { return server.getBaseUrl() + path; }

    /** Log lines, each with its record prefix removed. */
    static juce::StringArray logTexts()
    {
        juce::StringArray texts;

        for (auto& line : LogFileLines::read())
            texts.add (line.startsWith ("[") && line.contains ("] ") ? line.fromFirstOccurrenceOf ("] ", false, false)
                                                                     : line);

        return texts;
    }

    /** How many log lines (prefix removed) start with the text. */
    static int countLogLines (const juce::String& start)
    {
        int n = 0;

        for (auto& text : logTexts())
            n += text.startsWith (start) ? 1 : 0;

        return n;
    }

    LoopbackHttpServer server;
    ScopedServiceBaseUrl serviceAtServer { server.getBaseUrl() };
    std::unique_ptr<NetworkTestProcessor> processor;
};
