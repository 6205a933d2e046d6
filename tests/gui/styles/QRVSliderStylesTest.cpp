/*
 * Dresses one parameter knob in each slider look of styles 6 to 12 and checks both what the look
 * reports and what it paints. Two tables drive this: geometryRows() gives each style its factory
 * and settings, probeRows() gives single pixels with their expected colours, and makerFor() joins
 * them by style number, so a style needs a geometry row before it can be probed. The pixel tests
 * wear a look first, then set the theme mode, then paint a snapshot and read it. Two further tests
 * cover the dry/wet caption and the level meter inside the meter looks.
 */
#include <gtest/gtest.h>

#include <typeindex>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVParameterKnob.h"
#include "gui/styles/QRVSliderHorizontalDryWetLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalDryWetThumb.h"
#include "gui/styles/QRVSliderHorizontalDryWetTrack.h"
#include "gui/styles/QRVSliderHorizontalMeterLargeLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalMeterLargeThumb.h"
#include "gui/styles/QRVSliderHorizontalMeterLargeTrack.h"
#include "gui/styles/QRVSliderMeter.h"
#include "gui/styles/QRVSliderHorizontalLargeLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalLargeThumb.h"
#include "gui/styles/QRVSliderHorizontalLargeTrack.h"
#include "gui/styles/QRVSliderHorizontalSmallLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalSmallThumb.h"
#include "gui/styles/QRVSliderHorizontalSmallTrack.h"
#include "gui/styles/QRVSliderHorizontalTinyLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalTinyThumb.h"
#include "gui/styles/QRVSliderHorizontalTinyTrack.h"
#include "gui/styles/QRVSliderModulationLines.h"
#include "gui/styles/QRVSliderVerticalMeterLargeLayerGroup.h"
#include "gui/styles/QRVSliderVerticalMeterLargeThumb.h"
#include "gui/styles/QRVSliderVerticalMeterLargeTrack.h"
#include "gui/styles/QRVSliderVerticalSmallLayerGroup.h"
#include "gui/styles/QRVSliderVerticalSmallThumb.h"
#include "gui/styles/QRVSliderVerticalSmallTrack.h"
#include "tests/support/GuiTestCommon.h"
#include "tests/support/SliderLookFixture.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

// The framework's slider looks (styles 6 to 12); the product's own look is tested beside it, in
// tests/product/styles/.
namespace
{
    using namespace ThemePalette;

    using GuiTestCommon::modeName;
    using GuiTestCommon::transparent;
    using SliderLookTesting::GeometryRow;
    using SliderLookTesting::gradientAt;
    using SliderLookTesting::GroupMaker;
    using SliderLookTesting::Layout;
    using SliderLookTesting::near;

    /** A slider knob of the product (bound to Mix unless told otherwise) wearing one look. */
    class SliderStyleTest : public SliderLookTesting::Fixture
    {};

    // Builds one row per style, in the positional order of GeometryRow's fields, so swapping two
    // neighbouring rectangles still compiles and only shows up as a failed expectation. The list
    // of layer types and the list of flags at the end of a row run in parallel: a look with four
    // layers needs four flags. The modulation lines carry false in every row; in the two meter
    // looks the track does as well.
    std::vector<GeometryRow> geometryRows()
    {
        using S = juce::Slider;
        using J = juce::Justification;
        // std::type_info cannot be copied, so the layer type is wrapped in a std::type_index,
        // which the rows can hold by value. The meter looks list it twice because they stack two
        // line layers.
        const auto lines = std::type_index (typeid (QRVSliderModulationLines));

        // The second rectangle of a row sets the space the pixel probes use. Style 12 has it 239
        // wide, and its track of 26 .. 213 leaves 26 free at both ends; style 6 has it 115 wide,
        // with 9 free on either side of 9 .. 106. Changing a width here means working out that
        // style's probes again.
        return {
            { 6,
              QRVSliderHorizontalSmallLayerGroup::createFor,
              S::LinearHorizontal,
              { 0, 0, 115, 46 },
              { 0, 4, 115, 20 },
              { 4, 24, 15, 15 },
              { 96, 24, 15, 15 },
              0.7f,
              20,
              ThemeFonts::F0,
              J::centredBottom,
              Layout::centredOnControl,
              { typeid (QRVSliderHorizontalSmallTrack), lines, typeid (QRVSliderHorizontalSmallThumb) },
              { true, false, true } },
            { 7,
              QRVSliderVerticalSmallLayerGroup::createFor,
              S::LinearVertical,
              { 0, 0, 34, 92 },
              { 0, 6, 34, 72 },
              { 1, 8, 12, 12 },
              { 1, 20, 12, 12 },
              0.8f,
              0,
              ThemeFonts::F1,
              J::centredBottom,
              Layout::centredOnControl,
              { typeid (QRVSliderVerticalSmallTrack), lines, typeid (QRVSliderVerticalSmallThumb) },
              { true, false, true } },
            { 8,
              QRVSliderHorizontalLargeLayerGroup::createFor,
              S::LinearHorizontal,
              { 0, 0, 189, 48 },
              { 0, 4, 189, 26 },
              { 6, 31, 15, 15 },
              { 24, 31, 15, 15 },
              0.5f,
              31,
              ThemeFonts::F0,
              J::centredBottom,
              Layout::centredOnControl,
              { typeid (QRVSliderHorizontalLargeTrack), lines, typeid (QRVSliderHorizontalLargeThumb) },
              { true, false, true } },
            { 9,
              QRVSliderHorizontalMeterLargeLayerGroup::createFor,
              S::LinearHorizontal,
              { 0, 0, 180, 30 },
              { 19, 0, 156, 30 },
              { 1, 1, 15, 15 },
              { 1, 16, 15, 15 },
              1.0f,
              224,
              ThemeFonts::F0,
              J::centredBottom,
              Layout::centredOnControl,
              { lines,
                lines,
                typeid (QRVSliderHorizontalMeterLargeTrack),
                typeid (QRVSliderHorizontalMeterLargeThumb) },
              { false, false, false, true } },
            { 10,
              QRVSliderVerticalMeterLargeLayerGroup::createFor,
              S::LinearVertical,
              { 0, 0, 40, 176 },
              { 5, 0, 30, 156 },
              { 0, 161, 15, 15 },
              { 21, 160, 17, 17 },
              1.0f,
              224,
              ThemeFonts::F0,
              J::centredBottom,
              Layout::centredOnControl,
              { lines, lines, typeid (QRVSliderVerticalMeterLargeTrack), typeid (QRVSliderVerticalMeterLargeThumb) },
              { false, false, false, true } },
            { 11,
              QRVSliderHorizontalTinyLayerGroup::createFor,
              S::LinearHorizontal,
              { 0, 0, 130, 22 },
              { 37, 0, 93, 10 },
              { 16, 4, 15, 15 },
              { 0, 4, 15, 15 },
              0.7f,
              10,
              ThemeFonts::F1,
              J::centred,
              Layout::centredOnKnob,
              { typeid (QRVSliderHorizontalTinyTrack), lines, typeid (QRVSliderHorizontalTinyThumb) },
              { true, false, true } },
            { 12,
              QRVSliderHorizontalDryWetLayerGroup::createFor,
              S::LinearHorizontal,
              { 0, 0, 317, 20 },
              { 38, 0, 239, 20 },
              { 17, 3, 15, 15 },
              { 0, 3, 15, 15 },
              0.8f,
              0,
              ThemeFonts::F1,
              J::centredLeft,
              Layout::centredOnControl,
              { typeid (QRVSliderHorizontalDryWetTrack), lines, typeid (QRVSliderHorizontalDryWetThumb) },
              { true, false, true } },
        };
    }
}

// Each look reports its geometry and label settings, stacks its layers in order (buffered where
// the look caches them), lets every click through to the knob and sizes the knob.
TEST_F (SliderStyleTest, EachLookReportsItsGeometryAndStacksItsLayers)
{
    // wear() puts the look on the knob and hands back the resulting layer group, so the group
    // under test is the one the knob is wearing. The next row replaces it.
    for (const auto& row : geometryRows())
        SliderLookTesting::expectGeometryAndLayers (row, wear (row.make), *knob);
}

//==================================================================================================
namespace
{
    /** What one pixel of a look shows at a value, in a theme mode. */
    struct ProbeRow
    {
        // Key into geometryRows() through makerFor(); a number with no row there ends the probe
        // test.
        int style;
        int mode;              // 0 light, 1 dark
        // Written as distance along the track over track length, so that the thumb lands on a
        // whole pixel. For style 6 the track is 9 .. 106, 97 long, and 48 / 97 puts the thumb at 9
        // + 48 = 57; for style 12 it is 26 + 94 = 120 with 94 / 187.
        float proportion;      // the knob's value position 0..1
        // Relative to the knob's own top left corner, not to the control around it. The same point
        // is used at both scales.
        juce::Point<float> at; // logical knob coordinates
        // One colour serves both scales, so a probe must sit where 100 % and 200 % agree, away
        // from antialiased edges, or else carry a tolerance.
        juce::Colour expected;
        // Any value above 0 also makes the probe demand a fully opaque pixel, so a row that
        // expects transparency has to stay at 0.
        int tolerance; // 0: exact
        // Only used in the failure trace, to tell apart probes of the same look, mode and value.
        const char* what;
    };

    // Finds a style's factory by a linear search through a freshly built geometry table. The maker
    // is returned by value because that table is destroyed when the function returns; a reference
    // into it would dangle.
    GroupMaker makerFor (int style)
    {
        // The temporary vector lives until the loop ends, so the reference to its rows is valid
        // here. Should a style be listed twice, the first row wins.
        for (const auto& row : geometryRows())
            if (row.style == style)
                return row.make;

        // An empty maker signals an unknown style; the caller must test it before wearing it.
        return {};
    }

    // Lists the probes, grouped by style, with positions worked out from each look's track. Style
    // 10 runs upwards, so its tab top is 152 - 152 p: 76 at 0.5, 152 at 0 and 0 at 1. Gradient
    // colours are taken at the pixel's centre: pixel 4 of the left tab is sampled at 4.5, which is
    // (4.5 - 2.5) / 6, a third of the way across 2.5 .. 8.5. At value 0, style 11's thumb is
    // centred on x = 0, so only its right half is visible.
    std::vector<ProbeRow> probeRows()
    {
        // Stands for a pixel on which the look paints nothing at all, which is how the rows check
        // that a part is absent in one mode or ends where it should.
        const auto clear = transparent;
        return {
            // Style 6: thumb body 53 .. 61 and band 55 .. 59 at x = 57 over a raised track 9 .. 106.
            { 6, 1, 48.0f / 97.0f, { 54, 8 }, P31, 0, "body" },
            { 6, 0, 48.0f / 97.0f, { 54, 8 }, P7, 0, "body" },
            { 6, 1, 48.0f / 97.0f, { 57, 2 }, P29, 0, "band" },
            { 6, 0, 48.0f / 97.0f, { 57, 2 }, P6, 0, "band" },
            { 6, 1, 48.0f / 97.0f, { 30, 8 }, P28, 0, "value bar" },
            { 6, 0, 48.0f / 97.0f, { 30, 8 }, P8, 0, "value bar" },
            { 6, 1, 48.0f / 97.0f, { 90, 8 }, P32, 0, "track" },
            { 6, 0, 48.0f / 97.0f, { 90, 8 }, P0, 0, "track" },
            // Style 7: band thumb across the upright track 15 .. 19 at y = 35, cut to the track at the ends.
            { 7, 1, 0.5f, { 16, 33 }, P32, 0, "thumb" },
            { 7, 1, 0.5f, { 16, 35 }, P31, 0, "thumb centre" },
            { 7, 0, 0.5f, { 16, 32 }, P30, 0, "thumb" },
            { 7, 0, 0.5f, { 16, 34 }, P16, 0, "thumb centre" },
            { 7, 1, 0.5f, { 16, 50 }, P32, 0, "value bar" },
            { 7, 0, 0.5f, { 16, 50 }, P32, 0, "value bar" },
            { 7, 1, 0.5f, { 16, 20 }, P31, 45, "track" },
            { 7, 0, 0.5f, { 16, 20 }, P31, 45, "track" },
            { 7, 1, 0.0f, { 16, 67 }, P32, 0, "thumb at 0" },
            { 7, 1, 0.0f, { 16, 71 }, clear, 0, "below the track" },
            { 7, 0, 1.0f, { 16, 2 }, P30, 0, "thumb at 1" },
            { 7, 0, 1.0f, { 16, 4 }, P32, 0, "value bar below it" },
            { 7, 1, 0.5f, { 25, 35 }, clear, 0, "beside the track" },
            // Style 8: thumb body 88 .. 100 and band 90 .. 98 at x = 94 over a raised track 6 .. 183.
            { 8, 1, 88.0f / 177.0f, { 89, 12 }, P31, 0, "body" },
            { 8, 0, 88.0f / 177.0f, { 89, 12 }, P7, 0, "body" },
            { 8, 1, 88.0f / 177.0f, { 96, 21 }, P29, 0, "band" },
            { 8, 0, 88.0f / 177.0f, { 96, 21 }, P6, 0, "band" },
            { 8, 1, 88.0f / 177.0f, { 50, 12 }, P28, 0, "value bar" },
            { 8, 0, 88.0f / 177.0f, { 50, 12 }, P8, 0, "value bar" },
            { 8, 1, 88.0f / 177.0f, { 150, 12 }, P32, 0, "track" },
            { 8, 0, 88.0f / 177.0f, { 150, 12 }, P0, 0, "track" },
            // Style 9: channel strips 9 .. 14 and 16 .. 21 (dark only) between tabs at x = 78 (76 .. 80, tops at
            // 2.5 and 21.5); value bars above and below, transparent in dark mode.
            { 9, 1, 0.5f, { 40, 11 }, P29, 0, "left strip" },
            { 9, 1, 0.5f, { 40, 18 }, P29, 0, "right strip" },
            { 9, 1, 0.5f, { 40, 14 }, clear, 0, "between the strips" },
            { 9, 0, 0.5f, { 40, 11 }, clear, 0, "no strip" },
            { 9, 1, 0.5f, { 40, 5 }, clear, 0, "transparent value bar" },
            { 9, 0, 0.5f, { 40, 5 }, P8, 0, "value bar" },
            { 9, 0, 0.5f, { 40, 24 }, P8, 0, "second value bar" },
            { 9, 0, 0.5f, { 120, 24 }, clear, 0, "past the value" },
            { 9,
              1,
              0.5f,
              { 77, 5 },
              gradientAt (juce::Colour (0xff616c80),
                          { 76, 2.5f },
                          juce::Colour (0xff909cb3),
                          { 80, 8.5f },
                          { 77.5f, 5.5f }),
              4,
              "top tab" },
            { 9,
              1,
              0.5f,
              { 78, 24 },
              gradientAt (juce::Colour (0xff909cb3),
                          { 76, 21.5f },
                          juce::Colour (0xff616c80),
                          { 80, 27.5f },
                          { 78.5f, 24.5f }),
              4,
              "bottom tab" },
            { 9, 0, 0.5f, { 78, 2 }, clear, 0, "no tab" },
            // Style 10: strips 9 .. 14 and 16 .. 21 (dark only), tabs 2.5 .. 8.5 and 21.5 .. 27.5 with tops at
            // 152 - 152 p; value bars left and right, transparent in dark mode.
            { 10, 1, 0.5f, { 10, 30 }, P29, 0, "left strip" },
            { 10, 1, 0.5f, { 17, 30 }, P29, 0, "right strip" },
            { 10, 1, 0.5f, { 15, 30 }, clear, 0, "between the strips" },
            { 10, 0, 0.5f, { 10, 30 }, clear, 0, "no strip" },
            { 10, 0, 0.5f, { 1, 120 }, P8, 0, "value bar" },
            { 10, 1, 0.5f, { 1, 120 }, clear, 0, "transparent value bar" },
            { 10, 0, 0.5f, { 19, 120 }, P8, 0, "second value bar" },
            { 10, 0, 0.5f, { 1, 40 }, clear, 0, "above the value" },
            { 10,
              1,
              0.5f,
              { 4, 77 },
              gradientAt (juce::Colour (0xff616c80),
                          { 2.5f, 76 },
                          juce::Colour (0xff909cb3),
                          { 8.5f, 76 },
                          { 4.5f, 77.5f }),
              4,
              "left tab" },
            { 10,
              1,
              0.5f,
              { 24, 77 },
              gradientAt (juce::Colour (0xff909cb3),
                          { 21.5f, 76 },
                          juce::Colour (0xff616c80),
                          { 27.5f, 76 },
                          { 24.5f, 77.5f }),
              4,
              "right tab" },
            { 10,
              1,
              0.0f,
              { 4, 153 },
              gradientAt (juce::Colour (0xff616c80), { 2.5f, 0 }, juce::Colour (0xff909cb3), { 8.5f, 0 }, { 4.5f, 0 }),
              4,
              "left tab at 0" },
            { 10,
              1,
              1.0f,
              { 4, 1 },
              gradientAt (juce::Colour (0xff616c80), { 2.5f, 0 }, juce::Colour (0xff909cb3), { 8.5f, 0 }, { 4.5f, 0 }),
              4,
              "left tab at 1" },
            { 10, 1, 0.0f, { 4, 150 }, clear, 0, "above the tab at 0" },
            { 10, 0, 0.5f, { 4, 77 }, clear, 0, "no tab" },
            // Style 11: bar thumb at x = 31 (dark 28 .. 34 with a light core 30 .. 32; light 29 .. 31).
            { 11, 1, 31.0f / 93.0f, { 30, 7 }, P32, 0, "thumb core" },
            { 11, 1, 31.0f / 93.0f, { 28, 7 }, P31, 0, "thumb" },
            { 11, 0, 31.0f / 93.0f, { 29, 7 }, P28, 0, "thumb" },
            { 11, 1, 31.0f / 93.0f, { 20, 7 }, P32, 0, "value bar" },
            { 11, 0, 31.0f / 93.0f, { 20, 7 }, P8, 0, "value bar" },
            { 11, 1, 31.0f / 93.0f, { 60, 7 }, P31, 45, "track" },
            { 11, 0, 31.0f / 93.0f, { 60, 7 }, P31, 45, "track" },
            { 11, 1, 31.0f / 93.0f, { 60, 2 }, clear, 0, "above the track" },
            { 11, 1, 0.0f, { 0, 7 }, P32, 30, "thumb core at 0" },
            { 11, 1, 0.0f, { 2, 7 }, P31, 0, "right half of the thumb at 0" },
            // Style 12: white bar thumb 118 .. 122 at x = 120 and the track 26 .. 213, dark only.
            { 12, 1, 94.0f / 187.0f, { 119, 3 }, P11, 0, "thumb" },
            { 12, 0, 94.0f / 187.0f, { 119, 3 }, clear, 0, "no thumb" },
            { 12, 1, 94.0f / 187.0f, { 123, 3 }, clear, 0, "beside the thumb" },
            { 12, 1, 94.0f / 187.0f, { 60, 9 }, P32, 0, "value bar" },
            { 12, 0, 94.0f / 187.0f, { 60, 9 }, P8, 0, "value bar" },
            { 12, 1, 94.0f / 187.0f, { 170, 10 }, P31, 45, "track" },
            { 12, 0, 94.0f / 187.0f, { 170, 10 }, clear, 0, "no track" },
        };
    }
}

// Thumb, value bar and track of each look at its worked positions, in both modes, at 100 % and 200 %.
TEST_F (SliderStyleTest, EachLookDrawsItsThumbValueBarAndTrackWhereItsSettingsPutThem)
{
    // Each row sets look, mode and value again, so no row relies on what an earlier one left
    // behind and rows can be added or reordered freely.
    for (const auto& row : probeRows())
    {
        auto make = makerFor (row.style);
        // A fatal check, since the empty maker must not reach wear(). It ends the whole test, so
        // the rows after an unknown style are not probed.
        ASSERT_TRUE (make);
        wear (make);
        setThemeMode (row.mode);
        // Must come before paint(), as thumb and value bar are placed by the knob's value.
        setMix (row.proportion);

        // The look is painted afresh at each scale instead of enlarging one image, so layers that
        // are drawn or cached at the wrong resolution show up at 200 %.
        for (auto scale : { 1.0f, 2.0f })
        {
            // All probes fail at the same two source lines, so the trace is what identifies the
            // row and scale. It is attached to every failure until the end of this scope.
            SCOPED_TRACE ("style " + juce::String (row.style) + " " + modeName (row.mode) + " p "
                          + juce::String (row.proportion) + " " + row.what + " at " + row.at.toString() + " scale "
                          + juce::String (scale));
            // The name holds style, mode, value and scale but not the probe, so rows that differ
            // only in their point share a name; they show the same picture. The value is cut to
            // three decimals: 48 / 97 appears as 0.495.
            const auto image = paint ("slider-" + juce::String (row.style) + "-" + modeName (row.mode) + "-p"
                                          + juce::String (row.proportion, 3) + "-x" + juce::String ((int) scale),
                                      scale);
            // The scale is passed along because the row's point is logical, while the image at 200
            // % has twice as many pixels each way.
            const auto colour = at (image, row.at.x, row.at.y, scale);

            // Flat fills and empty pixels must match exactly. Gradients and translucent mixes get
            // a margin, but with the alpha check a half-covered edge pixel cannot pass merely
            // because its colour is close.
            if (row.tolerance == 0)
                EXPECT_EQ (colour, row.expected) << colour.toDisplayString (true);
            else
                EXPECT_TRUE (near (colour, row.expected, row.tolerance) && colour.getAlpha() == 255)
                    << colour.toDisplayString (true);
        }
    }
}

// The caption of the framework's dry/wet look shows in dark mode only.
TEST_F (SliderStyleTest, DryWetCaptionShowsInDarkModeOnly)
{
    // Worn once, outside the loop, so the light pass also checks that a look already in use drops
    // its caption when the mode changes.
    wear (QRVSliderHorizontalDryWetLayerGroup::createFor);

    // Dark comes first: the light pass then follows a pass in which the caption was painted, and a
    // stale cached layer would leave ink behind.
    for (auto mode : { 1, 0 })
    {
        setThemeMode (mode);
        const auto image = paint (juce::String ("slider-12-caption-") + modeName (mode));
        int inked = 0;

        // Counts pixels with any alpha in columns 0 .. 25, the strip to the left of this look's
        // track, which starts at x = 26. Faint antialiased glyph edges count too.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < 26; ++x)
                inked += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        // A lower bound in dark mode leaves room for differences in how the glyphs are rasterised,
        // while light mode allows not a single touched pixel.
        if (mode != 0)
            EXPECT_GT (inked, 20);
        else
            EXPECT_EQ (inked, 0);
    }
}

// The meter looks hold their level meter as a visible child of the track, over the whole knob,
// with one bar per channel over the track's strips.
TEST_F (SliderStyleTest, MeterLooksPutTheirMeterOverTheTrackWithItsBars)
{
    struct Row
    {
        GroupMaker make;
        // Bar areas in the meter's own coordinates. For the horizontal look, left is the upper bar
        // and right the lower one.
        juce::Rectangle<float> left, right;
        bool horizontal;
    };

    // Each bar is 152 long, starting 2 pixels in from the end of a 156 pixel knob, and 5 thick at
    // 9 .. 14 and 16 .. 21, the same strips the style 9 and 10 probes read. The vertical row is
    // the horizontal one with x and y swapped.
    const Row rows[] {
        { QRVSliderHorizontalMeterLargeLayerGroup::createFor, { 2, 9, 152, 5 }, { 2, 16, 152, 5 }, true },
        { QRVSliderVerticalMeterLargeLayerGroup::createFor, { 9, 2, 5, 152 }, { 16, 2, 5, 152 }, false },
    };

    for (const auto& row : rows)
    {
        // The cast is to a reference, so a look with a different base throws std::bad_cast and
        // fails the test instead of yielding a null to check.
        auto& group = dynamic_cast<QRVSliderLayerGroupBase&> (wear (row.make));
        auto* track = group.getTrackLayer();
        QRVSliderMeter* meter = nullptr;

        // The meter is looked up by type among the track's children, so its position among them
        // does not matter; the cast gives null for any other child.
        for (auto* child : track->getChildren())
            if (auto* m = dynamic_cast<QRVSliderMeter*> (child))
                meter = m;

        // Fatal, because the checks below dereference the meter.
        ASSERT_NE (meter, nullptr);

        EXPECT_TRUE (meter->isVisible());
        // getBounds() is relative to the track and getLocalBounds() starts at 0, 0, so this asks
        // for a meter at the track's origin with the knob's full size.
        EXPECT_EQ (meter->getBounds(), knob->getLocalBounds());
        EXPECT_EQ (meter->getBarArea (QRVSliderMeter::Channel::left), row.left);
        EXPECT_EQ (meter->getBarArea (QRVSliderMeter::Channel::right), row.right);
        EXPECT_EQ (meter->isHorizontal(), row.horizontal);
        // Rules out null here, so that the comparison with layer 1 below cannot pass with null on
        // both sides.
        EXPECT_NE (group.getSecondModulationLinesLayer(), nullptr);
        // In these looks both line layers come before the track and the thumb, whereas the other
        // styles place their single line layer between the two.
        EXPECT_EQ (group.getLayer (0), group.getModulationLinesLayer());
        EXPECT_EQ (group.getLayer (1), group.getSecondModulationLinesLayer());
    }
}
