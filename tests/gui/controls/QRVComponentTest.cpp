/*
 * Tests frame pacing, dimming, geometry and shadows of the component base class. The throttle is
 * checked alone first, on a clock that moves a fixed step per read, and then inside a component on
 * a real desktop window, where the same clock makes frame counts independent of real timing. That
 * clock is static state shared by the tests, so a test resets it before use. The remaining tests
 * build small component trees around a fresh processor and compare alpha, bounds and child order
 * with fixed numbers.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVComponent.h"
#include "gui/controls/QRVFrameThrottle.h"
#include "gui/drawing/QRVComponentShadow.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "tests/support/GuiTestCommon.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/QuietXErrors.h"
#include "tests/support/TestEnvironment.h"

namespace
{
    /** A clock under the test's control: every read moves it on by one display frame. */
    struct SteppingClock
    {
        // Static, because the clock is handed over as a plain function pointer, which cannot carry
        // an object with it. The values therefore survive from one test to the next until reset()
        // replaces them.
        static inline double now = 0.0;
        static inline double step = 0.0;
        static inline int reads = 0;

        static void reset (double start, double stepMs)
        {
            now = start;
            step = stepMs;
            reads = 0;
        }
        // Steps first and returns afterwards, so the start value itself is never returned: after
        // reset (100, 10) the first reading is 110 and the second 120.
        static double read()
        {
            ++reads;
            return now += step;
        }
    };

    constexpr double sixtyHzFrameMs = 1000.0 / 60.0;

    //==============================================================================================
    struct ThrottleCase
    {
        const char* name;
        double frameIntervalMs;
        // The expected result, given separately from the interval: a frame on the first blank and
        // then on every blank whose number divides by this.
        int blanksPerFrame;
    };

    class FrameThrottleTest : public ::testing::TestWithParam<ThrottleCase>
    {};
}

// On a 60 Hz display the three frame rates run on every, every second and every fourth blank, and
// the first blank is always due.
TEST_P (FrameThrottleTest, ThinsSixtyHertzBlanksOutToTheFrameRate)
{
    // The clock steps 16.67 ms per blank and a frame is due once more than the interval less 2 ms
    // has passed. At 30 frames the limit is 31.33 ms: one blank later (16.67) is too early, two
    // blanks later (33.33) is due. At 15 frames the limit is 64.67 ms, first passed by the fourth
    // blank at 66.67.
    const auto& c = GetParam();
    SteppingClock::reset (5000.0, sixtyHzFrameMs);
    QRVFrameThrottle throttle (&SteppingClock::read);

    // One character per blank, so a failure shows where the rhythm broke. Thirty gives
    // "x.x.x.x.x.x." and Fifteen gives "x...x...x...".
    juce::String pattern;
    for (int blank = 0; blank < 12; ++blank)
        pattern << (throttle.isFrameDue (c.frameIntervalMs) ? "x" : ".");

    juce::String expected;
    for (int blank = 0; blank < 12; ++blank)
        expected << (blank % c.blanksPerFrame == 0 ? "x" : ".");

    EXPECT_EQ (pattern, expected);
    // A single reading per question: a second one would move this clock on and make time appear to
    // run twice as fast.
    EXPECT_EQ (SteppingClock::reads, 12);
}

// The case names become part of the test names, for which GoogleTest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P (FrameRates,
                          FrameThrottleTest,
                          ::testing::Values (ThrottleCase { "Sixty", 1000.0 / 60.0, 1 },
                                             ThrottleCase { "Thirty", 1000.0 / 30.0, 2 },
                                             ThrottleCase { "Fifteen", 1000.0 / 15.0, 4 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A refused blank must leave the stored time alone. If it were stored too, each blank here would
// lie just 10 ms after the previous one and no further frame would ever become due.
TEST (FrameThrottle, RecordsOnlyDueFramesAndKeepsTheLastAcrossPauses)
{
    SteppingClock::reset (100.0, 10.0);
    QRVFrameThrottle throttle (&SteppingClock::read);

    EXPECT_TRUE (throttle.isFrameDue (50.0)); // 110: first blank, last time 0
    EXPECT_EQ (throttle.getLastFrameTime(), 110.0);
    EXPECT_FALSE (throttle.isFrameDue (50.0)); // 120 .. 150: not more than 48 ms later
    EXPECT_FALSE (throttle.isFrameDue (50.0));
    EXPECT_FALSE (throttle.isFrameDue (50.0));
    EXPECT_FALSE (throttle.isFrameDue (50.0));
    EXPECT_EQ (throttle.getLastFrameTime(), 110.0);
    EXPECT_TRUE (throttle.isFrameDue (50.0)); // 160: 50 > 48
    EXPECT_EQ (throttle.getLastFrameTime(), 160.0);

    // Exactly interval - margin later is not due yet: the test is strict.
    SteppingClock::reset (1000.0, 48.0);
    QRVFrameThrottle strict (&SteppingClock::read);
    EXPECT_TRUE (strict.isFrameDue (50.0));  // 1048
    EXPECT_FALSE (strict.isFrameDue (50.0)); // 1096: 48 later
}

//==================================================================================================
namespace
{
    using GuiTestCommon::BlankCounter;

    // Replaces the frame callback with a counter, so a test can compare frames run with blanks
    // seen.
    struct FrameCountingComponent : QRVComponent
    {
        using QRVComponent::QRVComponent;
        void vBlankCallback() override { ++frames; }
        int frames = 0;
    };

    class ComponentFramesTest : public ::testing::Test
    {
    protected:
        // The component goes on the desktop because blanks come from a window's peer. The counter
        // joins the peer here, before any test switches the component's own callback on;
        // framesOverBlanks() relies on that order. If the peer is missing, the fatal assertion
        // keeps the test body from running.
        void SetUp() override
        {
            LogFileLines::resetProductFolder();
            processor = createTarvexProcessor();
            component = std::make_unique<FrameCountingComponent> (processor.get());
            component->setBounds (0, 0, 40, 40);
            QuietXErrors::install();
            component->addToDesktop (0);
            component->setVisible (true);
            peer = component->getPeer();
            ASSERT_NE (peer, nullptr);
            peer->addVBlankListener (&counter);
        }

        // A test may already have destroyed the component, and its peer with it, which leaves the
        // peer pointer dangling. The pointer is therefore used only while the component still
        // exists and still reports that same peer. The component goes before the processor it was
        // built with.
        void TearDown() override
        {
            if (peer != nullptr && component != nullptr && component->getPeer() == peer)
                peer->removeVBlankListener (&counter);

            component.reset();
            processor.reset();
        }

        void setFrameRateIndex (int index) { processor->getGlobalInfo()->setProperty ("FRAME_RATE_INDEX", index); }

        /** Runs the message loop until the peer has seen the given number of further blanks, and
            returns how many frames the component ran over exactly those blanks; clockReadsAtTarget
            holds the stepping clock's reads at the last of them. One pump can run more than one
            blank (a timer thread that fell behind posts the next blank at once), so both counts
            are taken at the target blank itself, where the counter (added before the component's
            hook) comes after the component's frame of that blank. */
        int framesOverBlanks (int blanks)
        {
            const auto framesBefore = component->frames;
            const auto target = counter.blanks + blanks;
            auto framesAtTarget = framesBefore;
            clockReadsAtTarget = SteppingClock::reads;

            // Compares for equality, so the counts are taken once and blanks that run on past the
            // target in the same pump do not alter them.
            counter.onBlank = [&] {
                if (counter.blanks == target)
                {
                    framesAtTarget = component->frames;
                    clockReadsAtTarget = SteppingClock::reads;
                }
            };

            // If the target is not reached within 5000 ms the expectation fails and the function
            // returns 0, since framesAtTarget still equals framesBefore.
            EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return counter.blanks >= target; }, 5000));
            // The callback refers to local variables of this call, so it must be gone before the
            // function returns; the peer may deliver more blanks later.
            counter.onBlank = nullptr;
            return framesAtTarget - framesBefore;
        }

        std::unique_ptr<TarvexAudioProcessor> processor;
        std::unique_ptr<FrameCountingComponent> component;
        // Belongs to the component's desktop window and becomes invalid when the component is
        // destroyed.
        juce::ComponentPeer* peer = nullptr;
        BlankCounter counter;
        int clockReadsAtTarget = 0;
    };
}

// The clock moves on by one 60 Hz frame per read, so the frame counts follow the blank counts
// exactly whatever the real timing of the blanks is; a second attachment would read it twice per
// blank and double the frames.
TEST_F (ComponentFramesTest, RunsAtTheFrameRateOfTheSettingsAndFollowsAChangeAtOnce)
{
    // A start far above zero makes the first blank due, since the throttle's last frame time
    // begins at 0.
    SteppingClock::reset (1.0e6, sixtyHzFrameMs);
    component->setFrameClock (&SteppingClock::read);

    setFrameRateIndex (2);
    EXPECT_EQ (framesOverBlanks (8), 0) << "off at construction";

    // Switched on twice on purpose: the second call must not attach again.
    component->setCallVBlankCallback (true);
    component->setCallVBlankCallback (true);
    EXPECT_TRUE (component->isCallingVBlankCallback());

    counter.blanks = 0;
    const auto readsBefore = SteppingClock::reads;
    EXPECT_EQ (framesOverBlanks (8), 8);
    EXPECT_EQ (clockReadsAtTarget - readsBefore, 8) << "one attachment reads the clock once per blank";

    // Rate indices 2, 1 and 0 give a frame on every, every second and every fourth blank. Any
    // eight blanks in a row then hold 8, 4 or 2 frames, so extra blanks between two measurements
    // do not upset the counts.
    setFrameRateIndex (1);
    EXPECT_EQ (framesOverBlanks (8), 4);

    setFrameRateIndex (0);
    EXPECT_EQ (framesOverBlanks (8), 2);

    component->setCallVBlankCallback (false);
    component->setCallVBlankCallback (false);
    // Unchanged reads show that the callback is really detached; a component that still listened
    // but skipped its frames would go on reading the clock.
    const auto readsWhenOff = SteppingClock::reads;
    EXPECT_EQ (framesOverBlanks (6), 0);
    EXPECT_EQ (SteppingClock::reads, readsWhenOff);
}

TEST_F (ComponentFramesTest, AComponentDestroyedWhileRunningFramesStopsCleanly)
{
    component->setCallVBlankCallback (true);
    EXPECT_GT (framesOverBlanks (3), 0) << "the real clock: the first blank is always due";

    // The counter has to leave while the peer is still alive, because destroying the component
    // takes the peer away. TearDown() then finds no component and does not touch the peer.
    peer->removeVBlankListener (&counter);
    component.reset();
    // Gives blanks that were already posted time to arrive after the component is gone.
    TestEnvironment::pumpMessagesFor (50);
}

//==================================================================================================
TEST (ComponentLook, DisablingAnAncestorDimsEveryFrameworkComponentBelowIt)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();

    juce::Component root;
    QRVComponent middle (processor.get()), leaf (processor.get());
    juce::Component plain;
    root.addAndMakeVisible (middle);
    middle.addAndMakeVisible (leaf);
    middle.addAndMakeVisible (plain);

    // An alpha set by hand does not survive a change of the enabled state: the first step already
    // expects the dimmed value for this component.
    leaf.setAlpha (0.3f);

    // Alpha is stored as a transparency byte: 0.75 keeps 64 of 255, 1.0 keeps 0.
    const auto transparency = [] (const juce::Component& c) { return 255 - juce::roundToInt (c.getAlpha() * 255.0f); };

    struct Step
    {
        const char* what;
        bool rootEnabled;
        bool leafEnabled;
        int middle;
        int leaf;
    };
    // clang-format off
    const Step steps[] {
        { "root disabled", false, true, 64, 64 },
        { "root enabled", true, true, 0, 0 },
        { "leaf disabled", true, false, 0, 64 },
        { "root disabled as well", false, false, 64, 64 },
        { "both enabled", true, true, 0, 0 },
    };
    // clang-format on

    for (const auto& step : steps)
    {
        root.setEnabled (step.rootEnabled);
        leaf.setEnabled (step.leafEnabled);
        EXPECT_EQ (transparency (middle), step.middle) << step.what;
        EXPECT_EQ (transparency (leaf), step.leaf) << step.what;
        EXPECT_EQ (transparency (plain), 0) << "other components keep their own look: " << step.what;
    }
}

namespace
{
    /** An editor that scales its content view the way the plug-in editor does. */
    struct ScalingEditor : juce::AudioProcessorEditor
    {
        // The content keeps its logical size of 400 x 432 and the transform alone enlarges it to
        // fill the window. At 1.75 the editor measures 700 x 756.
        ScalingEditor (juce::AudioProcessor& p, float scale) : juce::AudioProcessorEditor (p)
        {
            setSize (juce::roundToInt (400 * scale), juce::roundToInt (432 * scale));
            content.setTransform (juce::AffineTransform::scale (scale));
            content.setBounds (0, 0, 400, 432);
            addAndMakeVisible (content);
        }

        juce::Component content;
    };
}

TEST (ComponentGeometry, BoundsInTheEditorAreLogicalAtEveryScaleAndEmptyOutsideAnEditor)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();

    for (const auto scale : { 0.5f, 1.0f, 2.0f, 1.75f })
    {
        ScalingEditor editor (*processor, scale);
        juce::Component group;
        QRVComponent component (processor.get());
        editor.content.addAndMakeVisible (group);
        group.setBounds (40, 60, 320, 340);
        group.addAndMakeVisible (component);
        component.setBounds (10, 21, 300, 300);

        // The offsets of group and component add up to 40 + 10 = 50 and 60 + 21 = 81, and the
        // scale must not show in the result.
        EXPECT_EQ (component.getBoundsInEditor(), juce::Rectangle<float> (50.0f, 81.0f, 300.0f, 300.0f)) << scale;
    }

    // The component sits at the same logical place as before, but with no editor above it the
    // result is empty rather than relative to the topmost parent.
    juce::Component parent;
    QRVComponent component (processor.get());
    parent.setBounds (0, 0, 400, 432);
    parent.addAndMakeVisible (component);
    component.setBounds (50, 81, 300, 300);
    EXPECT_EQ (component.getBoundsInEditor(), juce::Rectangle<float>());

    QRVComponent loose (processor.get());
    EXPECT_EQ (loose.getBoundsInEditor(), juce::Rectangle<float>());
}

TEST (ComponentShadow, EveryComponentCastsAClickTransparentShadowBehindItselfThatIsOffUntilSwitchedOn)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();

    // The parent is made visible because getComponentAt() finds nothing in an invisible component.
    juce::Component parent;
    parent.setBounds (0, 0, 200, 200);
    parent.setVisible (true);
    QRVComponent component (processor.get());
    auto* shadow = component.getShadow();
    ASSERT_NE (shadow, nullptr);
    EXPECT_EQ (shadow->getTarget(), &component);
    EXPECT_FALSE (shadow->getDrawsShadow());
    EXPECT_EQ (shadow->getParentComponent(), nullptr);

    // Bounds are set before there is a parent, so the shadow has to pick up both position and
    // parent when the component is added.
    component.setBounds (50, 60, 30, 40);
    parent.addAndMakeVisible (component);
    EXPECT_EQ (shadow->getParentComponent(), &parent);
    EXPECT_EQ (parent.getIndexOfChildComponent (shadow) + 1, parent.getIndexOfChildComponent (&component))
        << "directly behind";
    // The shadow reaches 20 pixels past the component on all sides: x 50 - 20 = 30, y 60 - 20 =
    // 40, width 30 + 40 = 70, height 40 + 40 = 80.
    EXPECT_EQ (shadow->getBounds(), juce::Rectangle<int> (30, 40, 70, 80));
    EXPECT_EQ (parent.getComponentAt (60, 70), &component);
    // The point (35, 45) lies inside the shadow's bounds but outside the component, so a shadow
    // that took clicks would be returned here.
    EXPECT_EQ (parent.getComponentAt (35, 45), &parent) << "the shadow takes no clicks";
}
