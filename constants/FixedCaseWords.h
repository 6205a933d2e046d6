#pragma once

#include <juce_core/juce_core.h>

/** Words that keep their exact letter case when a label is title-cased.

    A whole word of a title-cased label that equals an entry, ignoring case, is written
    exactly as the entry is. One definition for the library, built at load, never changed.
*/
extern const juce::StringArray FixedCaseWords;
