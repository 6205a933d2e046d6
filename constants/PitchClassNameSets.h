#pragma once

#include "constants/SymbolGlyphs.h"

/** Builds the twelve pitch-class names from C to B: the naturals are fixed, the five
    black-key names are taken over (moved) in the order of the C#/Db, D#/Eb, F#/Gb, G#/Ab
    and A#/Bb keys.
*/
juce::StringArray buildPitchClassNames (juce::String cSharpDFlat, juce::String dSharpEFlat,
                                        juce::String fSharpGFlat, juce::String gSharpAFlat,
                                        juce::String aSharpBFlat);

/** Thirteen spellings of the twelve pitch classes, set1 to set13, each made from the sharp
    and flat glyphs of SymbolGlyphs (which precede them in every source file that includes
    this header). Sets with equal contents are still separate objects.
*/
namespace PitchClassNameSets
{
    namespace Spelling
    {
        static inline juce::String sharpOf (const char* letter)  { return letter + SymbolGlyphs::sharp; }
        static inline juce::String flatOf (const char* letter)   { return letter + SymbolGlyphs::flat; }

        static inline juce::String pairOf (const char* sharpLetter, const char* flatLetter, const char* separator)
        {
            return sharpOf (sharpLetter) + separator + flatOf (flatLetter);
        }
    }

    static const juce::StringArray set1  = buildPitchClassNames (Spelling::sharpOf ("C"), Spelling::sharpOf ("D"), Spelling::sharpOf ("F"), Spelling::sharpOf ("G"), Spelling::sharpOf ("A"));
    static const juce::StringArray set2  = buildPitchClassNames (Spelling::flatOf ("D"),  Spelling::flatOf ("E"),  Spelling::flatOf ("G"),  Spelling::flatOf ("A"),  Spelling::flatOf ("B"));
    static const juce::StringArray set3  = buildPitchClassNames (Spelling::pairOf ("C", "D", "/"), Spelling::pairOf ("D", "E", "/"), Spelling::pairOf ("F", "G", "/"),
                                                                 Spelling::pairOf ("G", "A", "/"), Spelling::pairOf ("A", "B", "/"));
    static const juce::StringArray set4  = buildPitchClassNames (Spelling::pairOf ("C", "D", " / "), Spelling::pairOf ("D", "E", " / "), Spelling::pairOf ("F", "G", " / "),
                                                                 Spelling::pairOf ("G", "A", " / "), Spelling::pairOf ("A", "B", " / "));
    static const juce::StringArray set5  = buildPitchClassNames (Spelling::flatOf ("D"),  Spelling::flatOf ("E"),  Spelling::flatOf ("G"),  Spelling::flatOf ("A"),  Spelling::flatOf ("B"));
    static const juce::StringArray set6  = buildPitchClassNames (Spelling::sharpOf ("C"), Spelling::flatOf ("E"),  Spelling::sharpOf ("F"), Spelling::sharpOf ("G"), Spelling::flatOf ("B"));
    static const juce::StringArray set7  = buildPitchClassNames (Spelling::flatOf ("D"),  Spelling::flatOf ("E"),  Spelling::sharpOf ("F"), Spelling::flatOf ("A"),  Spelling::flatOf ("B"));
    static const juce::StringArray set8  = buildPitchClassNames (Spelling::sharpOf ("C"), Spelling::flatOf ("E"),  Spelling::sharpOf ("F"), Spelling::sharpOf ("G"), Spelling::flatOf ("B"));
    static const juce::StringArray set9  = buildPitchClassNames (Spelling::sharpOf ("C"), Spelling::flatOf ("E"),  Spelling::sharpOf ("F"), Spelling::flatOf ("A"),  Spelling::flatOf ("B"));
    static const juce::StringArray set10 = buildPitchClassNames (Spelling::sharpOf ("C"), Spelling::sharpOf ("D"), Spelling::sharpOf ("F"), Spelling::sharpOf ("G"), Spelling::flatOf ("B"));
    static const juce::StringArray set11 = buildPitchClassNames (Spelling::flatOf ("D"),  Spelling::flatOf ("E"),  Spelling::flatOf ("G"),  Spelling::flatOf ("A"),  Spelling::flatOf ("B"));
    static const juce::StringArray set12 = buildPitchClassNames (Spelling::flatOf ("D"),  Spelling::flatOf ("E"),  Spelling::sharpOf ("F"), Spelling::flatOf ("A"),  Spelling::flatOf ("B"));
    static const juce::StringArray set13 = buildPitchClassNames (Spelling::sharpOf ("C"), Spelling::sharpOf ("D"), Spelling::sharpOf ("F"), Spelling::sharpOf ("G"), Spelling::sharpOf ("A"));
}
