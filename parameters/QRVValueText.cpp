#include "parameters/QRVValueText.h"

#include <cmath>

namespace QRVValueText
{
    juce::String formatWholeNumber (float roundedValue)
    {
        // With no decimal places JUCE prints through the standard stream's default formatting,
        // which shows whole numbers without a point and keeps the sign of a negative zero.
        return juce::String ((double) roundedValue, 0);
    }

    juce::String formatWholePercent (float roundedValue, bool withUnit)
    {
        const auto number = formatWholeNumber (roundedValue);
        return withUnit ? number + "%" : number;
    }

    double readLeadingNumber (const juce::String& text) { return text.getDoubleValue(); }

    bool isFiniteNumber (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();

        if (*p == '+' || *p == '-')
            ++p;

        const bool startsWithNumber =
            juce::CharacterFunctions::isDigit (*p) || (*p == '.' && juce::CharacterFunctions::isDigit (p[1]));

        return startsWithNumber && std::isfinite (readLeadingNumber (text));
    }
}
