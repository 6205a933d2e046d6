/*
 * Both helpers ask the issue for its button descriptions on each call and go by their text.
 */
#include "tests/network/NoticeButtons.h"
#include <gtest/gtest.h>

namespace NoticeButtons
{
    juce::StringArray captions (QRVIssues::IssueBase& issue)
    {
        juce::StringArray result;

        for (const auto& button : issue.getButtonDescriptions())
            result.add (button.text);

        return result;
    }

    bool press (QRVIssues::IssueBase& issue, const juce::String& caption)
    {
        // With repeated captions the first match is run.
        for (auto& button : issue.getButtonDescriptions())
            if (button.text == caption)
                return button.action();

        // A non-fatal failure: the calling test carries on.
        ADD_FAILURE() << "no button " << caption;
        return false;
    }
}
