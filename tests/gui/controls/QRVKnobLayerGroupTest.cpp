/*
 * Builds a layer group from two recording layers, puts it on a small knob component and checks
 * bounds, child order, image caching, hit testing and the order of destruction. Each layer writes
 * its name to a shared string list as it dies, so the list is the one trace left once the group is
 * gone. The list and the processor have to outlive the group, which is why the group lives in an
 * inner scope of the test.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVKnobLayerGroupBase.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"

namespace
{
    /** A layer that records its destruction in a shared log. */
    struct RecordingLayer : QRVKnobLayerBase
    {
        RecordingLayer (QRVProcessorInterface* p, juce::String n, juce::StringArray& l, bool cached)
            : QRVKnobLayerBase (p, nullptr, cached), name (std::move (n)), log (l)
        {
        }

        // Runs before the base destructor, so the names stand in the list in the order in which
        // the layers start to die.
        ~RecordingLayer() override { log.add (name); }

        juce::String name;
        juce::StringArray& log;
    };

    /** A rotary group of fixed geometry. */
    struct TestGroup : QRVKnobLayerGroupBase
    {
        void repaintOverlay() override { repaintLayers(); }
        juce::Slider::SliderStyle getSliderStyle() const override { return juce::Slider::LinearVertical; }
        juce::Rectangle<int> getTotalBounds() const override { return { 0, 0, 46, 60 }; }
        juce::Rectangle<int> getKnobBounds() const override { return { 0, 0, 46, 46 }; }
        juce::Rectangle<int> getModulationSliderBounds() const override { return {}; }
        juce::Rectangle<int> getModulationDropdownBounds() const override { return {}; }
        bool hasFixedSize() const override { return true; }
        bool showsValueLabel() const override { return true; }
        float getLabelWidthRatio() const override { return 1.0f; }
        int getLabelY() const override { return 0; }
        juce::Font getLabelFont() const override { return {}; }
        juce::Justification getLabelJustification() const override { return juce::Justification::centred; }
        LabelPlacement getLabelPlacement() const override { return LabelPlacement::centredOnKnob; }
    };

    struct ClickCounter : juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override { ++clicks; }
        int clicks = 0;
    };
}

// Layers fill their group, stack in the order added, take no clicks themselves, and go top first.
TEST (KnobLayerGroup, LayersFillTheGroupLetClicksThroughAndAreDeletedTopFirst)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    juce::StringArray destroyed;

    ClickCounter knob;
    knob.setBounds (0, 0, 46, 46);
    knob.setVisible (true);
    {
        auto group = std::make_unique<TestGroup>();
        group->addLayer (std::make_unique<RecordingLayer> (processor.get(), "face", destroyed, true));
        group->addLayer (std::make_unique<RecordingLayer> (processor.get(), "rings", destroyed, false));
        knob.addAndMakeVisible (*group);
        group->setBounds (knob.getLocalBounds());

        ASSERT_EQ (group->getNumLayers(), 2);
        // With two layers the valid indices are 0 and 1; an index equal to the count gives null.
        EXPECT_EQ (group->getLayer (2), nullptr);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ (group->getLayer (i)->getBounds(), juce::Rectangle<int> (0, 0, 46, 46));

        // The cached flag was true for "face" and false for "rings", so only the lower layer holds
        // an image of itself.
        EXPECT_NE (group->getLayer (0)->getCachedComponentImage(), nullptr);
        EXPECT_EQ (group->getLayer (1)->getCachedComponentImage(), nullptr);
        // JUCE paints children in index order, so the higher index is the layer drawn on top.
        EXPECT_GT (group->getIndexOfChildComponent (group->getLayer (1)),
                   group->getIndexOfChildComponent (group->getLayer (0)));

        // Whatever point of the knob is hit, the knob itself is the target, not a layer.
        for (auto point : { juce::Point<int> (23, 23), juce::Point<int> (1, 1), juce::Point<int> (45, 45) })
            EXPECT_EQ (knob.getComponentAt (point), &knob);

        // Takes the group off the knob while both exist. The closing brace then destroys the
        // group, and the list is complete before it is compared.
        knob.removeChildComponent (group.get());
    }

    EXPECT_EQ (destroyed, juce::StringArray ({ "rings", "face" }));
}
