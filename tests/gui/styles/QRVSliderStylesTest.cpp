#include <gtest/gtest.h>

#include <functional>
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
#include "gui/styles/QRVSliderHorizontalTarvexDryWetLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalTarvexDryWetThumb.h"
#include "gui/styles/QRVSliderHorizontalTarvexDryWetTrack.h"
#include "gui/styles/QRVSliderHorizontalTinyLayerGroup.h"
#include "gui/styles/QRVSliderHorizontalTinyThumb.h"
#include "gui/styles/QRVSliderHorizontalTinyTrack.h"
#include "gui/styles/QRVSliderVerticalMeterLargeLayerGroup.h"
#include "gui/styles/QRVSliderVerticalMeterLargeThumb.h"
#include "gui/styles/QRVSliderVerticalMeterLargeTrack.h"
#include "gui/styles/QRVSliderVerticalSmallLayerGroup.h"
#include "gui/styles/QRVSliderVerticalSmallThumb.h"
#include "gui/styles/QRVSliderVerticalSmallTrack.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/GuiTestCommon.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ProductParameterIndices.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    using namespace ThemePalette;

    using GuiTestCommon::transparent;
    using ProductParameterIndices::mixIndex;

    using GroupMaker = std::function<std::unique_ptr<QRVKnobLayerGroupBase> (QRVParameterKnob&)>;

    using GuiTestCommon::modeName;

    bool near (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    /** The colour of a two-stop linear gradient at a pixel centre (logical coordinates). */
    juce::Colour gradientAt (juce::Colour c1, juce::Point<float> p1, juce::Colour c2, juce::Point<float> p2, juce::Point<float> at)
    {
        const auto d = p2 - p1;
        const auto q = at - p1;
        const auto t = juce::jlimit (0.0f, 1.0f, (q.x * d.x + q.y * d.y) / (d.x * d.x + d.y * d.y));
        return c1.interpolatedWith (c2, t);
    }

    /** A slider knob of the product (bound to Mix unless told otherwise) wearing one look. */
    class SliderStyleTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            LogFileLines::resetProductFolder();
            processor = createTarvexProcessor();
            knob = std::make_unique<QRVParameterKnob> (processor.get(), nullptr);
            knob->setVisible (true);
        }

        void TearDown() override
        {
            knob.reset();
            processor.reset();
        }

        QRVKnobLayerGroupBase& wear (const GroupMaker& make, bool bind = true)
        {
            if (bind)
                knob->bindToParameter (mixIndex);

            knob->setLayerGroup (make (*knob));
            knob->setSliderStyle (knob->getLayerGroup()->getSliderStyle());
            return *knob->getLayerGroup();
        }

        /** Sets the knob to a proportion of its range through the parameter, as the host does. */
        void setMix (float proportion)
        {
            knob->getBoundParameter()->setValueNotifyingHost (proportion);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        void setThemeMode (int mode) { processor->getThemeManager()->setThemeMode (mode); }

        /** The look's layers painted at a scale (also written as a snapshot). */
        juce::Image paint (const juce::String& name, float scale = 1.0f)
        {
            auto& group = *knob->getLayerGroup();
            group.repaintLayers(); // buffered layers draw again, as after a value or theme change
            auto image = group.createComponentSnapshot (group.getLocalBounds(), true, scale);
            GuiSnapshots::write (image, name);
            return image;
        }

        /** The colour at the centre of a logical pixel of a picture painted at a scale. */
        static juce::Colour at (const juce::Image& image, float x, float y, float scale = 1.0f)
        {
            return image.getPixelAt ((int) ((x + 0.5f) * scale), (int) ((y + 0.5f) * scale));
        }

        std::unique_ptr<TarvexAudioProcessor> processor;
        std::unique_ptr<QRVParameterKnob> knob;
    };
}

//==================================================================================================
// The product's dry/wet slider at Mix 0, 0.5 and 1 in both modes, at 100 % and 200 %: the pill
// spans 37 + 122 p to 43 + 122 p, the value bar fills 40 .. 40 + 122 p of the track (9 .. 15) in
// P32 (dark) or P8 (light), the rest of the track is P29, and nothing lies above or below it.
TEST_F (SliderStyleTest, TarvexDryWetPillValueBarAndTrackFollowMixInBothModes)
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
                SCOPED_TRACE (juce::String (modeName (mode)) + " mix " + juce::String (mix) + " scale " + juce::String (scale));
                const auto image = paint (juce::String ("slider-13-") + modeName (mode) + "-mix-" + juce::String (mix)
                                              + "-x" + juce::String ((int) scale),
                                          scale);
                ASSERT_EQ (image.getWidth(), (int) (212 * scale));

                // The pill: its fill at its centre, its rim inside x0 .. x0 + 6, nothing of it outside.
                const juce::Point<float> centre (x0 + 3.0f, 12.0f);
                EXPECT_TRUE (near (at (image, centre.x - 0.5f, centre.y - 0.5f, scale),
                                   gradientAt (juce::Colour (0xff8d7aff), { x0, 3.5f }, juce::Colour (0xff4f45da),
                                               { x0 + 6.0f, 20.5f }, centre),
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
TEST_F (SliderStyleTest, TarvexDryWetCaptionAndUnboundKnob)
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
        EXPECT_TRUE (near (strongestColour.withAlpha ((juce::uint8) 0xff), P33, 8)) << strongestColour.toDisplayString (true);

        // The knob is at its maximum (pill at 159 .. 165) but the track shows no value bar.
        EXPECT_EQ (image.getPixelAt (100, 12), P29);
        EXPECT_EQ (image.getPixelAt (158, 12), P29);
        EXPECT_EQ (image.getPixelAt (162, 12).getAlpha(), 255);
    }
}

//==================================================================================================
namespace
{
    using Layout = QRVKnobLayerGroupBase::LabelPlacement;

    struct GeometryRow
    {
        int style;
        GroupMaker make;
        juce::Slider::SliderStyle sliderStyle;
        juce::Rectangle<int> total, knob, modulationSlider, modulationDropdown;
        float labelWidthRatio;
        int labelY;
        juce::Font font;
        juce::Justification justification;
        Layout placement;
        std::vector<std::type_index> layers; // bottom to top
        std::vector<bool> cached;
    };

    std::vector<GeometryRow> geometryRows()
    {
        using S = juce::Slider;
        using J = juce::Justification;
        const auto lines = std::type_index (typeid (QRVSliderModulationLines));

        return {
            { 6, QRVSliderHorizontalSmallLayerGroup::createFor, S::LinearHorizontal, { 0, 0, 115, 46 }, { 0, 4, 115, 20 }, { 4, 24, 15, 15 }, { 96, 24, 15, 15 }, 0.7f, 20, ThemeFonts::F0, J::centredBottom, Layout::centredOnControl, { typeid (QRVSliderHorizontalSmallTrack), lines, typeid (QRVSliderHorizontalSmallThumb) }, { true, false, true } },
            { 7, QRVSliderVerticalSmallLayerGroup::createFor, S::LinearVertical, { 0, 0, 34, 92 }, { 0, 6, 34, 72 }, { 1, 8, 12, 12 }, { 1, 20, 12, 12 }, 0.8f, 0, ThemeFonts::F1, J::centredBottom, Layout::centredOnControl, { typeid (QRVSliderVerticalSmallTrack), lines, typeid (QRVSliderVerticalSmallThumb) }, { true, false, true } },
            { 8, QRVSliderHorizontalLargeLayerGroup::createFor, S::LinearHorizontal, { 0, 0, 189, 48 }, { 0, 4, 189, 26 }, { 6, 31, 15, 15 }, { 24, 31, 15, 15 }, 0.5f, 31, ThemeFonts::F0, J::centredBottom, Layout::centredOnControl, { typeid (QRVSliderHorizontalLargeTrack), lines, typeid (QRVSliderHorizontalLargeThumb) }, { true, false, true } },
            { 9, QRVSliderHorizontalMeterLargeLayerGroup::createFor, S::LinearHorizontal, { 0, 0, 180, 30 }, { 19, 0, 156, 30 }, { 1, 1, 15, 15 }, { 1, 16, 15, 15 }, 1.0f, 224, ThemeFonts::F0, J::centredBottom, Layout::centredOnControl, { lines, lines, typeid (QRVSliderHorizontalMeterLargeTrack), typeid (QRVSliderHorizontalMeterLargeThumb) }, { false, false, false, true } },
            { 10, QRVSliderVerticalMeterLargeLayerGroup::createFor, S::LinearVertical, { 0, 0, 40, 176 }, { 5, 0, 30, 156 }, { 0, 161, 15, 15 }, { 21, 160, 17, 17 }, 1.0f, 224, ThemeFonts::F0, J::centredBottom, Layout::centredOnControl, { lines, lines, typeid (QRVSliderVerticalMeterLargeTrack), typeid (QRVSliderVerticalMeterLargeThumb) }, { false, false, false, true } },
            { 11, QRVSliderHorizontalTinyLayerGroup::createFor, S::LinearHorizontal, { 0, 0, 130, 22 }, { 37, 0, 93, 10 }, { 16, 4, 15, 15 }, { 0, 4, 15, 15 }, 0.7f, 10, ThemeFonts::F1, J::centred, Layout::centredOnKnob, { typeid (QRVSliderHorizontalTinyTrack), lines, typeid (QRVSliderHorizontalTinyThumb) }, { true, false, true } },
            { 12, QRVSliderHorizontalDryWetLayerGroup::createFor, S::LinearHorizontal, { 0, 0, 317, 20 }, { 38, 0, 239, 20 }, { 17, 3, 15, 15 }, { 0, 3, 15, 15 }, 0.8f, 0, ThemeFonts::F1, J::centredLeft, Layout::centredOnControl, { typeid (QRVSliderHorizontalDryWetTrack), lines, typeid (QRVSliderHorizontalDryWetThumb) }, { true, false, true } },
            { 13, QRVSliderHorizontalTarvexDryWetLayerGroup::createFor, S::LinearHorizontal, { 0, 0, 212, 24 }, { 0, 0, 212, 24 }, { 17, 5, 15, 15 }, { 0, 5, 15, 15 }, 0.8f, 0, ThemeFonts::F3, J::centred, Layout::centredOnControl, { typeid (QRVSliderHorizontalTarvexDryWetTrack), lines, typeid (QRVSliderHorizontalTarvexDryWetThumb) }, { false, false, false } },
        };
    }
}

// Each look reports its geometry and label settings, stacks its layers in order (buffered where
// the look caches them), lets every click through to the knob and sizes the knob.
TEST_F (SliderStyleTest, EachLookReportsItsGeometryAndStacksItsLayers)
{
    for (const auto& row : geometryRows())
    {
        SCOPED_TRACE ("style " + juce::String (row.style));
        auto& group = wear (row.make);

        EXPECT_EQ (group.getSliderStyle(), row.sliderStyle);
        EXPECT_EQ (group.getTotalBounds(), row.total);
        EXPECT_EQ (group.getKnobBounds(), row.knob);
        EXPECT_EQ (group.getModulationSliderBounds(), row.modulationSlider);
        EXPECT_EQ (group.getModulationDropdownBounds(), row.modulationDropdown);
        EXPECT_TRUE (group.hasFixedSize());
        EXPECT_TRUE (group.showsValueLabel());
        EXPECT_FLOAT_EQ (group.getLabelWidthRatio(), row.labelWidthRatio);
        EXPECT_EQ (group.getLabelY(), row.labelY);
        EXPECT_EQ (group.getLabelFont(), row.font);
        EXPECT_EQ (group.getLabelJustification(), row.justification);
        EXPECT_EQ (group.getLabelPlacement(), row.placement);
        EXPECT_EQ (knob->getWidth(), row.knob.getWidth());
        EXPECT_EQ (knob->getHeight(), row.knob.getHeight());

        ASSERT_EQ (group.getNumLayers(), (int) row.layers.size());

        for (int i = 0; i < group.getNumLayers(); ++i)
        {
            auto* layer = group.getLayer (i);
            EXPECT_EQ (std::type_index (typeid (*layer)), row.layers[(size_t) i]) << "layer " << i;
            EXPECT_EQ (layer->getCachedComponentImage() != nullptr, row.cached[(size_t) i]) << "layer " << i;
            EXPECT_EQ (layer->getOwnerKnob(), knob.get());
            EXPECT_EQ (layer->getBounds(), knob->getLocalBounds());
            EXPECT_TRUE (layer->isVisible());
        }

        for (auto point : { knob->getLocalBounds().getCentre(), juce::Point<int> (1, 1) })
            EXPECT_EQ (knob->getComponentAt (point), knob.get());
    }
}

//==================================================================================================
namespace
{
    /** What one pixel of a look shows at a value, in a theme mode. */
    struct ProbeRow
    {
        int style;
        int mode;              // 0 light, 1 dark
        float proportion;      // the knob's value position 0..1
        juce::Point<float> at; // logical knob coordinates
        juce::Colour expected;
        int tolerance; // 0: exact
        const char* what;
    };

    GroupMaker makerFor (int style)
    {
        for (const auto& row : geometryRows())
            if (row.style == style)
                return row.make;

        return {};
    }

    std::vector<ProbeRow> probeRows()
    {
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
            { 9, 1, 0.5f, { 77, 5 }, gradientAt (juce::Colour (0xff616c80), { 76, 2.5f }, juce::Colour (0xff909cb3), { 80, 8.5f }, { 77.5f, 5.5f }), 4, "top tab" },
            { 9, 1, 0.5f, { 78, 24 }, gradientAt (juce::Colour (0xff909cb3), { 76, 21.5f }, juce::Colour (0xff616c80), { 80, 27.5f }, { 78.5f, 24.5f }), 4, "bottom tab" },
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
            { 10, 1, 0.5f, { 4, 77 }, gradientAt (juce::Colour (0xff616c80), { 2.5f, 76 }, juce::Colour (0xff909cb3), { 8.5f, 76 }, { 4.5f, 77.5f }), 4, "left tab" },
            { 10, 1, 0.5f, { 24, 77 }, gradientAt (juce::Colour (0xff909cb3), { 21.5f, 76 }, juce::Colour (0xff616c80), { 27.5f, 76 }, { 24.5f, 77.5f }), 4, "right tab" },
            { 10, 1, 0.0f, { 4, 153 }, gradientAt (juce::Colour (0xff616c80), { 2.5f, 0 }, juce::Colour (0xff909cb3), { 8.5f, 0 }, { 4.5f, 0 }), 4, "left tab at 0" },
            { 10, 1, 1.0f, { 4, 1 }, gradientAt (juce::Colour (0xff616c80), { 2.5f, 0 }, juce::Colour (0xff909cb3), { 8.5f, 0 }, { 4.5f, 0 }), 4, "left tab at 1" },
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
    for (const auto& row : probeRows())
    {
        auto make = makerFor (row.style);
        ASSERT_TRUE (make);
        wear (make);
        setThemeMode (row.mode);
        setMix (row.proportion);

        for (auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE ("style " + juce::String (row.style) + " " + modeName (row.mode) + " p " + juce::String (row.proportion)
                          + " " + row.what + " at " + row.at.toString() + " scale " + juce::String (scale));
            const auto image = paint ("slider-" + juce::String (row.style) + "-" + modeName (row.mode) + "-p"
                                          + juce::String (row.proportion, 3) + "-x" + juce::String ((int) scale),
                                      scale);
            const auto colour = at (image, row.at.x, row.at.y, scale);

            if (row.tolerance == 0)
                EXPECT_EQ (colour, row.expected) << colour.toDisplayString (true);
            else
                EXPECT_TRUE (near (colour, row.expected, row.tolerance) && colour.getAlpha() == 255) << colour.toDisplayString (true);
        }
    }
}

// The caption of the framework's dry/wet look shows in dark mode only.
TEST_F (SliderStyleTest, DryWetCaptionShowsInDarkModeOnly)
{
    wear (QRVSliderHorizontalDryWetLayerGroup::createFor);

    for (auto mode : { 1, 0 })
    {
        setThemeMode (mode);
        const auto image = paint (juce::String ("slider-12-caption-") + modeName (mode));
        int inked = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < 26; ++x)
                inked += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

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
        juce::Rectangle<float> left, right;
        bool horizontal;
    };

    const Row rows[] {
        { QRVSliderHorizontalMeterLargeLayerGroup::createFor, { 2, 9, 152, 5 }, { 2, 16, 152, 5 }, true },
        { QRVSliderVerticalMeterLargeLayerGroup::createFor, { 9, 2, 5, 152 }, { 16, 2, 5, 152 }, false },
    };

    for (const auto& row : rows)
    {
        auto& group = dynamic_cast<QRVSliderLayerGroupBase&> (wear (row.make));
        auto* track = group.getTrackLayer();
        QRVSliderMeter* meter = nullptr;

        for (auto* child : track->getChildren())
            if (auto* m = dynamic_cast<QRVSliderMeter*> (child))
                meter = m;

        ASSERT_NE (meter, nullptr);

        EXPECT_TRUE (meter->isVisible());
        EXPECT_EQ (meter->getBounds(), knob->getLocalBounds());
        EXPECT_EQ (meter->getBarArea (QRVSliderMeter::Channel::left), row.left);
        EXPECT_EQ (meter->getBarArea (QRVSliderMeter::Channel::right), row.right);
        EXPECT_EQ (meter->isHorizontal(), row.horizontal);
        EXPECT_NE (group.getSecondModulationLinesLayer(), nullptr);
        EXPECT_EQ (group.getLayer (0), group.getModulationLinesLayer());
        EXPECT_EQ (group.getLayer (1), group.getSecondModulationLinesLayer());
    }
}
