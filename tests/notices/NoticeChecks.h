#pragma once

#include <juce_core/juce_core.h>
#include "notices/QRVIssueBase.h"

/** Helpers for tests that look at what a notice shows or press its buttons. */
namespace NoticeChecks
{
    /** What a notice shows: its three texts, its icon, whether it is forced and its button
        captions in display order. */
    struct Face
    {
        const char* title;
        const char* message;
        const char* question;
        QRVIssues::IssueIcon icon;
        bool forced;
        juce::StringArray buttons;
    };

    /** Expects the notice to show exactly this face; the icon must be the same SVG data. */
    void expectFace (QRVIssues::IssueBase& issue, const Face& face);

    /** The captions in display order. */
    juce::StringArray captions (QRVIssues::IssueBase& issue);

    /** Runs the action of the button with that caption and answers its result; a missing button
        fails the test and answers false. */
    bool press (QRVIssues::IssueBase& issue, const juce::String& caption);
}
