#pragma once

#include <juce_core/juce_core.h>

/** How a label shows and stores typed text. */
enum class QRVTextCase
{
    unchanged = 0,             ///< as given
    lower = 1,                 ///< all lower case
    upper = 2,                 ///< all upper case
    title = 3,                 ///< lower case, each word starting with a capital
    titleKeepingFixedWords = 4 ///< title case, the words of FixedCaseWords written as listed
};

/**
    Replaces the musical accidental signs by characters that can be typed: sharp (U+266F) by "#",
    flat (U+266D) by "b", double sharp (U+1D12A) by "##" and double flat (U+1D12B) by "bb".
    F♯ becomes F#, B𝄫 becomes Bbb; any other text is returned unchanged. Any thread.
*/
juce::String normaliseAccidentals (const juce::String& text);

/**
    The text in the given letter case.

    Title case lower-cases the text and then capitalises (in ASCII) the first character of each
    word; an ASCII white-space or punctuation character starts a new word, any other character
    (digits and non-ASCII letters included) continues one: "hello-world again" gives
    "Hello-World Again", "2nd take" gives "2nd Take". The fixed-word variant then writes every
    space-separated token that equals an entry of FixedCaseWords, ignoring case, as the entry is
    written ("lfo to mw" gives "LFO To MW"; "(khz)" stays "(Khz)", the brackets being part of the
    token). A case outside the enumeration leaves the text unchanged. Any thread.
*/
juce::String applyTextCase (const juce::String& text, QRVTextCase textCase);
