/*
 * Builds thirteen lists of the twelve pitch-class names at load, each by one call of the same
 * builder. The Spelling helpers make the five black-key names from a letter and a glyph, and the
 * builder sets them between the seven fixed naturals. Each list therefore has the same layout,
 * with index 0 for C and 11 for B, and the sets differ only in how indexes 1, 3, 6, 8 and 10 are
 * spelled.
 */
#include "constants/PitchClassNameSets.h"

juce::StringArray buildPitchClassNames (juce::String cSharpDFlat,
                                        juce::String dSharpEFlat,
                                        juce::String fSharpGFlat,
                                        juce::String gSharpAFlat,
                                        juce::String aSharpBFlat)
{
    juce::StringArray names;
    // Reserves room for all twelve names at once, so the adds below do not have to grow the array.
    names.ensureStorageAllocated (12);

    // The order of the adds fixes the index of each name, so a reader can use a pitch class from 0
    // to 11 directly. Swapping two adds would mislabel those notes in all thirteen sets.
    names.add ("C");
    // The parameters are taken by value and used once, so their text can be moved into the list
    // instead of copied. The parameter should not be read after this.
    names.add (std::move (cSharpDFlat));
    names.add ("D");
    names.add (std::move (dSharpEFlat));
    names.add ("E");
    names.add ("F");
    names.add (std::move (fSharpGFlat));
    names.add ("G");
    names.add (std::move (gSharpAFlat));
    names.add ("A");
    names.add (std::move (aSharpBFlat));
    names.add ("B");

    return names;
}

namespace PitchClassNameSets
{
    // Sharps throughout. A sharp is named after the natural below the key, so the letters passed
    // are C, D, F, G and A.
    const juce::StringArray set1 = buildPitchClassNames (Spelling::sharpOf ("C"),
                                                         Spelling::sharpOf ("D"),
                                                         Spelling::sharpOf ("F"),
                                                         Spelling::sharpOf ("G"),
                                                         Spelling::sharpOf ("A"));
    // Flats throughout. A flat is named after the natural above the key, so the same five keys now
    // take the letters D, E, G, A and B.
    const juce::StringArray set2 = buildPitchClassNames (Spelling::flatOf ("D"),
                                                         Spelling::flatOf ("E"),
                                                         Spelling::flatOf ("G"),
                                                         Spelling::flatOf ("A"),
                                                         Spelling::flatOf ("B"));
    // Both spellings of each key, sharp first, joined by a slash without spaces. Index 1 reads C
    // sharp, slash, D flat.
    const juce::StringArray set3 = buildPitchClassNames (Spelling::pairOf ("C", "D", "/"),
                                                         Spelling::pairOf ("D", "E", "/"),
                                                         Spelling::pairOf ("F", "G", "/"),
                                                         Spelling::pairOf ("G", "A", "/"),
                                                         Spelling::pairOf ("A", "B", "/"));
    // The same pairs as set3, but with a space on each side of the slash, so the texts are longer
    // and do not compare equal to those of set3.
    const juce::StringArray set4 = buildPitchClassNames (Spelling::pairOf ("C", "D", " / "),
                                                         Spelling::pairOf ("D", "E", " / "),
                                                         Spelling::pairOf ("F", "G", " / "),
                                                         Spelling::pairOf ("G", "A", " / "),
                                                         Spelling::pairOf ("A", "B", " / "));
    // Same contents as set2.
    const juce::StringArray set5 = buildPitchClassNames (Spelling::flatOf ("D"),
                                                         Spelling::flatOf ("E"),
                                                         Spelling::flatOf ("G"),
                                                         Spelling::flatOf ("A"),
                                                         Spelling::flatOf ("B"));
    // Mixed spelling: sharps at indexes 1, 6 and 8, flats at 3 and 10.
    const juce::StringArray set6 = buildPitchClassNames (Spelling::sharpOf ("C"),
                                                         Spelling::flatOf ("E"),
                                                         Spelling::sharpOf ("F"),
                                                         Spelling::sharpOf ("G"),
                                                         Spelling::flatOf ("B"));
    // Flats except at index 6, which is F sharp rather than G flat.
    const juce::StringArray set7 = buildPitchClassNames (Spelling::flatOf ("D"),
                                                         Spelling::flatOf ("E"),
                                                         Spelling::sharpOf ("F"),
                                                         Spelling::flatOf ("A"),
                                                         Spelling::flatOf ("B"));
    // Same contents as set6.
    const juce::StringArray set8 = buildPitchClassNames (Spelling::sharpOf ("C"),
                                                         Spelling::flatOf ("E"),
                                                         Spelling::sharpOf ("F"),
                                                         Spelling::sharpOf ("G"),
                                                         Spelling::flatOf ("B"));
    // Differs from set6 only at index 8, which is A flat here instead of G sharp.
    const juce::StringArray set9 = buildPitchClassNames (Spelling::sharpOf ("C"),
                                                         Spelling::flatOf ("E"),
                                                         Spelling::sharpOf ("F"),
                                                         Spelling::flatOf ("A"),
                                                         Spelling::flatOf ("B"));
    // Sharps except at index 10, which is B flat rather than A sharp.
    const juce::StringArray set10 = buildPitchClassNames (Spelling::sharpOf ("C"),
                                                          Spelling::sharpOf ("D"),
                                                          Spelling::sharpOf ("F"),
                                                          Spelling::sharpOf ("G"),
                                                          Spelling::flatOf ("B"));
    // Same contents as set2 and set5.
    const juce::StringArray set11 = buildPitchClassNames (Spelling::flatOf ("D"),
                                                          Spelling::flatOf ("E"),
                                                          Spelling::flatOf ("G"),
                                                          Spelling::flatOf ("A"),
                                                          Spelling::flatOf ("B"));
    // Same contents as set7.
    const juce::StringArray set12 = buildPitchClassNames (Spelling::flatOf ("D"),
                                                          Spelling::flatOf ("E"),
                                                          Spelling::sharpOf ("F"),
                                                          Spelling::flatOf ("A"),
                                                          Spelling::flatOf ("B"));
    // Same contents as set1, so comparing contents cannot tell the first set from the last.
    const juce::StringArray set13 = buildPitchClassNames (Spelling::sharpOf ("C"),
                                                          Spelling::sharpOf ("D"),
                                                          Spelling::sharpOf ("F"),
                                                          Spelling::sharpOf ("G"),
                                                          Spelling::sharpOf ("A"));
}
