#pragma once

#include "constants/SymbolGlyphs.h"

/** Builds the twelve pitch-class names from C to B: the naturals are fixed, the five
    black-key names are taken over (moved) in the order of the C#/Db, D#/Eb, F#/Gb, G#/Ab
    and A#/Bb keys.
*/
juce::StringArray buildPitchClassNames (juce::String cSharpDFlat,
                                        juce::String dSharpEFlat,
                                        juce::String fSharpGFlat,
                                        juce::String gSharpAFlat,
                                        juce::String aSharpBFlat);

/** Thirteen spellings of the twelve pitch classes, set1 to set13, each made from the sharp
    and flat glyphs of SymbolGlyphs (which are built before them). One definition each, built
    at load. Sets with equal contents are still separate objects.
*/
namespace PitchClassNameSets
{
    namespace Spelling
    {
        static inline juce::String sharpOf (const char* letter) { return letter + SymbolGlyphs::sharp; }
        static inline juce::String flatOf (const char* letter) { return letter + SymbolGlyphs::flat; }

        static inline juce::String pairOf (const char* sharpLetter, const char* flatLetter, const char* separator)
        {
            return sharpOf (sharpLetter) + separator + flatOf (flatLetter);
        }
    }

    extern const juce::StringArray set1;
    extern const juce::StringArray set2;
    extern const juce::StringArray set3;
    extern const juce::StringArray set4;
    extern const juce::StringArray set5;
    extern const juce::StringArray set6;
    extern const juce::StringArray set7;
    extern const juce::StringArray set8;
    extern const juce::StringArray set9;
    extern const juce::StringArray set10;
    extern const juce::StringArray set11;
    extern const juce::StringArray set12;
    extern const juce::StringArray set13;
}
