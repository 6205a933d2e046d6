#include <gtest/gtest.h>

#include <typeindex>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVParameterKnob.h"
#include "gui/styles/QRVSliderModulationLines.h"
#include "product/styles/QRVSliderHorizontalTarvexDryWetLayerGroup.h"
#include "product/styles/QRVSliderHorizontalTarvexDryWetThumb.h"
#include "product/styles/QRVSliderHorizontalTarvexDryWetTrack.h"
#include "tests/support/GuiTestCommon.h"
#include "tests/support/SliderLookFixture.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    using namespace ThemePalette;

    using GuiTestCommon::modeName;
    using GuiTestCommon::transparent;
    using SliderLookTesting::gradientAt;
    using SliderLookTesting::near;

    /** A slider knob of the product (bound to Mix unless told otherwise) wearing the product's
        dry/wet look, as the slider looks of the framework are tested. */
    class TarvexDryWetLookTest : public SliderLookTesting::Fixture
    {};
}

// The look reports the geometry and label settings of style 13, stacks track, modulation lines
// and thumb (none buffered), lets every click through to the knob and sizes the knob.
TEST_F (TarvexDryWetLookTest, ReportsItsGeometryAndStacksItsLayers)
{
    using S = juce::Slider;
    using J = juce::Justification;
    using Layout = SliderLookTesting::Layout;
    const auto lines = std::type_index (typeid (QRVSliderModulationLines));

    const SliderLookTesting::GeometryRow row {
        13,
        QRVSliderHorizontalTarvexDryWetLayerGroup::createFor,
        S::LinearHorizontal,
        { 0, 0, 212, 24 },
        { 0, 0, 212, 24 },
        { 17, 5, 15, 15 },
        { 0, 5, 15, 15 },
        0.8f,
        0,
        ThemeFonts::F3,
        J::centred,
        Layout::centredOnControl,
        { typeid (QRVSliderHorizontalTarvexDryWetTrack), lines, typeid (QRVSliderHorizontalTarvexDryWetThumb) },
        { false, false, false }
    };

    SliderLookTesting::expectGeometryAndLayers (row, wear (row.make), *knob);
}

// The product's dry/wet slider at Mix 0, 0.5 and 1 in both modes, at 100 % and 200 %: the pill
// spans 37 + 122 p to 43 + 122 p, the value bar fills 40 .. 40 + 122 p of the track (9 .. 15) in
// P32 (dark) or P8 (light), the rest of the track is P29, and nothing lies above or below it.
TEST_F (TarvexDryWetLookTest, PillValueBarAndTrackFollowMixInBothModes)
{
    auto& group = wear (QRVSliderHorizontalTarvexDryWetLayerGroup::createFor);
    ASSERT_EQ (knob->getBounds(), juce::Rectangle<int> (0, 0, 212, 24));

    for (auto mode : { 1, 0 })
    {
        setThemeMode (mode);
        const auto bar = mode != 0 ? P32 : P8;

        for (auto mix : { 0.0f, 0.5f, 1.0f })
        {
            setMix (mix);
            const auto x0 = 37.0f + 122.0f * mix;
            const auto* thumb = dynamic_cast<QRVSliderHorizontalTarvexDryWetThumb*> (
                dynamic_cast<QRVSliderLayerGroupBase&> (group).getThumbLayer());
            ASSERT_NE (thumb, nullptr);
            EXPECT_FLOAT_EQ (thumb->getPillX(), x0);

            for (auto scale : { 1.0f, 2.0f })
            {
                SCOPED_TRACE (juce::String (modeName (mode)) + " mix " + juce::String (mix) + " scale "
                              + juce::String (scale));
                const auto image = paint (juce::String ("slider-13-") + modeName (mode) + "-mix-" + juce::String (mix)
                                              + "-x" + juce::String ((int) scale),
                                          scale);
                ASSERT_EQ (image.getWidth(), (int) (212 * scale));

                // The pill: its fill at its centre, its rim inside x0 .. x0 + 6, nothing of it outside.
                const juce::Point<float> centre (x0 + 3.0f, 12.0f);
                EXPECT_TRUE (near (at (image, centre.x - 0.5f, centre.y - 0.5f, scale),
                                   gradientAt (juce::Colour (0xff8d7aff),
                                               { x0, 3.5f },
                                               juce::Colour (0xff4f45da),
                                               { x0 + 6.0f, 20.5f },
                                               centre),
                                   6));
                for (auto y : { 6.0f, 12.0f, 17.0f })
                {
                    EXPECT_GT (at (image, x0 + 0.0f, y, scale).getAlpha(), 240) << "left rim at y " << y;
                    EXPECT_GT (at (image, x0 + 5.0f, y, scale).getAlpha(), 240) << "right rim at y " << y;
                }
                EXPECT_GT (at (image, x0 + 3.0f, 3.5f, scale).getAlpha(), 240);
                EXPECT_EQ (at (image, x0 + 3.0f, 2.0f, scale), transparent);
                EXPECT_EQ (at (image, x0 + 3.0f, 21.0f, scale), transparent);

                // Left of the pill: the value bar, or nothing (at Mix 0, between caption and track).
                EXPECT_EQ (at (image, x0 - 1.0f, 12.0f, scale), mix > 0.0f ? bar : transparent);
                // Right of the pill: the bare track, or nothing past its end.
                EXPECT_EQ (at (image, x0 + 6.0f, 12.0f, scale), mix < 1.0f ? P29 : transparent);

                // The track's rows 9 .. 14, clear above and below.
                for (auto x : { 45.0f, 80.0f, 120.0f, 155.0f })
                {
                    if (x > x0 - 2.0f && x < x0 + 8.0f)
                        continue;

                    const auto inBar = x < 40.0f + 122.0f * mix;
                    EXPECT_EQ (at (image, x, 9.0f, scale), inBar ? bar : P29) << "x " << x;
                    EXPECT_EQ (at (image, x, 14.0f, scale), inBar ? bar : P29) << "x " << x;
                    EXPECT_EQ (at (image, x, 8.0f, scale), transparent) << "x " << x;
                    EXPECT_EQ (at (image, x, 15.0f, scale), transparent) << "x " << x;
                }
            }
        }
    }
}

// The "DRY" caption lies in 0 .. 38 in 99e4e4eb, in both modes; an unbound knob draws caption,
// track and pill but no value bar.
TEST_F (TarvexDryWetLookTest, CaptionAndUnboundKnob)
{
    wear (QRVSliderHorizontalTarvexDryWetLayerGroup::createFor, false);
    knob->setValue (knob->getMaximum(), juce::dontSendNotification);

    for (auto mode : { 1, 0 })
    {
        setThemeMode (mode);
        const auto image = paint (juce::String ("slider-13-unbound-") + modeName (mode));

        int left = 1000, right = -1, strongest = 0;
        juce::Colour strongestColour;

        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 0)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);

                    if (c.getAlpha() > strongest)
                        strongest = c.getAlpha(), strongestColour = c;
                }

        EXPECT_LE (left, 2);
        EXPECT_GT (right, 15);
        EXPECT_LT (right, 38);
        EXPECT_NEAR (strongest, 0x99, 0x20);
        EXPECT_TRUE (near (strongestColour.withAlpha ((juce::uint8) 0xff), P33, 8))
            << strongestColour.toDisplayString (true);

        // The knob is at its maximum (pill at 159 .. 165) but the track shows no value bar.
        EXPECT_EQ (image.getPixelAt (100, 12), P29);
        EXPECT_EQ (image.getPixelAt (158, 12), P29);
        EXPECT_EQ (image.getPixelAt (162, 12).getAlpha(), 255);
    }
}
