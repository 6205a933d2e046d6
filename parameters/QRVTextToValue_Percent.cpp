/*
 * Turns a value into percent text and back through the QRVValueText helpers; the stored range
 * matters only when text is read, where it limits the result.
 */
#include "parameters/QRVTextToValue_Percent.h"

#include "parameters/QRVValueText.h"

#include <cmath>

QRVTextToValue_Percent::QRVTextToValue_Percent (juce::NormalisableRange<double> mappingRange) { range = mappingRange; }

juce::String QRVTextToValue_Percent::operator() (float value, bool withUnit) const
{
    return QRVValueText::formatWholePercent (std::round (value * 100.0f), withUnit);
}

juce::String QRVTextToValue_Percent::operator() (float) const { return "Percent"; }

float QRVTextToValue_Percent::operator() (const juce::String& text) const
{
    const auto start = (float) range.start;
    const auto end = (float) range.end;
    // With a range of 0..1, "150%" reads 150, becomes 1.5 and is returned as 1.
    const auto x = (float) QRVValueText::readLeadingNumber (text) / 100.0f;

    if (x < start)
        return start;

    // Written so that a NaN reading stays NaN.
    return end < x ? end : x;
}
