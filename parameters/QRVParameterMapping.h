#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    One value mapping of a host parameter: its value domain, default and value style with the text
    conversions. A parameter keeps a list of mappings and one active mapping; the mapped value is
    the normalised value 0..1 taken through range.convertFrom0to1.

    A mapping owns its text functions; copying it copies them.
*/
struct QRVParameterMapping
{
    /** The range in single precision as the definition states it; nothing converts through it. */
    struct SingleRange
    {
        float start = 0.0f, end = 1.0f, interval = 0.0f, skew = 1.0f;
    };

    juce::Identifier valueStyle; ///< the value style's name, e.g. "Percent"
    SingleRange singleRange;
    float defaultValue = 0.0f;             ///< the default in the mapping's own units
    juce::NormalisableRange<double> range; ///< the value domain every conversion uses

    /** Text of a mapped value; the flag asks for the unit suffix ("50%" rather than "50"). */
    std::function<juce::String (float value, bool withUnit)> valueToText;
    /** The unit word of a mapped value ("Percent"). */
    std::function<juce::String (float value)> unitText;
    /** The mapped value that typed text stands for. */
    std::function<float (const juce::String& text)> textToValue;
};
