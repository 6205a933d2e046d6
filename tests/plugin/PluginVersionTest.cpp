// A host's scan records the version the plug-in reports through its interface: the product's
// version for the VST3 (a text), and the same version for the VST2 (a number, which JUCE's
// hosting writes with a fourth, build part).

#include "BuiltPlugins.h"

#include <gtest/gtest.h>

TEST (PluginVersion, ScansRecordTheProductVersion)
{
    const juce::String product (TARVEX_PRODUCT_VERSION);

    EXPECT_EQ (BuiltPlugins::describe (BuiltPlugins::Format::vst3).version.toStdString(), product.toStdString());
    EXPECT_EQ (BuiltPlugins::describe (BuiltPlugins::Format::vst2).version.toStdString(),
               (product + ".0").toStdString());
}
