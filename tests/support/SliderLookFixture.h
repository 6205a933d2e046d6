#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeindex>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "gui/controls/QRVKnobLayerBase.h"
#include "gui/controls/QRVKnobLayerGroupBase.h"
#include "gui/controls/QRVParameterKnob.h"
#include "parameters/QRVParameter.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ProductParameterIndices.h"
#include "tests/support/TestEnvironment.h"

/** What the tests of the slider looks share, the framework's looks and the product's alike: a
    knob wearing one look, colour comparisons and the geometry every look reports. Defined here
    once, so that the sources using it can be compiled together in one unit. */
namespace SliderLookTesting
{
    using GroupMaker = std::function<std::unique_ptr<QRVKnobLayerGroupBase> (QRVParameterKnob&)>;
    using Layout = QRVKnobLayerGroupBase::LabelPlacement;

    /** Whether two colours differ by at most a tolerance in every channel, alpha included. */
    inline bool near (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance
               && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    /** The colour of a two-stop linear gradient at a pixel centre (logical coordinates). */
    inline juce::Colour gradientAt (juce::Colour c1,
                                    juce::Point<float> p1,
                                    juce::Colour c2,
                                    juce::Point<float> p2,
                                    juce::Point<float> at)
    {
        const auto d = p2 - p1;
        const auto q = at - p1;
        const auto t = juce::jlimit (0.0f, 1.0f, (q.x * d.x + q.y * d.y) / (d.x * d.x + d.y * d.y));
        return c1.interpolatedWith (c2, t);
    }

    /** A slider knob of the product (bound to Mix unless told otherwise) wearing one look. */
    class Fixture : public ::testing::Test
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
                knob->bindToParameter (ProductParameterIndices::mixIndex);

            knob->setLayerGroup (make (*knob));
            knob->setSliderStyle (knob->getLayerGroup()->getSliderStyle());
            return *knob->getLayerGroup();
        }

        /** Sets the knob to a proportion of its range through the parameter, as the host does, and
            waits until the knob shows the parameter's value (failing the test after ten seconds). */
        void setMix (float proportion)
        {
            auto& parameter = *knob->getBoundParameter();
            parameter.setValueNotifyingHost (proportion);

            // The knob takes the parameter's mapped value, snapped to its interval as a slider does.
            const auto showsTheValue = [&] {
                return std::abs (knob->getValue() - (double) parameter.getMappedValue())
                       <= knob->getInterval() / 2.0 + 1.0e-9;
            };

            if (! TestEnvironment::pumpMessagesUntil (showsTheValue, 10000))
                ADD_FAILURE() << "the knob did not show Mix " << proportion << " within 10 s: it shows "
                              << knob->getValue();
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

    /** A look's geometry and label settings as the style table gives them, and its layers. */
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

    /** Checks that the group the knob wears reports the row's geometry and label settings, stacks
        the row's layers in order (buffered where the look caches them), lets every click through
        to the knob and has sized the knob. */
    inline void expectGeometryAndLayers (const GeometryRow& row, QRVKnobLayerGroupBase& group, QRVParameterKnob& knob)
    {
        SCOPED_TRACE ("style " + juce::String (row.style));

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
        EXPECT_EQ (knob.getWidth(), row.knob.getWidth());
        EXPECT_EQ (knob.getHeight(), row.knob.getHeight());

        ASSERT_EQ (group.getNumLayers(), (int) row.layers.size());

        for (int i = 0; i < group.getNumLayers(); ++i)
        {
            auto* layer = group.getLayer (i);
            EXPECT_EQ (std::type_index (typeid (*layer)), row.layers[(size_t) i]) << "layer " << i;
            EXPECT_EQ (layer->getCachedComponentImage() != nullptr, row.cached[(size_t) i]) << "layer " << i;
            EXPECT_EQ (layer->getOwnerKnob(), &knob);
            EXPECT_EQ (layer->getBounds(), knob.getLocalBounds());
            EXPECT_TRUE (layer->isVisible());
        }

        for (auto point : { knob.getLocalBounds().getCentre(), juce::Point<int> (1, 1) })
            EXPECT_EQ (knob.getComponentAt (point), &knob);
    }
}
