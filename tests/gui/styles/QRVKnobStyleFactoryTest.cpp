#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVKnobContainer.h"
#include "gui/controls/QRVParameterKnob.h"
#include "gui/controls/QRVKnobLayerGroupBase.h"
#include "gui/controls/QRVKnobStyle.h"
#include "gui/styles/QRVKnobStyleFactory.h"
#include "product/styles/QRVSliderHorizontalTarvexDryWetLayerGroup.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"

namespace
{
    using Rect = juce::Rectangle<int>;
    constexpr auto horizontal = juce::Slider::LinearHorizontal;
    constexpr auto vertical = juce::Slider::LinearVertical;

    /** A group of given geometry that records its deletion. */
    struct StandInGroup : QRVKnobLayerGroupBase
    {
        StandInGroup (juce::Slider::SliderStyle s, Rect total, Rect knobArea, bool* deletedFlag = nullptr)
            : style (s), totalBounds (total), knobBounds (knobArea), deleted (deletedFlag)
        {
        }

        ~StandInGroup() override
        {
            if (deleted != nullptr)
                *deleted = true;
        }

        void repaintOverlay() override {}
        juce::Slider::SliderStyle getSliderStyle() const override { return style; }
        Rect getTotalBounds() const override { return totalBounds; }
        Rect getKnobBounds() const override { return knobBounds; }
        Rect getModulationSliderBounds() const override { return {}; }
        Rect getModulationDropdownBounds() const override { return {}; }
        bool hasFixedSize() const override { return true; }
        bool showsValueLabel() const override { return true; }
        float getLabelWidthRatio() const override { return 0.8f; }
        int getLabelY() const override { return 0; }
        juce::Font getLabelFont() const override { return {}; }
        juce::Justification getLabelJustification() const override { return juce::Justification::centred; }
        LabelPlacement getLabelPlacement() const override { return LabelPlacement::centredOnControl; }

        juce::Slider::SliderStyle style;
        Rect totalBounds, knobBounds;
        bool* deleted;
    };

    /** A knob that counts how often its look-and-feel is re-applied (what a slider-style change does). */
    struct CountingKnob : QRVParameterKnob
    {
        using QRVParameterKnob::QRVParameterKnob;
        void lookAndFeelChanged() override
        {
            ++lookRefreshes;
            QRVParameterKnob::lookAndFeelChanged();
        }
        int lookRefreshes = 0;
    };

    /** Styles that hand out stand-in groups of one geometry and record the styles asked for. */
    struct RecordingStyles : QRVKnobStyleFactoryInterface
    {
        std::unique_ptr<QRVKnobLayerGroupBase> createLayerGroup (QRVKnobStyle style, QRVParameterKnob&) const override
        {
            asked.push_back (style);
            return std::make_unique<StandInGroup> (horizontal, Rect (0, 0, 90, 30), Rect (0, 0, 90, 20));
        }

        mutable std::vector<QRVKnobStyle> asked;
    };

    int countGroups (const juce::Component& knob)
    {
        int groups = 0;
        for (auto* child : knob.getChildren())
            groups += dynamic_cast<QRVKnobLayerGroupBase*> (child) != nullptr ? 1 : 0;
        return groups;
    }

    /** The geometry every look reports, as the style table lists it. */
    struct StyleRow
    {
        int style;
        Rect total, knob, modulationSlider, modulationDropdown;
        juce::Slider::SliderStyle sliderStyle;
    };

    const StyleRow styleTable[] = {
        { 3, { 0, 0, 110, 89 }, { 0, 0, 110, 72 }, { 7, 13, 15, 15 }, { 7, 28, 15, 15 }, vertical },
        { 4, { 0, 0, 88, 66 }, { 21, 7, 46, 46 }, { 6, 8, 15, 15 }, { 6, 23, 15, 15 }, vertical },
        { 5, { 0, 0, 88, 66 }, { 21, 7, 46, 46 }, { 6, 8, 15, 15 }, { 6, 23, 15, 15 }, vertical },
        { 6, { 0, 0, 115, 46 }, { 0, 4, 115, 20 }, { 4, 24, 15, 15 }, { 96, 24, 15, 15 }, horizontal },
        { 7, { 0, 0, 34, 92 }, { 0, 6, 34, 72 }, { 1, 8, 12, 12 }, { 1, 20, 12, 12 }, vertical },
        { 8, { 0, 0, 189, 48 }, { 0, 4, 189, 26 }, { 6, 31, 15, 15 }, { 24, 31, 15, 15 }, horizontal },
        { 9, { 0, 0, 180, 30 }, { 19, 0, 156, 30 }, { 1, 1, 15, 15 }, { 1, 16, 15, 15 }, horizontal },
        { 10, { 0, 0, 40, 176 }, { 5, 0, 30, 156 }, { 0, 161, 15, 15 }, { 21, 160, 17, 17 }, vertical },
        { 11, { 0, 0, 130, 22 }, { 37, 0, 93, 10 }, { 16, 4, 15, 15 }, { 0, 4, 15, 15 }, horizontal },
        { 12, { 0, 0, 317, 20 }, { 38, 0, 239, 20 }, { 17, 3, 15, 15 }, { 0, 3, 15, 15 }, horizontal },
        { 13, { 0, 0, 212, 24 }, { 0, 0, 212, 24 }, { 17, 5, 15, 15 }, { 0, 5, 15, 15 }, horizontal },
    };
}

// The install steps: the old group goes, the new one is the front child, the knob takes its drag
// style and its knob size at the same position, and the group fills the knob.
TEST (KnobStyleFactory, InstallingAGroupReplacesTheOldOneAndFitsTheKnobAtItsPosition)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    QRVParameterKnob knob (processor.get(), nullptr);
    juce::Component other;
    knob.addAndMakeVisible (other);
    knob.setBounds (30, 40, 10, 10);

    bool rotaryDeleted = false;
    knob.setLayerGroup (
        std::make_unique<StandInGroup> (vertical, Rect (0, 0, 110, 89), Rect (0, 0, 110, 72), &rotaryDeleted));
    EXPECT_EQ (knob.getSliderStyle(), vertical);
    EXPECT_EQ (knob.getBounds(), Rect (30, 40, 110, 72));

    knob.setLayerGroup (std::make_unique<StandInGroup> (horizontal, Rect (0, 0, 212, 24), Rect (0, 0, 212, 24)));
    EXPECT_TRUE (rotaryDeleted);
    EXPECT_EQ (countGroups (knob), 1);
    ASSERT_NE (knob.getLayerGroup(), nullptr);
    EXPECT_EQ (knob.getChildren().getLast(), knob.getLayerGroup())
        << "the group lies in front of the knob's other children";
    EXPECT_TRUE (knob.getLayerGroup()->isVisible());
    EXPECT_EQ (knob.getSliderStyle(), horizontal);
    EXPECT_EQ (knob.getBounds(), Rect (30, 40, 212, 24));
    EXPECT_EQ (knob.getLayerGroup()->getBounds(), Rect (0, 0, 212, 24));

    // The look is the layers' alone: the knob draws no slider of its own under them.
    other.setVisible (false);
    const auto image =
        knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
    GuiSnapshots::write (image, "knob-without-layers");
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

// A change between a rotary and a horizontal look switches the drag direction and refreshes the
// knob's look; a change between two looks of the same direction refreshes nothing.
TEST (KnobStyleFactory, OnlyAChangeOfDragDirectionRefreshesTheKnob)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    CountingKnob knob (processor.get(), nullptr);

    struct Step
    {
        juce::Slider::SliderStyle style;
        int refreshes;
    };
    const Step steps[] = { { vertical, 1 }, { horizontal, 1 }, { horizontal, 0 }, { vertical, 1 }, { vertical, 0 } };

    for (const auto& step : steps)
    {
        const auto before = knob.lookRefreshes;
        knob.setLayerGroup (std::make_unique<StandInGroup> (step.style, Rect (0, 0, 50, 50), Rect (0, 0, 40, 40)));
        EXPECT_EQ (knob.getSliderStyle(), step.style);
        EXPECT_EQ (knob.lookRefreshes - before, step.refreshes) << "to style " << (int) step.style;
    }
}

// A number that names no style keeps the look the knob has and says so in the log.
TEST (KnobStyleFactory, ANumberOutsideTheStylesKeepsThePresentGroupAndLogsIt)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    QRVParameterKnob knob (processor.get(), nullptr, &QRVKnobStyleFactory::getInstance());
    knob.setBounds (5, 6, 10, 10);
    knob.setLayerGroup (std::make_unique<StandInGroup> (vertical, Rect (0, 0, 88, 66), Rect (21, 7, 46, 46)));
    auto* present = knob.getLayerGroup();

    for (const int number : { 2, 14, -1, 0, 1000 })
    {
        EXPECT_FALSE (knob.setKnobStyle (number));
        EXPECT_EQ (knob.getLayerGroup(), present);
        EXPECT_EQ (knob.getBounds(), Rect (5, 6, 46, 46));
        EXPECT_EQ (knob.getSliderStyle(), vertical);
    }

    processor.reset();
    EXPECT_TRUE (LogFileLines::read().joinIntoString ("\n").contains ("KNOB STYLE 14 DOES NOT EXIST"));
}

TEST (KnobStyleFactory, StyleNumbersMapToTheElevenStyles)
{
    for (int number = -2; number <= 16; ++number)
    {
        const auto style = knobStyleFromNumber (number);
        EXPECT_EQ (style.has_value(), number >= 3 && number <= 13) << number;
        if (style)
        {
            EXPECT_EQ ((int) *style, number);
        }
    }
}

// Each look installed by number: its geometry, the knob's size and drag, one group only (the
// product's sequence 3 then 13 included, as each row follows the previous one).
TEST (KnobStyleFactory, EveryStyleInstallsItsGroupWithItsGeometryAndDrag)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    QRVParameterKnob knob (processor.get(), nullptr, &QRVKnobStyleFactory::getInstance());
    knob.setBounds (12, 14, 1, 1);
    juce::StringArray missing;
    // Style 13 is the product's own look, handed over as the product's editor does.
    QRVSliderHorizontalTarvexDryWetLayerGroup::registerWithStyleFactory();

    for (const auto& row : styleTable)
    {
        SCOPED_TRACE ("style " + std::to_string (row.style));

        if (createKnobLayerGroup ((QRVKnobStyle) row.style, knob) == nullptr)
        {
            missing.add (juce::String (row.style));
            continue;
        }

        ASSERT_TRUE (knob.setKnobStyle (row.style));
        auto* group = knob.getLayerGroup();
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (countGroups (knob), 1);
        EXPECT_EQ (group->getTotalBounds(), row.total);
        EXPECT_EQ (group->getKnobBounds(), row.knob);
        EXPECT_EQ (group->getModulationSliderBounds(), row.modulationSlider);
        EXPECT_EQ (group->getModulationDropdownBounds(), row.modulationDropdown);
        EXPECT_TRUE (group->hasFixedSize());
        EXPECT_TRUE (group->showsValueLabel());
        EXPECT_EQ (knob.getSliderStyle(), row.sliderStyle);
        EXPECT_EQ (knob.getBounds(), Rect (12, 14, row.knob.getWidth(), row.knob.getHeight()));
        EXPECT_EQ (group->getBounds(), knob.getLocalBounds());

        // A call always builds a new group, also for the style already shown.
        ASSERT_TRUE (knob.setKnobStyle (row.style));
        EXPECT_NE (knob.getLayerGroup(), nullptr);
        EXPECT_EQ (countGroups (knob), 1);

        GuiSnapshots::write (knob.createComponentSnapshot (knob.getLocalBounds(), true, 2.0f),
                             "knob-style-" + juce::String (row.style));
    }

    // The product's sequence: created with the gear knob, switched at once to its dry/wet slider.
    if (! missing.contains ("3") && ! missing.contains ("13"))
    {
        ASSERT_TRUE (knob.setKnobStyle (QRVKnobStyle::gearKnob));
        ASSERT_TRUE (knob.setKnobStyle (QRVKnobStyle::tarvexDryWet));
        EXPECT_EQ (countGroups (knob), 1);
        EXPECT_EQ (knob.getLayerGroup()->getNumLayers(), 3);
        EXPECT_EQ (knob.getBounds().getWidth(), 212);
        EXPECT_EQ (knob.getBounds().getHeight(), 24);
        EXPECT_EQ (knob.getSliderStyle(), horizontal);
    }

    if (! missing.isEmpty())
        GTEST_SKIP() << "no look in this build for styles " << missing.joinIntoString (", ");
}

// The framework holds no look of the product's: style 13 is built by the creator the product
// hands over. Until it has, the knob keeps the look it has and the log says why; the product's
// registration makes the same call build the product's group.
TEST (KnobStyleFactory, TheProductsStyleIsBuiltByTheLookTheProductHandsOver)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    QRVParameterKnob knob (processor.get(), nullptr, &QRVKnobStyleFactory::getInstance());
    knob.setBounds (5, 6, 10, 10);
    ASSERT_TRUE (knob.setKnobStyle (QRVKnobStyle::gearKnob));
    auto* gear = knob.getLayerGroup();

    QRVKnobStyleFactory::setProductLookCreator (nullptr);
    EXPECT_FALSE (knob.setKnobStyle (QRVKnobStyle::tarvexDryWet));
    EXPECT_FALSE (knob.setKnobStyle (13));
    EXPECT_EQ (knob.getLayerGroup(), gear);
    EXPECT_EQ (knob.getBounds(), Rect (5, 6, 110, 72));
    EXPECT_EQ (knob.getSliderStyle(), vertical);

    QRVSliderHorizontalTarvexDryWetLayerGroup::registerWithStyleFactory();
    QRVSliderHorizontalTarvexDryWetLayerGroup::registerWithStyleFactory();
    ASSERT_TRUE (knob.setKnobStyle (13));
    EXPECT_NE (dynamic_cast<QRVSliderHorizontalTarvexDryWetLayerGroup*> (knob.getLayerGroup()), nullptr);
    EXPECT_EQ (countGroups (knob), 1);
    EXPECT_EQ (knob.getBounds(), Rect (5, 6, 212, 24));
    EXPECT_EQ (knob.getSliderStyle(), horizontal);

    processor.reset();
    const auto log = LogFileLines::read().joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("KNOB STYLE 13 IS THE PRODUCT'S OWN LOOK AND NO PRODUCT HANDED IT OVER"));
    EXPECT_TRUE (log.contains ("KNOB STYLE 13 HAS NO LOOK IN THIS BUILD; THE KNOB KEEPS ITS LOOK"));
}

// A control's look comes from the styles its creator handed it: the container asks them for its
// first look and for every look set later; a knob handed none keeps the group it has.
TEST (KnobStyleFactory, TheLooksComeFromTheStylesTheCreatorHandsOver)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    RecordingStyles styles;

    {
        QRVKnobContainer container (processor.get(), styles);
        container.setStyle (QRVKnobStyle::tarvexDryWet);
        EXPECT_EQ (styles.asked, (std::vector<QRVKnobStyle> { QRVKnobStyle::gearKnob, QRVKnobStyle::tarvexDryWet }));
        EXPECT_NE (dynamic_cast<StandInGroup*> (container.getKnob().getLayerGroup()), nullptr);
        EXPECT_EQ (container.getKnob().getWidth(), 90);
    }

    QRVParameterKnob knob (processor.get(), nullptr);
    knob.setLayerGroup (std::make_unique<StandInGroup> (vertical, Rect (0, 0, 88, 66), Rect (21, 7, 46, 46)));
    auto* present = knob.getLayerGroup();
    EXPECT_FALSE (knob.setKnobStyle (QRVKnobStyle::gearKnob));
    EXPECT_EQ (knob.getLayerGroup(), present);

    processor.reset();
    EXPECT_TRUE (LogFileLines::read().joinIntoString ("\n").contains ("KNOB STYLE 3 HAS NO LOOK"));
}
