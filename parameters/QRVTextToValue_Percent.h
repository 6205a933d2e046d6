#pragma once

#include <juce_core/juce_core.h>

/**
    The value style "Percent": a value 0..1 shown as a whole percentage ("50%").

    One functor serves all three text functions of a parameter mapping; it keeps its own copy of the
    mapping's range. Every call is a pure function of its arguments and that range, callable on any
    thread.
*/
class QRVTextToValue_Percent
{
public:
    /** The style's name, as stored in a mapping's valueStyle. */
    static constexpr const char* styleName = "Percent";

    explicit QRVTextToValue_Percent (juce::NormalisableRange<double> mappingRange);

    /** The value × 100, rounded half away from zero, followed by "%" when withUnit is true. */
    juce::String operator() (float value, bool withUnit) const;

    /** The unit word: "Percent", for every value. */
    juce::String operator() (float value) const;

    /** The text's leading number ÷ 100, limited to the range ("50%" gives 0.5, "150" gives the
        range's end, text without a number gives 0 limited to the range). NaN text gives NaN. */
    float operator() (const juce::String& text) const;

private:
    juce::NormalisableRange<double> range;
};
