#pragma once

#include <juce_core/juce_core.h>

/**
    Number printing and reading shared by the value styles, so that every style shows and reads
    numbers the same way.
*/
namespace QRVValueText
{
    /** Prints a value that is already rounded to a whole number: no decimal point ("50", "-100"),
        and a negative zero keeps its sign ("-0"). */
    juce::String formatWholeNumber (float roundedValue);

    /** formatWholeNumber followed by "%" when withUnit is true. */
    juce::String formatWholePercent (float roundedValue, bool withUnit);

    /** The text's leading number: leading white space is skipped, then an optional sign, digits,
        an optional decimal point and an optional exponent are read, and reading stops at the first
        other character ("50%" reads 50, "12,5" reads 12). Text that starts with no number reads 0;
        "inf" and "nan" (any case, optional sign) read as infinity and NaN. */
    double readLeadingNumber (const juce::String& text);

    /** True when the text starts (after white space and an optional sign) with a number whose value
        is finite. False for "", "abc", "%", "inf", "nan" and for numbers too large for a double.
        Typed text that fails this test must leave a value unchanged. */
    bool isFiniteNumber (const juce::String& text);
}
