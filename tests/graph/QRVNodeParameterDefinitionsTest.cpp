/*
 * Pins down the definitions of the three node parameters and the conversion between their values
 * and texts. Tables of rows run through makeNodeParameterDefinition(), and the text functions of
 * the single mapping are then called directly, without a node or a parameter object. Mix shows its
 * 0..1 value as 0 to 100 percent, while Depth and Tone show theirs as -100 to 100 with 0 in the
 * middle. The last tests cover the names of modulation properties and the check for a finite
 * number in a text.
 */
#include <gtest/gtest.h>

#include "graph/QRVNodeParameterDefinitions.h"
#include "parameters/QRVValueText.h"
#include "tests/support/ProductParameterIndices.h"

#include <cmath>
#include <limits>

namespace
{
    using ProductParameterIndices::depth;
    using ProductParameterIndices::mix;
    using ProductParameterIndices::tone;

    // The reference points into the definition, so callers keep the definition in a local
    // variable. With a temporary it would dangle after the statement.
    const QRVParameterMapping& onlyMapping (const QRVParameterDefinition& d) { return d.mappings.getReference (0); }
}

TEST (QRVNodeParameterDefinitions, DescribeDepthToneAndMix)
{
    struct Row
    {
        int index;
        const char* name;
        const char* style;
        float defaultValue;
    };
    // Defaults are normalised values: 0.5 on the bipolar style is shown as 0%, and 1.0 on Mix as
    // 100%.
    const Row rows[] {
        { depth, "Depth", "PercentScaledBipolar", 0.5f },
        { tone, "Tone", "PercentScaledBipolar", 0.5f },
        { mix, "Mix", "Percent", 1.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto d = makeNodeParameterDefinition (row.index);

        EXPECT_EQ (d.name, row.name);
        EXPECT_EQ (d.hostName, row.name);
        EXPECT_EQ (d.shortName, row.name);
        EXPECT_EQ (d.parameterId, juce::String ("QRVTarvexCompressorNode_Main_") + row.name);
        EXPECT_EQ (d.nodeId, 3);
        EXPECT_EQ (d.indexInNode, row.index);
        EXPECT_EQ (d.versionHint, 1);
        EXPECT_TRUE (d.isModulatable);
        EXPECT_EQ (d.modulationChannelOffset, -1);
        EXPECT_EQ (d.defaultMappingIndex, 0);
        EXPECT_TRUE (d.mappingIndexProperty.isNull());
        EXPECT_TRUE (d.modulationSlotNames.empty());

        for (const auto& prefix : d.modulationPropertyPrefixes)
            EXPECT_TRUE (prefix.isEmpty());

        // This has to stop the test on failure, because the next line takes a reference to element
        // 0.
        ASSERT_EQ (d.mappings.size(), 1);
        const auto& m = onlyMapping (d);
        EXPECT_EQ (m.valueStyle.toString(), row.style);
        EXPECT_EQ (m.defaultValue, row.defaultValue);
        EXPECT_EQ (m.range.start, 0.0);
        EXPECT_EQ (m.range.end, 1.0);
        EXPECT_EQ (m.range.interval, 0.0);
        EXPECT_EQ (m.range.skew, 1.0);
        EXPECT_FALSE (m.range.symmetricSkew);
        ASSERT_TRUE (m.valueToText && m.unitText && m.textToValue);
    }
}

TEST (QRVNodeParameterDefinitions, OtherIndicesGiveTheEmptyDefinition)
{
    // 3 is the first index past Mix; -1 and 100 lie further outside on either side.
    for (int index : { 3, -1, 100 })
    {
        SCOPED_TRACE (index);
        const auto d = makeNodeParameterDefinition (index);

        EXPECT_TRUE (d.name.isEmpty() && d.hostName.isEmpty() && d.parameterId.isEmpty() && d.shortName.isEmpty());
        EXPECT_EQ (d.nodeId, 0);
        EXPECT_EQ (d.indexInNode, 0);
        EXPECT_EQ (d.versionHint, 0);
        EXPECT_EQ (d.defaultMappingIndex, 0);
        EXPECT_FALSE (d.isModulatable);
        // The empty definition is not all zeros: the channel offset is -1, the same as in the real
        // ones.
        EXPECT_EQ (d.modulationChannelOffset, -1);
        EXPECT_EQ (d.mappings.size(), 0);
        EXPECT_TRUE (d.modulationSlotNames.empty());
    }
}

TEST (QRVNodeParameterDefinitions, ValueToTextRoundsWholePercentHalfAwayFromZero)
{
    // Mix shows value * 100 and the bipolar style (value * 2 - 1) * 100, each rounded to a whole
    // number. For Depth, 0.4975 gives -0.5 and rounds to -1, whereas 0.498 gives -0.4 and rounds
    // to a zero that is still negative.
    struct Row
    {
        int index;
        float value;
        bool withUnit;
        const char* text;
    };
    // clang-format off
    const Row rows[] {
        { mix, 0.5f, false, "50" },
        { mix, 0.5f, true, "50%" },
        { mix, 0.125f, true, "13%" }, // 12.5 rounds away from zero
        { mix, 0.005f, true, "1%" },
        { mix, 0.0f, true, "0%" },
        { mix, 1.0f, true, "100%" },
        { depth, 0.0f, true, "-100%" },
        { depth, 0.0025f, true, "-100%" }, // -99.5 rounds to -100
        { depth, 0.25f, true, "-50%" },
        { depth, 0.4975f, true, "-1%" },
        { depth, 0.498f, true, "-0%" }, // a negative zero keeps its sign
        { tone, 0.499f, true, "-0%" },
        { tone, 0.499f, false, "-0" },
        { tone, 0.5f, true, "0%" },
        { depth, 0.5025f, true, "1%" },
        { depth, 1.0f, true, "100%" },
        { depth, 0.75f, false, "50" },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.index) + " " + juce::String (row.value, 5));
        const auto d = makeNodeParameterDefinition (row.index);
        EXPECT_EQ (onlyMapping (d).valueToText (row.value, row.withUnit), row.text);
    }
}

TEST (QRVNodeParameterDefinitions, TextToValueReadsTheLeadingNumberAndLimitsIt)
{
    // The way back divides by 100 for Mix and computes (number + 100) / 200 for the bipolar style,
    // then limits to 0..1. Depth "-50%" gives 50 / 200 = 0.25. Reading stops at the first
    // character that is not part of the number, so "12,5" counts as 12. Text without a number
    // counts as 0, which is 0 for Mix but the middle, 0.5, for Depth and Tone.
    struct Row
    {
        int index;
        const char* text;
        float value;
    };
    // clang-format off
    const Row rows[] {
        { mix, "50%", 0.5f },
        { mix, "  50 %", 0.5f },
        { mix, "12,5", 0.12f },
        { mix, "150", 1.0f },
        { mix, "-20", 0.0f },
        { mix, "abc", 0.0f },
        { mix, "", 0.0f },
        { mix, "inf", 1.0f },
        { mix, "-inf", 0.0f },
        { depth, "0", 0.5f },
        { depth, "-50%", 0.25f },
        { depth, "250", 1.0f },
        { depth, "-101", 0.0f },
        { depth, "-inf", 0.0f },
        { tone, "", 0.5f },
        { tone, "abc", 0.5f },
        { tone, "inf", 1.0f },
        { tone, "100", 1.0f },
        { tone, "-100", 0.0f },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.index) + " '" + row.text + "'");
        const auto d = makeNodeParameterDefinition (row.index);
        EXPECT_FLOAT_EQ (onlyMapping (d).textToValue (row.text), row.value);
    }

    // NaN text stays NaN in both styles; the parameter, not the style, decides what to do with it.
    for (int index : { depth, mix })
    {
        const auto d = makeNodeParameterDefinition (index);
        // NaN is not equal to itself, so this case cannot be a row in the table above.
        EXPECT_TRUE (std::isnan (onlyMapping (d).textToValue ("nan")));
    }
}

TEST (QRVNodeParameterDefinitions, TextsReadBackToTheirValues)
{
    // Every whole percentage shown reads back to a value that shows the same text.
    for (int index : { depth, tone, mix })
    {
        const auto d = makeNodeParameterDefinition (index);
        const auto& m = onlyMapping (d);

        for (int step = 0; step <= 200; ++step)
        {
            // Steps of 0.005 are whole percentages on the bipolar style but half percentages on
            // Mix, so every second Mix value also goes through rounding: 0.005 shows "1%", which
            // reads back as 0.01 and shows "1%" again.
            const auto value = (float) step / 200.0f;
            const auto text = m.valueToText (value, true);
            // "-0%" reads back as the exact middle, which shows "0%". Both sides drop the sign so
            // that this one difference does not count.
            EXPECT_EQ (m.valueToText (m.textToValue (text), true).replace ("-0%", "0%"), text.replace ("-0%", "0%"))
                << "index " << index << " value " << value;
        }
    }
}

TEST (QRVNodeParameterDefinitions, UnitTextIsPercentForEveryValue)
{
    for (int index : { depth, tone, mix })
    {
        const auto d = makeNodeParameterDefinition (index);

        // -1 and 5 lie outside the range on purpose: the unit must not depend on the value.
        for (float value : { -1.0f, 0.0f, 0.37f, 1.0f, 5.0f })
            EXPECT_EQ (onlyMapping (d).unitText (value), "Percent");
    }
}

TEST (QRVNodeParameterDefinitions, CopiesOwnTheirTextFunctions)
{
    QRVParameterMapping copy;

    {
        const auto d = makeNodeParameterDefinition (depth);
        copy = onlyMapping (d);
    }

    // The definition the mapping came from no longer exists here, so text functions that referred
    // back to it would fail. "50" gives (50 + 100) / 200 = 0.75.
    EXPECT_EQ (copy.valueToText (0.25f, true), "-50%");
    EXPECT_FLOAT_EQ (copy.textToValue ("50"), 0.75f);
}

TEST (QRVParameterDefinition, ModulationPropertyNames)
{
    // This product: no prefixes and no slot names, so every kind of modulator m is named "m".
    const auto product = makeNodeParameterDefinition (mix);
    EXPECT_EQ (product.getModulationPropertyName (0, 3).toString(), "3");
    EXPECT_EQ (product.getModulationPropertyName (4, 12).toString(), "12");

    QRVParameterDefinition d;
    d.modulationPropertyPrefixes = { "Amt", "Byp", "Bip", "Skew", "Depth" };
    // One row, for modulator 0, with one name per kind in the same order as the prefixes. Where no
    // name applies, the result is the kind's prefix followed by the modulator's number.
    d.modulationSlotNames.push_back ({ "FirstAmount", "", "", "", "" });

    EXPECT_EQ (d.getModulationPropertyName (0, 0).toString(), "FirstAmount"); // the slot's own name
    EXPECT_EQ (d.getModulationPropertyName (1, 0).toString(), "Byp0");        // empty name: the prefix
    EXPECT_EQ (d.getModulationPropertyName (4, 1).toString(), "Depth1");      // beyond the table
    EXPECT_EQ (d.getModulationPropertyName (0, -2).toString(), "Amt-2");      // never from the table
}

TEST (QRVValueText, FiniteNumberTest)
{
    // Text after the number is allowed, as in "-12.5%", but there must be at least one digit.
    // "1e999" is well formed yet too large for a double, so it becomes infinite and is rejected.
    struct Row
    {
        const char* text;
        bool finite;
    };
    // clang-format off
    const Row rows[] {
        { "50", true },
        { "  -12.5%", true },
        { "+3", true },
        { ".5", true },
        { "-.5", true },
        { "1e3", true },
        { "0", true },
        { "", false },
        { "   ", false },
        { "abc", false },
        { "%", false },
        { "-", false },
        { ".", false },
        { "inf", false },
        { "-INF", false },
        { "nan", false },
        { "NaN%", false },
        { "1e999", false },
    };
    // clang-format on

    for (const auto& row : rows)
        EXPECT_EQ (QRVValueText::isFiniteNumber (row.text), row.finite) << "'" << row.text << "'";
}
