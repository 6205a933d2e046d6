#pragma once

#include <juce_core/juce_core.h>

/**
    The value style "PercentScaledBipolar": the range shown as -100% at its start, 0% in its middle
    and 100% at its end, in whole percent.

    One functor serves all three text functions of a parameter mapping; it keeps its own copy of the
    mapping's range. Every call is a pure function of its arguments and that range, callable on any
    thread.
*/
class QRVTextToValue_PercentScaledBipolar
{
public:
    /** The style's name, as stored in a mapping's valueStyle. */
    static constexpr const char* styleName = "PercentScaledBipolar";

    explicit QRVTextToValue_PercentScaledBipolar (juce::NormalisableRange<double> mappingRange);

    /** (value − start) × 200 ÷ (end − start) − 100, rounded half away from zero, followed by "%"
        when withUnit is true. Just below the middle this shows "-0". */
    juce::String operator() (float value, bool withUnit) const;

    /** The unit word: "Percent", for every value. */
    juce::String operator() (float value) const;

    /** The inverse: the text's leading number limited to -100..100, mapped onto the range ("0"
        gives the middle, text without a number gives the middle too). NaN text gives NaN. */
    float operator() (const juce::String& text) const;

private:
    juce::NormalisableRange<double> range;
};
