/*
 * Exercises an XY pad that ties a thumb position to two parameters, and to a third while ctrl is
 * held. The fixture puts the product's pad in a desktop window and sends input through that
 * window, so JUCE's own hit testing, click counting and drag state take part. A typical test sets
 * the parameters, pumps messages so that the thumb follows, clears the host log and then acts,
 * because the log and the gesture counts are compared exactly. Tests that need another mapping, or
 * a third parameter, build a plain pad of their own.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVXYPad.h"
#include "product/editor/QRVTarvexXYPad.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "tests/support/GuiMouse.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ProductParameterIndices.h"
#include "tests/support/QuietXErrors.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XYPadThumb.h"

namespace
{
    using ProductParameterIndices::depthIndex;
    using ProductParameterIndices::mixIndex;
    using ProductParameterIndices::toneIndex;

    /** The host's side: counts gestures and value changes per parameter index. */
    struct RecordingHost : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            // Four decimals, the same format a test uses when it rebuilds the expected line from
            // the current value.
            log.add ("set " + juce::String (index) + " " + juce::String (value, 4));
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            log.add ("begin " + juce::String (index));
            ++begins;
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            log.add ("end " + juce::String (index));
            ++ends;
        }

        int begins = 0, ends = 0;
        juce::StringArray log;
        // Resets the log and both counts together, so that they describe the same step.
        void clear()
        {
            log.clear();
            begins = ends = 0;
        }
    };

    class XYPadTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            LogFileLines::resetProductFolder();
            processor = createTarvexProcessor();
            processor->addListener (&host);
            window.setBounds (100, 100, 400, 400);
            QuietXErrors::install();
            window.addToDesktop (0);
            window.setVisible (true);
            // The wheel helper uses the peer directly. A fatal failure in SetUp keeps the test
            // body from running.
            ASSERT_NE (window.getPeer(), nullptr);

            pad = std::make_unique<QRVTarvexXYPad> (processor.get());
            window.addAndMakeVisible (*pad);
            // The tests' pad coordinates are relative to this corner, and the 300 in their
            // expected values is this size.
            pad->setBounds (50, 50, 300, 300);
            TestEnvironment::pumpMessagesFor (20);
            // Drops anything the host heard while the pad was being set up.
            host.clear();
        }

        // The pad is taken out of the window and destroyed while its processor is still alive. The
        // host must be detached here, because members are destroyed in reverse order and it would
        // go before the processor.
        void TearDown() override
        {
            window.removeAllChildren();
            pad.reset();
            processor->removeListener (&host);
            window.removeFromDesktop();
            TestEnvironment::pumpMessagesFor (10);
        }

        // Returns a reference without a null check, so the index must belong to an existing
        // parameter.
        QRVParameter& parameter (int index) { return *processor->getParameterManager()->getParameter (index); }
        float tone() { return parameter (toneIndex).getValue(); }
        float depth() { return parameter (depthIndex).getValue(); }

        /** A pad point in the window's coordinates. */
        juce::Point<float> inWindow (juce::Point<float> inPad) { return inPad + pad->getPosition().toFloat(); }

        void mouseAt (juce::Point<float> inPad, juce::ModifierKeys mods = {})
        {
            // Every event is 5 ms later than the one before, so two clicks in a row fall well
            // within JUCE's double-click time.
            GuiMouse::sendTo (window, inWindow (inPad), mods, eventTime += 5);
        }

        // Moves the pointer there without a button first, so the press begins over the component
        // that is really under that point.
        void press (juce::Point<float> inPad)
        {
            mouseAt (inPad);
            mouseAt (inPad, juce::ModifierKeys::leftButtonModifier);
        }
        // With the button already down, the same event at another point is a drag. An event
        // without modifiers, as in release, lifts the button.
        void dragTo (juce::Point<float> inPad) { mouseAt (inPad, juce::ModifierKeys::leftButtonModifier); }
        void release (juce::Point<float> inPad) { mouseAt (inPad); }

        // Bypasses the mouse helper and hands the wheel event to the window's peer. Horizontal
        // delta is 0, and the smooth and inertial flags are off.
        void wheel (juce::Point<float> inPad, float deltaY, bool reversed)
        {
            juce::MouseWheelDetails details { 0.0f, deltaY, reversed, false, false };
            window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                                inWindow (inPad),
                                                eventTime += 5,
                                                details);
        }

        std::unique_ptr<TarvexAudioProcessor> processor;
        RecordingHost host;
        juce::Component window;
        std::unique_ptr<QRVTarvexXYPad> pad;
        juce::int64 eventTime = juce::Time::currentTimeMillis();
    };
}

TEST_F (XYPadTest, ValuesPlaceTheThumbCentreOnTheWiderAxes)
{
    // The product's axes run from -0.075 to 1.075, so 0 and 1 stay 0.075/1.15 of the size from the edges.
    struct Case
    {
        float tone, depth;
        float x, y;
    };
    // A value v lies 300 * (v + 0.075) / 1.15 pixels from the left, or from the bottom for Depth.
    // In the last case Tone 0.25 gives x 84.8, and Depth 0.75 gives y 300 - 215.2, also 84.8.
    const Case cases[] {
        { 0.0f, 0.0f, 300.0f * 0.075f / 1.15f, 300.0f - 300.0f * 0.075f / 1.15f },
        { 1.0f, 1.0f, 300.0f * 1.075f / 1.15f, 300.0f * 0.075f / 1.15f },
        { 0.5f, 0.5f, 150.0f, 150.0f },
        { 0.25f, 0.75f, 300.0f * 0.325f / 1.15f, 300.0f - 300.0f * 0.825f / 1.15f },
    };

    for (const auto& c : cases)
    {
        parameter (toneIndex).setValueNotifyingHost (c.tone);
        parameter (depthIndex).setValueNotifyingHost (c.depth);
        TestEnvironment::pumpMessagesFor (20);
        EXPECT_NEAR (pad->getThumbCentre().x, c.x, 1.0e-3f) << c.tone << ", " << c.depth;
        EXPECT_NEAR (pad->getThumbCentre().y, c.y, 1.0e-3f) << c.tone << ", " << c.depth;
        EXPECT_EQ (pad->getThumbBounds().getWidth(), 32.0f);
    }
}

TEST_F (XYPadTest, PressJumpsAndDragMovesRelativelyWithOneGesturePerChangedWrite)
{
    parameter (toneIndex).setValueNotifyingHost (0.5f);
    parameter (depthIndex).setValueNotifyingHost (0.5f);
    TestEnvironment::pumpMessagesFor (20);
    host.clear();

    // A press away from the thumb jumps both values to the press point.
    const auto axis = [] (float px) { return -0.075f + 1.15f * px / 300.0f; };
    // Pixel 60 gives -0.075 + 1.15 * 60 / 300 = 0.155. A y of 240 is 60 pixels above the bottom
    // edge, so Depth gets the same value.
    press ({ 60.0f, 240.0f });
    EXPECT_NEAR (tone(), axis (60.0f), 1.0e-3f);
    EXPECT_NEAR (depth(), axis (60.0f), 1.0e-3f);
    // Both gestures are already closed before the button is released: a gesture wraps one write,
    // not the whole drag.
    EXPECT_EQ (host.begins, 2);
    EXPECT_EQ (host.ends, 2);
    EXPECT_EQ (host.log[0], "begin " + juce::String (toneIndex));

    // A purely horizontal drag step writes Tone only: Depth does not change, so no gesture for it.
    host.clear();
    // Pixel 90 gives 0.27 for Tone. The literal 1 in the expected log is Tone's index.
    dragTo ({ 90.0f, 240.0f });
    EXPECT_NEAR (tone(), axis (90.0f), 1.0e-3f);
    EXPECT_EQ (host.log, (juce::StringArray { "begin 1", "set 1 " + juce::String (tone(), 4), "end 1" }));

    // A step that changes nothing sends nothing.
    host.clear();
    dragTo ({ 90.0f, 240.0f });
    EXPECT_TRUE (host.log.isEmpty());

    // Beyond the pad the values pin at the ends of their ranges.
    dragTo ({ 900.0f, -500.0f });
    EXPECT_EQ (tone(), 1.0f);
    EXPECT_EQ (depth(), 1.0f);
    release ({ 900.0f, -500.0f });
    EXPECT_FALSE (pad->isDragging());

    // A press on the thumb does not jump; the drag keeps the thumb's offset to the pointer.
    const auto thumb = pad->getThumbCentre();
    host.clear();
    // About 7 pixels from the centre, inside the 32-pixel thumb, so this press only picks it up.
    press (thumb + juce::Point<float> (5.0f, 5.0f));
    EXPECT_EQ (host.begins, 0);
    // The pointer moves by (-60, 30) from the press point. The thumb must move by the same amount,
    // without the 5-pixel offset being added.
    dragTo (thumb + juce::Point<float> (5.0f - 60.0f, 5.0f + 30.0f));
    release (thumb + juce::Point<float> (5.0f - 60.0f, 5.0f + 30.0f));
    EXPECT_NEAR (pad->getThumbCentre().x, thumb.x - 60.0f, 1.0e-2f);
    EXPECT_NEAR (pad->getThumbCentre().y, thumb.y + 30.0f, 1.0e-2f);
    EXPECT_EQ (host.begins, host.ends);
}

TEST_F (XYPadTest, DoubleClickRestoresBothDefaultsInGesturesOfTheirOwn)
{
    parameter (toneIndex).setValueNotifyingHost (0.1f);
    parameter (depthIndex).setValueNotifyingHost (0.9f);
    parameter (mixIndex).setValueNotifyingHost (0.3f);
    TestEnvironment::pumpMessagesFor (20);

    const auto thumb = pad->getThumbCentre();
    host.clear();
    // Two clicks at one point make the double click. Both presses land on the thumb and so do not
    // jump, which leaves the two gestures counted below to the reset alone.
    press (thumb);
    release (thumb);
    press (thumb);
    release (thumb);
    TestEnvironment::pumpMessagesFor (20);

    EXPECT_FLOAT_EQ (tone(), parameter (toneIndex).getDefaultValue());
    EXPECT_FLOAT_EQ (depth(), parameter (depthIndex).getDefaultValue());
    // Mix was set to 0.3 only to show that the reset leaves other parameters alone.
    EXPECT_FLOAT_EQ (parameter (mixIndex).getValue(), 0.3f);
    EXPECT_EQ (host.begins, 2);
    EXPECT_EQ (host.ends, 2);
}

TEST_F (XYPadTest, WheelMovesDepthByHalfTheDeltaAndHonoursReversal)
{
    parameter (toneIndex).setValueNotifyingHost (0.5f);
    parameter (depthIndex).setValueNotifyingHost (0.5f);
    TestEnvironment::pumpMessagesFor (20);

    struct Case
    {
        float delta;
        bool reversed;
        float expectedDepth;
    };
    // The cases build on each other, so their order matters: 0.5 + 0.1 = 0.6, reversed back to
    // 0.5, then 0.5 - 0.2 = 0.3, and 0.3 + 2.5 is clamped to 1.
    const Case cases[] { { 0.2f, false, 0.6f }, { 0.2f, true, 0.5f }, { -0.4f, false, 0.3f }, { 5.0f, false, 1.0f } };

    for (const auto& c : cases)
    {
        host.clear();
        // The pointer is far from the thumb, which stands at x 150; the wheel does not need to be
        // over it.
        wheel ({ 20.0f, 20.0f }, c.delta, c.reversed);
        EXPECT_NEAR (depth(), c.expectedDepth, 1.0e-4f) << c.delta << (c.reversed ? " reversed" : "");
        EXPECT_FLOAT_EQ (tone(), 0.5f);
        EXPECT_EQ (host.begins, 1);
    }
}

TEST_F (XYPadTest, RectangularPadWithoutJumpTakesPressesOnlyOnTheThumb)
{
    // This pad is never put in the window; the hit test and the thumb position need only its
    // bounds.
    QRVXYPad plain (processor.get());
    plain.setJumpToClick (false);
    plain.setBounds (0, 0, 200, 200);
    EXPECT_EQ (plain.getThumbCentre(), juce::Point<float> (100.0f, 100.0f)) << "unbound: centre";
    EXPECT_TRUE (plain.hitTest (100, 100));
    EXPECT_FALSE (plain.hitTest (10, 10));

    // When a press may jump, any point such as (10, 10) has to be hit, not just the thumb.
    plain.setJumpToClick (true);
    EXPECT_TRUE (plain.hitTest (10, 10));
}

TEST_F (XYPadTest, JointMappingPutsTheCornersOnTheCircleAndInvertsInside)
{
    QRVXYPad joint (processor.get());
    joint.setJointMode (true);
    joint.setBounds (0, 0, 222, 222); // disc radius 100 around (111, 111)

    // Both values at 1 land on the rim at 45 degrees: 100 * sqrt(0.5) is 70.7, so the point is
    // about (181.7, 40.3). Y is subtracted because screen coordinates grow downwards.
    const auto corner = joint.valuesToPosition (1.0f, 1.0f);
    EXPECT_NEAR (corner.x, 111.0f + 100.0f * std::sqrt (0.5f), 1.0e-3f);
    EXPECT_NEAR (corner.y, 111.0f - 100.0f * std::sqrt (0.5f), 1.0e-3f);

    for (const auto v : { juce::Point<float> (0.2f, 0.7f), { 0.5f, 0.5f }, { 0.9f, 0.1f } })
    {
        const auto p = joint.valuesToPosition (v.x, v.y);
        // Converting to a position and back must return the same pair, or a thumb that is picked
        // up would change its values.
        const auto back = joint.positionToValues (p.x, p.y);
        EXPECT_NEAR (back.x, v.x, 1.0e-4f);
        EXPECT_NEAR (back.y, v.y, 1.0e-4f);
    }

    // Five radii to the right of the centre is pulled back to the rim, which reads as full X and
    // middle Y.
    const auto outside = joint.positionToValues (111.0f + 500.0f, 111.0f);
    EXPECT_NEAR (outside.x, 1.0f, 1.0e-4f);
    EXPECT_NEAR (outside.y, 0.5f, 1.0e-4f);
}

TEST_F (XYPadTest, ThumbDrawsInsideTheRoundedSquareAndItsShadowIsRebuiltOnlyWhenItMoves)
{
    parameter (toneIndex).setValueNotifyingHost (0.5f);
    parameter (depthIndex).setValueNotifyingHost (0.5f);
    // Waits for the thumb itself, not for a fixed time, because the pixels checked below depend on
    // where it stands.
    XYPadThumb::waitUntilAtTheValues (*pad, parameter (toneIndex), parameter (depthIndex));

    // Starts fully transparent, so the alpha of a pixel tells whether the pad painted there.
    juce::Image image (juce::Image::ARGB, 300, 300, true);
    {
        juce::Graphics g (image);
        pad->paintEntireComponent (g, false);
    }
    GuiSnapshots::write (image, "XYPadCentre");
    EXPECT_GT (image.getPixelAt (150, 150).getAlpha(), 250) << "ball at the centre";
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "outside the rounded square";
    // The ball's radius is 16, so this samples 3 pixels below its edge and the next check 12
    // pixels above it; the shadow falls downwards.
    EXPECT_GT (image.getPixelAt (150, 150 + 16 + 3).getAlpha(), 0) << "drop shadow below the ball";
    EXPECT_EQ (image.getPixelAt (150, 150 - 16 - 12).getAlpha(), 0) << "no shadow far above it";

    // Taken after the first paint, which may have built the shadow, so only later rebuilds count.
    const auto rebuilds = pad->getThumbShadow().getRebuildCount();
    {
        juce::Graphics g (image);
        pad->paintEntireComponent (g, false);
    }
    EXPECT_EQ (pad->getThumbShadow().getRebuildCount(), rebuilds) << "repaint without a move";

    parameter (toneIndex).setValueNotifyingHost (0.8f);
    XYPadThumb::waitUntilAtTheValues (*pad, parameter (toneIndex), parameter (depthIndex));
    {
        juce::Graphics g (image);
        pad->paintEntireComponent (g, false);
    }
    EXPECT_EQ (pad->getThumbShadow().getRebuildCount(), rebuilds + 1);
}

TEST_F (XYPadTest, CtrlDragMovesTheThirdParameterOneRangePerHeightWhileXStillFollows)
{
    // The product's pad has the same bounds and is removed so that the mouse events reach the
    // plain pad.
    window.removeChildComponent (pad.get());
    QRVXYPad plain (processor.get());
    plain.setParameters (&parameter (toneIndex), &parameter (depthIndex), &parameter (mixIndex));
    window.addAndMakeVisible (plain);
    plain.setBounds (50, 50, 300, 300);
    parameter (toneIndex).setValueNotifyingHost (0.5f);
    parameter (depthIndex).setValueNotifyingHost (0.5f);
    parameter (mixIndex).setValueNotifyingHost (0.2f);
    TestEnvironment::pumpMessagesFor (20);

    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    const auto start = plain.getThumbCentre();

    // JUCE takes the keyboard modifiers of a mouse event from the global key state.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    mouseAt (start);
    mouseAt (start, ctrl);
    // 60 of 300 pixels is 0.2 of the range, so Mix goes from 0.2 to 0.4. The pointer keeps its x,
    // so Tone stays as well.
    mouseAt (start + juce::Point<float> (0.0f, -60.0f), ctrl); // up by a fifth of the height
    EXPECT_NEAR (parameter (mixIndex).getValue(), 0.4f, 1.0e-3f);
    EXPECT_FLOAT_EQ (depth(), 0.5f);
    EXPECT_FLOAT_EQ (tone(), 0.5f);

    // Releasing ctrl mid-drag re-anchors on Depth at the next drag step, without a jump.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    // This step moves 30 pixels, yet Depth must stay at 0.5, since the step only sets the new
    // anchor.
    mouseAt (start + juce::Point<float> (0.0f, -90.0f), juce::ModifierKeys::leftButtonModifier);
    EXPECT_FLOAT_EQ (depth(), 0.5f);
    mouseAt (start + juce::Point<float> (0.0f, -120.0f), juce::ModifierKeys::leftButtonModifier);
    // Counted from the new anchor, the pointer rose 30 pixels. The plain pad's axes span 1.1, not
    // the product's 1.15, so Depth becomes 0.5 + 0.11 = 0.61.
    EXPECT_NEAR (depth(), 0.5f + 30.0f * 1.1f / 300.0f, 1.0e-3f);
    EXPECT_NEAR (parameter (mixIndex).getValue(), 0.4f, 1.0e-3f);
    // Lifts the button before the local pad goes away, so that it is not destroyed in the middle
    // of a drag.
    mouseAt (start + juce::Point<float> (0.0f, -120.0f));
    window.removeChildComponent (&plain);
}
