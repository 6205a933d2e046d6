/*
 * Compares a notice with its expected appearance and presses its buttons by caption, asking the
 * notice for its button list each time.
 */
#include "tests/notices/NoticeChecks.h"
#include <gtest/gtest.h>

namespace NoticeChecks
{
    void expectFace (QRVIssues::IssueBase& issue, const Face& face)
    {
        SCOPED_TRACE (face.title);
        EXPECT_EQ (issue.getTitle(), face.title);
        EXPECT_EQ (issue.getMessage(), face.message);
        EXPECT_EQ (issue.getQuestion(), face.question);
        EXPECT_EQ (issue.getIcon().svgData, face.icon.svgData);
        EXPECT_EQ (issue.getIcon().numBytes, face.icon.numBytes);
        EXPECT_EQ (issue.isForced(), face.forced);
        // Compares the order of the buttons as well as their texts.
        EXPECT_EQ (captions (issue), face.buttons);
    }

    juce::StringArray captions (QRVIssues::IssueBase& issue)
    {
        juce::StringArray result;

        for (const auto& button : issue.getButtonDescriptions())
            result.add (button.text);

        return result;
    }

    bool press (QRVIssues::IssueBase& issue, const juce::String& caption)
    {
        // The first button with this caption runs, and its own result is passed on. An unknown
        // caption fails the test and gives false.
        for (auto& button : issue.getButtonDescriptions())
            if (button.text == caption)
                return button.action();

        ADD_FAILURE() << "no button " << caption;
        return false;
    }
}
