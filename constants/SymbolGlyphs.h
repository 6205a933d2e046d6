#pragma once

#include <juce_core/juce_core.h>

/** Single-glyph strings used in labels and texts.

    Every string is made from its UTF-8 bytes, so the text is the same whatever the
    compiler's execution character set is. Like every family of this module the members
    have internal linkage: each source file that includes this header holds its own copy,
    built when the library loads and never changed afterwards.
*/
namespace SymbolGlyphs
{
    static const juce::String bullet              = juce::String::fromUTF8 ("\xe2\x80\xa2");      // U+2022
    static const juce::String threeSpaces         { "   " };                                        // three ASCII spaces
    static const juce::String emDash              = juce::String::fromUTF8 ("\xe2\x80\x94");      // U+2014
    static const juce::String sun                 = juce::String::fromUTF8 ("\xe2\x98\x80");      // U+2600
    static const juce::String privateUseGlyph     = juce::String::fromUTF8 ("\xee\x84\xb1");      // U+E131
    static const juce::String star                = juce::String::fromUTF8 ("\xe2\x98\x85");      // U+2605
    static const juce::String degree              = juce::String::fromUTF8 ("\xc2\xb0");          // U+00B0
    static const juce::String multiply            = juce::String::fromUTF8 ("\xc3\x97");          // U+00D7
    static const juce::String leftArrow           = juce::String::fromUTF8 ("\xe2\x86\x90");      // U+2190
    static const juce::String upArrow             = juce::String::fromUTF8 ("\xe2\x86\x91");      // U+2191
    static const juce::String rightArrow          = juce::String::fromUTF8 ("\xe2\x86\x92");      // U+2192
    static const juce::String downArrow           = juce::String::fromUTF8 ("\xe2\x86\x93");      // U+2193
    static const juce::String northEastArrow      = juce::String::fromUTF8 ("\xe2\x86\x97");      // U+2197
    static const juce::String longRightArrow      = juce::String::fromUTF8 ("\xe2\x9f\xb6");      // U+27F6
    static const juce::String longLeftArrow       = juce::String::fromUTF8 ("\xe2\x9f\xb5");      // U+27F5
    static const juce::String leftRightArrow      = juce::String::fromUTF8 ("\xe2\x86\x94");      // U+2194
    static const juce::String longLeftRightArrow  = juce::String::fromUTF8 ("\xe2\x9f\xb7");      // U+27F7
    static const juce::String upDownArrow         = juce::String::fromUTF8 ("\xe2\x86\x95");      // U+2195
    static const juce::String sharp               = juce::String::fromUTF8 ("\xe2\x99\xaf");      // U+266F
    static const juce::String doubleSharp         = juce::String::fromUTF8 ("\xf0\x9d\x84\xaa");  // U+1D12A
    static const juce::String flat                = juce::String::fromUTF8 ("\xe2\x99\xad");      // U+266D
    static const juce::String doubleFlat          = juce::String::fromUTF8 ("\xf0\x9d\x84\xab");  // U+1D12B

    /** The glyphs above addressed by their number, 0 (bullet) to 21 (double flat). */
    static const juce::StringArray byNumber { bullet, threeSpaces, emDash, sun, privateUseGlyph, star,
                                              degree, multiply, leftArrow, upArrow, rightArrow, downArrow,
                                              northEastArrow, longRightArrow, longLeftArrow, leftRightArrow,
                                              longLeftRightArrow, upDownArrow, sharp, doubleSharp, flat,
                                              doubleFlat };
}
