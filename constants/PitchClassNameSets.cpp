#include "constants/PitchClassNameSets.h"

juce::StringArray buildPitchClassNames (juce::String cSharpDFlat, juce::String dSharpEFlat,
                                        juce::String fSharpGFlat, juce::String gSharpAFlat,
                                        juce::String aSharpBFlat)
{
    juce::StringArray names;
    names.ensureStorageAllocated (12);

    names.add ("C");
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
