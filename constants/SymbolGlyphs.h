#pragma once

#include <juce_core/juce_core.h>

/** Single-glyph strings used in labels and texts.

    Every string is made from its UTF-8 bytes, so the text is the same whatever the
    compiler's execution character set is. One definition each for the library, built when it
    loads and never changed afterwards. They are inline definitions in this header rather than
    in a source file of their own because other families are built from them (LoopModeNames,
    DirectionNames, PitchClassNameSets): a source file that includes this header before it
    defines such a family is then guaranteed to find the glyphs already built, whatever order
    the library's files are initialised in.
*/
namespace SymbolGlyphs
{
    inline const juce::String bullet = juce::String::fromUTF8 ("\xe2\x80\xa2");             // U+2022
    inline const juce::String threeSpaces { "   " };                                        // three ASCII spaces
    inline const juce::String emDash = juce::String::fromUTF8 ("\xe2\x80\x94");             // U+2014
    inline const juce::String sun = juce::String::fromUTF8 ("\xe2\x98\x80");                // U+2600
    inline const juce::String privateUseGlyph = juce::String::fromUTF8 ("\xee\x84\xb1");    // U+E131
    inline const juce::String star = juce::String::fromUTF8 ("\xe2\x98\x85");               // U+2605
    inline const juce::String degree = juce::String::fromUTF8 ("\xc2\xb0");                 // U+00B0
    inline const juce::String multiply = juce::String::fromUTF8 ("\xc3\x97");               // U+00D7
    inline const juce::String leftArrow = juce::String::fromUTF8 ("\xe2\x86\x90");          // U+2190
    inline const juce::String upArrow = juce::String::fromUTF8 ("\xe2\x86\x91");            // U+2191
    inline const juce::String rightArrow = juce::String::fromUTF8 ("\xe2\x86\x92");         // U+2192
    inline const juce::String downArrow = juce::String::fromUTF8 ("\xe2\x86\x93");          // U+2193
    inline const juce::String northEastArrow = juce::String::fromUTF8 ("\xe2\x86\x97");     // U+2197
    inline const juce::String longRightArrow = juce::String::fromUTF8 ("\xe2\x9f\xb6");     // U+27F6
    inline const juce::String longLeftArrow = juce::String::fromUTF8 ("\xe2\x9f\xb5");      // U+27F5
    inline const juce::String leftRightArrow = juce::String::fromUTF8 ("\xe2\x86\x94");     // U+2194
    inline const juce::String longLeftRightArrow = juce::String::fromUTF8 ("\xe2\x9f\xb7"); // U+27F7
    inline const juce::String upDownArrow = juce::String::fromUTF8 ("\xe2\x86\x95");        // U+2195
    inline const juce::String sharp = juce::String::fromUTF8 ("\xe2\x99\xaf");              // U+266F
    inline const juce::String doubleSharp = juce::String::fromUTF8 ("\xf0\x9d\x84\xaa");    // U+1D12A
    inline const juce::String flat = juce::String::fromUTF8 ("\xe2\x99\xad");               // U+266D
    inline const juce::String doubleFlat = juce::String::fromUTF8 ("\xf0\x9d\x84\xab");     // U+1D12B

    /** The glyphs above addressed by their number, 0 (bullet) to 21 (double flat). */
    inline const juce::StringArray byNumber { bullet,
                                              threeSpaces,
                                              emDash,
                                              sun,
                                              privateUseGlyph,
                                              star,
                                              degree,
                                              multiply,
                                              leftArrow,
                                              upArrow,
                                              rightArrow,
                                              downArrow,
                                              northEastArrow,
                                              longRightArrow,
                                              longLeftArrow,
                                              leftRightArrow,
                                              longLeftRightArrow,
                                              upDownArrow,
                                              sharp,
                                              doubleSharp,
                                              flat,
                                              doubleFlat };
}
