#pragma once

#include <juce_core/juce_core.h>
#include "network/QRVIssueBase.h"

/** Helpers for tests that look at a notice's buttons or press them. */
namespace NoticeButtons
{
    /** The captions in display order. */
    juce::StringArray captions (QRVIssues::IssueBase& issue);

    /** Runs the action of the button with that caption and answers its result; a missing button
        fails the test and answers false. */
    bool press (QRVIssues::IssueBase& issue, const juce::String& caption);
}
