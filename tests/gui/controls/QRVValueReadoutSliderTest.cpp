#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/ProductParameterIds.h"
#include "gui/controls/QRVParameterContextMenu.h"
#include "gui/controls/QRVValueReadoutSlider.h"
#include "parameters/QRVParameter.h"
#include "foundation/session/QRVSessionInfo.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/ProcessorHostRecorder.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ProductParameterIndices.h"
#include "tests/support/QuietXErrors.h"

namespace
{
    using ProductParameterIndices::mixIndex;
    using ProductParameterIndices::toneIndex;

    /** Sends a press, moves and a release to a component at points given in the coordinates of
        the window's top component, as the mouse would deliver them to a possibly rotated one. */
    struct Pointer
    {
        /** Events go to the component and then, as JUCE does for a nested mouse listener, to the
            listener. */
        explicit Pointer (juce::Component& c, juce::MouseListener* l = nullptr)
            : target (c), listener (l), frame (c.getTopLevelComponent())
        {
        }

        juce::MouseEvent at (juce::Point<float> inParent, juce::ModifierKeys mods, int clicks, bool dragged) const
        {
            const auto local = target.getLocalPoint (frame, inParent);
            const auto down = target.getLocalPoint (frame, downInParent);
            return { juce::Desktop::getInstance().getMainMouseSource(),
                     local,
                     mods,
                     1.0f,
                     0.0f,
                     0.0f,
                     0.0f,
                     0.0f,
                     &target,
                     &target,
                     juce::Time::getCurrentTime(),
                     down,
                     juce::Time::getCurrentTime(),
                     clicks,
                     dragged };
        }

        void press (juce::Point<float> p,
                    int clicks = 1,
                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            downInParent = p;
            const auto e = at (p, mods, clicks, false);
            target.mouseDown (e);
            if (listener != nullptr)
                listener->mouseDown (e);
        }

        void drag (juce::Point<float> p)
        {
            const auto e = at (p, juce::ModifierKeys::leftButtonModifier, 1, true);
            target.mouseDrag (e);
            if (listener != nullptr)
                listener->mouseDrag (e);
        }

        void release (juce::Point<float> p, bool dragged, int clicks = 1)
        {
            const auto e = at (p, {}, clicks, dragged);
            target.mouseUp (e);
            if (listener != nullptr)
                listener->mouseUp (e);
        }

        juce::Component& target;
        juce::MouseListener* listener = nullptr;
        juce::Component* frame = nullptr;
        juce::Point<float> downInParent;
    };

    class ReadoutTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            LogFileLines::resetProductFolder();
            processor = createTarvexProcessor();
            readout = std::make_unique<QRVValueReadoutSlider> (processor.get());
            QuietXErrors::install();
            parent.setBounds (0, 0, 200, 200);
            parent.addAndMakeVisible (*readout);
            parent.addToDesktop (0);
            parent.setVisible (true);
            readout->setBounds (50, 90, 100, 20);
        }

        void TearDown() override
        {
            QRVParameterContextMenu::setMenuRunner ({});
            readout.reset();
            processor.reset();
        }

        QRVParameter& bind (int index)
        {
            readout->bindToParameter (index);
            return *readout->getBoundParameter();
        }

        static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

        std::unique_ptr<TarvexAudioProcessor> processor;
        juce::Component parent;
        std::unique_ptr<QRVValueReadoutSlider> readout;
    };
}

// Upright the read-out drags vertically; the product's DEPTH read-out is turned by -90 degrees and
// drags horizontally in its own coordinates, so on screen both rise when the pointer moves up.
// 125 pixels are half of the 250-pixel full drag; each drag is one host gesture.
TEST_F (ReadoutTest, DragUpwardsOnScreenRaisesTheValueInBothOrientationsAsOneGesture)
{
    for (const bool rotated : { false, true })
    {
        SCOPED_TRACE (rotated ? "rotated" : "upright");
        auto& parameter = bind (mixIndex);
        parameter.setValueNotifyingHost (0.25f);

        if (rotated)
        {
            readout->getSlider().setSliderStyle (juce::Slider::RotaryHorizontalDrag);
            readout->setTransform (
                juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 100.0f, 100.0f));
        }

        ProcessorHostRecorder host;
        processor->addListener (&host);

        Pointer pointer (readout->getSlider(), readout.get());
        const juce::Point<float> start (100.0f, 100.0f);
        pointer.press (start);
        pointer.drag (start.translated (0.0f, -60.0f));
        pointer.drag (start.translated (0.0f, -125.0f));
        pointer.release (start.translated (0.0f, -125.0f), true);
        pump();
        processor->removeListener (&host);

        EXPECT_NEAR (parameter.getValue(), 0.75f, 1.0e-4f);
        EXPECT_EQ (host.begins, 1);
        EXPECT_EQ (host.ends, 1);
        EXPECT_GE (host.changes, 2);
        EXPECT_TRUE (readout->getSlider().isVisible()) << "a drag opens no text field";
    }
}

// A click released where it was pressed opens the text field with the whole value selected; the
// typed text goes through the mapping and is clamped into the range.
TEST_F (ReadoutTest, TypedTextIsReadThroughTheMappingAndClampedIntoTheRange)
{
    struct TypedCase
    {
        const char* typed;
        float expected;
    };
    // clang-format off
    const TypedCase cases[] {
        { "40", 0.40f },
        { "40%", 0.40f },
        { "250", 1.00f },
        { "-30", 0.00f },
        { "12.5 %", 0.125f },
    };
    // clang-format on

    auto& parameter = bind (mixIndex);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        parameter.setValueNotifyingHost (0.9f);
        pump();

        Pointer pointer (readout->getSlider(), readout.get());
        pointer.press ({ 100.0f, 100.0f });
        pointer.release ({ 100.0f, 100.0f }, false);

        auto* editor = readout->getLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_FALSE (readout->getSlider().isVisible());
        EXPECT_EQ (editor->getHighlightedText(), editor->getText());
        EXPECT_FALSE (editor->getText().isEmpty());

        editor->setText (c.typed, false);
        readout->getLabel().hideEditor (false);
        pump();

        EXPECT_NEAR (parameter.getValue(), c.expected, 1.0e-4f);
        EXPECT_TRUE (readout->getSlider().isVisible());
        EXPECT_FALSE (readout->getLabel().isVisible());
    }
}

// A double-click closes the field its first click opened without applying the text and restores
// the default value, without a host gesture.
TEST_F (ReadoutTest, DoubleClickDiscardsTheOpenFieldAndRestoresTheDefault)
{
    auto& parameter = bind (toneIndex);
    parameter.setValueNotifyingHost (0.9f);
    pump();

    Pointer pointer (readout->getSlider(), readout.get());
    pointer.press ({ 100.0f, 100.0f });
    pointer.release ({ 100.0f, 100.0f }, false);
    ASSERT_NE (readout->getLabel().getCurrentTextEditor(), nullptr);
    readout->getLabel().getCurrentTextEditor()->setText ("10", false);

    ProcessorHostRecorder host;
    processor->addListener (&host);
    readout->mouseDown (pointer.at ({ 100.0f, 100.0f }, juce::ModifierKeys::leftButtonModifier, 2, false));
    pump();
    processor->removeListener (&host);

    EXPECT_FLOAT_EQ (parameter.getValue(), parameter.getDefaultValue());
    EXPECT_EQ (host.begins, 0);
    EXPECT_TRUE (readout->getSlider().isVisible());
    EXPECT_FALSE (readout->getLabel().isVisible());
}

// The title and value are drawn as one line; a locked parameter wraps the title in brackets, or the
// value when there is no title; hovering dims white to ffb6b6b6.
TEST_F (ReadoutTest, ShowsTitleAndValueBracketsWhenLockedAndDimsOnHover)
{
    auto& parameter = bind (toneIndex);
    juce::ignoreUnused (parameter);
    auto& look = readout->getReadoutLookAndFeel();
    const auto value = readout->getSlider().getValue();
    const auto valueText = look.valueToText ((float) value, true);

    look.title = "TONE";
    look.titleColour = juce::Colour (0xffe4e4eb).withAlpha ((juce::uint8) 0x99);
    EXPECT_EQ (look.makeText (value).getText(), "TONE  " + valueText);

    processor->getSessionInfo()->setParameterLocked (ProductParameterIds[toneIndex], true);
    EXPECT_EQ (look.makeText (value).getText(), "[TONE]  " + valueText);

    look.title = {};
    EXPECT_EQ (look.makeText (value).getText(), "[" + valueText + "]");

    readout->mouseEnter (Pointer (*readout).at ({ 100.0f, 100.0f }, {}, 0, false));
    EXPECT_EQ (look.textColour.getARGB(), 0xffb6b6b6u);
    readout->mouseExit (Pointer (*readout).at ({ 0.0f, 0.0f }, {}, 0, false));
    EXPECT_EQ (look.textColour.getARGB(), 0xffffffffu);

    juce::Image picture (juce::Image::ARGB, 100, 20, true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colours::black);
    readout->getSlider().paintEntireComponent (g, false);
    GuiSnapshots::write (picture, "value-readout-locked");
}

// A right-click opens the parameter menu with the lock item; choosing it locks the parameter.
TEST_F (ReadoutTest, RightClickOffersTheLockOfItsParameter)
{
    bind (toneIndex);
    juce::String shown;
    QRVParameterContextMenu::setMenuRunner ([&] (const juce::PopupMenu& menu, juce::Component&) {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            shown << it.getItem().text << "|";
        return (int) QRVParameterContextMenu::toggleLock;
    });

    Pointer pointer (readout->getSlider(), readout.get());
    readout->mouseDown (pointer.at ({ 100.0f, 100.0f }, juce::ModifierKeys::rightButtonModifier, 1, false));

    EXPECT_EQ (shown, "Reset|Lock|");
    EXPECT_TRUE (readout->isValueLocked());
}
