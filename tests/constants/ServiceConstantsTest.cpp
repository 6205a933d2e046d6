/*
 * Pins the texts and numbers used around service requests: failure messages, the statuses that
 * count as unreachable, the build text, a setting key and the download job kinds. Each test
 * compares one group with literals, so an intended change to a constant has to be made here too.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "constants/BuildNumber.h"
#include "constants/DownloadJobKinds.h"
#include "constants/LogLevelKey.h"
#include "constants/RequestFailureMessages.h"
#include "constants/ServiceUnavailableStatuses.h"

TEST (ServiceConstants, FailureMessagesAreATitleAndAnAdviceLine)
{
    struct Case
    {
        const juce::String& message;
        const char* title;
        const char* advice;
        // Counts title, line feed and advice: 18 + 1 + 16 = 35 for the connection message. It also
        // catches stray spaces.
        int length;
    };
    const Case cases[] = {
        { RequestFailureMessages::ConnectionFailureMessage, "Connection Failure", "Please try again", 35 },
        { RequestFailureMessages::MaintenanceModeMessage, "Maintenance Mode", "Please try again later", 39 },
        { RequestFailureMessages::PermissionsFailureMessage,
          "Permissions failure",
          "Please check directory permissions",
          54 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.message.length(), c.length) << c.title;
        EXPECT_FALSE (c.message.containsChar ('\r'));

        // Splits at line feeds only; the empty third argument means that quote characters get no
        // special treatment.
        const auto lines = juce::StringArray::fromTokens (c.message, "\n", "");
        ASSERT_EQ (lines.size(), 2) << c.title;
        EXPECT_EQ (lines[0], c.title);
        EXPECT_EQ (lines[1], c.advice);
    }
}

TEST (ServiceConstants, OnlyNoAnswerAnd503MeanTheServiceIsUnreachable)
{
    // clang-format off
    const std::pair<int, bool> cases[] = {
        { 503, true },
        { -1, true },
        { 500, false },
        { 502, false },
        { 504, false },
        { -2, false },
        { 200, false },
    };
    // clang-format on

    EXPECT_EQ (ServiceUnavailableStatuses.size(), 2);

    // With the size fixed at 2 and both 503 and -1 found, no other status can be in the list. The
    // false rows guard against widening it to nearby server errors such as 502 and 504.
    for (const auto& [status, unreachable] : cases)
        EXPECT_EQ (ServiceUnavailableStatuses.contains (status), unreachable) << status;
}

TEST (ServiceConstants, BuildAndSettingTexts)
{
    // The first operand is wrapped in juce::String because two C string literals cannot be joined
    // with +. Raising the version or the build number means updating this text.
    EXPECT_EQ (juce::String (JucePlugin_VersionString) + "r" + BuildNumber, "1.0.0r2");
    EXPECT_EQ (LOG_LEVEL, "LOG_LEVEL");
}

TEST (ServiceConstants, SixPoolKindsInTypeOrder)
{
    const juce::StringArray expected { "Primary Action",    "Primary Download",        "Background Download",
                                       "Bulk Download Job", "Preset Content Download", "Local File Manipulation" };
    EXPECT_EQ (DownloadJobKinds, expected);
    // Index 6 is one past the last of the six kinds, and juce::StringArray answers it with an
    // empty string.
    EXPECT_TRUE (DownloadJobKinds[6].isEmpty());
}
