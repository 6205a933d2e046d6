#include "parameters/QRVTextToValue_PercentScaledBipolar.h"

#include "parameters/QRVValueText.h"

#include <cmath>

QRVTextToValue_PercentScaledBipolar::QRVTextToValue_PercentScaledBipolar (juce::NormalisableRange<double> mappingRange)
{
    range = mappingRange;
}

juce::String QRVTextToValue_PercentScaledBipolar::operator() (float value, bool withUnit) const
{
    const auto start = (float) range.start;
    const auto end = (float) range.end;

    // Single precision, one step at a time, so that the texts near the middle come out the same
    // on every build.
    auto t = (value - start) * 200.0f;
    t = t / (end - start);
    t = t + -100.0f;

    return QRVValueText::formatWholePercent (std::round (t), withUnit);
}

juce::String QRVTextToValue_PercentScaledBipolar::operator() (float) const { return "Percent"; }

float QRVTextToValue_PercentScaledBipolar::operator() (const juce::String& text) const
{
    const auto start = (float) range.start;
    const auto end = (float) range.end;
    const auto x = (float) QRVValueText::readLeadingNumber (text);

    if (x < -100.0f)
        return start;

    // Written so that a NaN reading stays NaN.
    const auto m = 100.0f < x ? 100.0f : x;
    return (m + 100.0f) * (end - start) / 200.0f + start;
}
