#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <tuple>

#include "product/editor/QRVTarvexXYPad.h"
#include "product/editor/QRVTarvexXYPadAnimation.h"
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

    /** The injected frame clock: tests move it by hand. */
    double fakeNowMs = 0.0;
    double fakeClock() { return fakeNowMs; }

    class PadAnimationTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            LogFileLines::resetProductFolder();
            processor = createTarvexProcessor();
            harness = std::make_unique<WrapperHarness> (*processor);
            window.setBounds (100, 100, 400, 400);
            QuietXErrors::install();
            window.addComponentListener (&mapWatch);

            // The pointer may lie where another test left it, over the pad, whose enter and move
            // events repaint it (and the dots behind it) whenever they come.
            if (! GuiMouse::showWithThePointerAway (window))
                ADD_FAILURE() << "the display did not report the pointer outside the window";

            pad = std::make_unique<QRVTarvexXYPad> (processor.get());
            animation = std::make_unique<QRVTarvexXYPadAnimation> (processor.get(), pad.get());
            animation->setClock (&fakeClock);
            window.addAndMakeVisible (*animation);
            window.addAndMakeVisible (*pad);
            animation->setBounds (50, 50, 300, 300);
            pad->setBounds (50, 50, 300, 300);
        }

        void TearDown() override
        {
            window.removeAllChildren();
            animation.reset();
            pad.reset();
            window.removeFromDesktop();
            window.removeComponentListener (&mapWatch);

            // What the closing posted is delivered here, to this test, not into the next one.
            EXPECT_TRUE (TestEnvironment::deliverPostedMessages())
                << "the messages posted while the window closed were not delivered within 10 s";
        }

        /** Waits until the pad's thumb stands where Tone and Depth put it: the dots are sized by
            their distance from it. */
        void waitForTheThumbAtToneAndDepth()
        {
            XYPadThumb::waitUntilAtTheValues (*pad, parameter (toneIndex), parameter (depthIndex));
        }

        /** Runs frames of the given rate for the given time through the per-frame hook. */
        void runFrames (double framesPerSecond, double seconds)
        {
            const auto frames = juce::roundToInt (seconds * framesPerSecond);
            for (int i = 0; i < frames; ++i)
            {
                fakeNowMs += 1000.0 / framesPerSecond;
                animation->vBlankCallback();
            }
        }

        QRVParameter& parameter (int index) { return *processor->getParameterManager()->getParameter (index); }

        juce::Image paintAnimation()
        {
            juce::Image image (juce::Image::ARGB, 300, 300, true);
            juce::Graphics g (image);
            animation->paintEntireComponent (g, false);
            return image;
        }

        /** Notes when the display has mapped the window: JUCE brings a window to the front when
            the display's map notice for it comes. */
        struct MapWatch : juce::ComponentListener
        {
            void componentBroughtToFront (juce::Component&) override { mapped = true; }
            bool mapped = false;
        };

        std::unique_ptr<TarvexAudioProcessor> processor;
        std::unique_ptr<WrapperHarness> harness;
        MapWatch mapWatch;
        juce::Component window;
        std::unique_ptr<QRVTarvexXYPad> pad;
        std::unique_ptr<QRVTarvexXYPadAnimation> animation;
    };
}

TEST_F (PadAnimationTest, NothingMovesUntilTheNodeIsPrepared)
{
    runFrames (60.0, 1.0);
    EXPECT_EQ (animation->getPhase(), 0.0f);
}

TEST_F (PadAnimationTest, RingPhaseKeepsTheTempoAtEveryFrameRate)
{
    harness->prepare (48000.0, 512); // the host reports 120 bpm until a play head says otherwise

    // At 120 bpm one cycle of six beats lasts 3 s: after 2 s the phase is 2 / 3.
    for (const auto rate : { 15.0, 30.0, 60.0, 75.0, 144.0 })
    {
        animation->setVisible (false);
        animation->vBlankCallback(); // hidden: the rings restart from the thumb
        EXPECT_EQ (animation->getPhase(), 0.0f);
        animation->setVisible (true);

        animation->vBlankCallback(); // the first frame counts one nominal interval
        const auto firstFrame = animation->getPhase();
        runFrames (rate, 2.0);
        EXPECT_NEAR (animation->getPhase() - firstFrame, 2.0f / 3.0f, 1.0e-4f) << rate << " fps";
    }
}

TEST_F (PadAnimationTest, LevelFollowsRisesAtOnceAndFallsWithTheFramePacedRelease)
{
    animation->advance (1000.0 / 60.0, 1.0f);
    EXPECT_FLOAT_EQ (animation->getSmoothedLevel(), 1.0f);
    EXPECT_FLOAT_EQ (animation->getLevelCurve(), 1.0f);

    // At 17 ms frames the follower decays by 0.7118 per frame and the level halves its distance to it.
    animation->advance (1000.0 / 60.0, 0.0f);
    EXPECT_NEAR (animation->getSmoothedLevel(), (0.7118f + 1.0f) / 2.0f, 1.0e-3f);

    animation->advance (1000.0 / 60.0, 0.001f);
    for (int i = 0; i < 200; ++i)
        animation->advance (1000.0 / 60.0, 0.001f);
    EXPECT_NEAR (animation->getSmoothedLevel(), 0.001f, 1.0e-5f);
    EXPECT_NEAR (animation->getLevelCurve(), 0.0f, 1.0e-4f) << "-60 dB";
}

TEST_F (PadAnimationTest, DotGridAndSizesAtSilenceAndAtFullLevel)
{
    EXPECT_EQ (animation->getDots().size(), 357);
    EXPECT_FALSE (animation->getDots().contains ({ 15.0f, 15.0f }));
    EXPECT_TRUE (animation->getDots().contains ({ 30.0f, 15.0f }));

    // Silence: 8 units at the thumb, 2 far away; full intensity: 16 at the thumb.
    struct Case
    {
        float t, intensity, diameter;
    };
    const Case cases[] { { 0.0f, 0.0f, 8.0f }, { 1.0f, 0.0f, 2.0f }, { 0.0f, 1.0f, 16.0f }, { 1.0f, 1.0f, 2.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (QRVTarvexXYPadAnimation::dotDiameter (c.t, c.intensity), c.diameter)
            << c.t << ", " << c.intensity;

    parameter (toneIndex).setValueNotifyingHost (0.5f);
    parameter (depthIndex).setValueNotifyingHost (0.5f);
    parameter (mixIndex).setValueNotifyingHost (1.0f);
    waitForTheThumbAtToneAndDepth();

    const auto silent = paintAnimation();
    GuiSnapshots::write (silent, "PadAnimationSilent");
    EXPECT_EQ (animation->getIntensity(), 0.0f);
    // The dot at (150, 150) lies under the thumb: 8 units across in P28; (152, 150) is inside it.
    EXPECT_EQ (silent.getPixelAt (152, 150).getAlpha(), 255);
    EXPECT_EQ (silent.getPixelAt (157, 150).getAlpha(), 0);

    animation->advance (1000.0 / 60.0, 1.0f);
    const auto loud = paintAnimation();
    GuiSnapshots::write (loud, "PadAnimationFullLevel");
    EXPECT_FLOAT_EQ (animation->getIntensity(), 1.0f);
    EXPECT_EQ (loud.getPixelAt (156, 150).getAlpha(), 255) << "16 units across at full level";
}

TEST_F (PadAnimationTest, TheDotsCoverWhatPlainFillsOfTheirCirclesCover)
{
    // The picture's alpha against every dot's circle filled plainly in opaque white, in the same
    // order, at the editor's scales: no dot is cut or reshaped, wherever the thumb is and however
    // large the rings make the dots. Alpha composites the same whatever the colours, as long as
    // they are opaque; only a dot within a few units of the thumb may take a translucent colour
    // from the rings' innermost stop, so the thumb's surroundings are left out.
    parameter (mixIndex).setValueNotifyingHost (1.0f);

    for (const auto& [tone, depth, peak] : { std::tuple { 0.5f, 0.5f, 1.0f }, { 0.2f, 0.85f, 0.3f } })
    {
        parameter (toneIndex).setValueNotifyingHost (tone);
        parameter (depthIndex).setValueNotifyingHost (depth);
        waitForTheThumbAtToneAndDepth();
        animation->advance (1000.0 / 60.0, peak);

        for (const auto scale : { 1.0f, 1.5f, 2.0f })
        {
            const auto pixels = juce::roundToInt (300.0f * scale);
            const auto transform = juce::AffineTransform::scale (scale);
            juce::Image painted (juce::Image::ARGB, pixels, pixels, true);
            {
                juce::Graphics g (painted);
                g.addTransform (transform);
                animation->paintEntireComponent (g, false);
            }
            GuiSnapshots::write (painted, "PadAnimationDots" + juce::String (juce::roundToInt (scale * 100.0f)));

            const auto thumb = pad->getThumbCentre();
            juce::Image plain (juce::Image::ARGB, pixels, pixels, true);
            {
                juce::Graphics g (plain);
                g.addTransform (transform);
                g.setColour (juce::Colours::white);

                for (const auto& dot : animation->getDots())
                {
                    const auto t = juce::jlimit (0.0f, 1.0f, thumb.getDistanceFrom (dot) / 300.0f);
                    const auto diameter = QRVTarvexXYPadAnimation::dotDiameter (t, animation->getIntensity());
                    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (dot));
                }
            }

            const auto nearThumb = juce::Rectangle<float> (40.0f, 40.0f).withCentre (thumb).transformedBy (transform);
            int differences = 0, covered = 0;

            for (int y = 0; y < pixels; ++y)
                for (int x = 0; x < pixels; ++x)
                    if (! nearThumb.contains ((float) x, (float) y))
                    {
                        const auto alpha = painted.getPixelAt (x, y).getAlpha();
                        differences += alpha != plain.getPixelAt (x, y).getAlpha() ? 1 : 0;
                        covered += alpha != 0 ? 1 : 0;
                    }

            EXPECT_EQ (differences, 0) << tone << ", " << depth << " at " << scale;
            EXPECT_GT (covered, 300) << tone << ", " << depth << " at " << scale;
        }
    }
}

TEST_F (PadAnimationTest, TooNarrowAPadHasNoDots)
{
    animation->setBounds (0, 0, 19, 300);
    EXPECT_TRUE (animation->getDots().isEmpty());
    const auto image = paintAnimation();
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}

namespace
{
    /** The product's animation, counting the paints the window asks of it. */
    struct PaintCountingAnimation : QRVTarvexXYPadAnimation
    {
        using QRVTarvexXYPadAnimation::QRVTarvexXYPadAnimation;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            QRVTarvexXYPadAnimation::paint (g);
        }
        int paints = 0;
    };

    /** A small component that counts its paints. */
    struct PaintMarker : juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };
}

TEST_F (PadAnimationTest, AQuietPadIsRepaintedOnlyWhenThePictureChanges)
{
    harness->prepare (48000.0, 512);
    parameter (mixIndex).setValueNotifyingHost (1.0f);

    animation->setVisible (false);
    PaintCountingAnimation counting (processor.get(), pad.get());
    window.addAndMakeVisible (counting);
    counting.setBounds (50, 50, 300, 300);
    counting.toBack();

    // Paints whatever the pad has asked for by now, so that a count neither misses a repaint
    // nor takes in one from before. A peer whose last paint the X server has not acknowledged
    // yet (a busy machine) puts its repaints off until it has; then it paints every area asked
    // for in one pass. So once the marker's repaint, asked for last, has been painted, so has
    // every repaint asked for before it, however long the X server took.
    PaintMarker marker;
    window.addAndMakeVisible (marker);
    marker.setBounds (10, 10, 10, 10); // clear of the pad, so that its repaint paints nothing of it
    const auto paintPending = [&] {
        const auto markerPaints = marker.paints;
        marker.repaint();

        if (! TestEnvironment::pumpMessagesUntil (
                [&] {
                    if (auto* peer = window.getPeer())
                        peer->performAnyPendingRepaintsNow();

                    return marker.paints > markerPaints;
                },
                10000))
            ADD_FAILURE() << "the window did not paint the marker's repaint within 10 s";
    };

    // The display maps the window and exposes all of it, which repaints the dots, when it gets
    // round to it: on a busy machine, after counting would have begun. The exposure comes with
    // the map notice, in the same delivery; wait for that notice, painting meanwhile as the
    // window does (each paint the display acknowledges has the window read what the display has
    // sent), and paint what the exposure asked for before anything is counted.
    if (! TestEnvironment::pumpMessagesUntil (
            [&] {
                paintPending();
                return mapWatch.mapped;
            },
            10000))
        ADD_FAILURE() << "the display did not map the window within 10 s";

    const auto paintsAfterFrames = [&] (float peak, int frames) {
        paintPending();
        counting.paints = 0;
        for (int i = 0; i < frames; ++i)
        {
            counting.advance (1000.0 / 60.0, peak);
            paintPending();
        }
        return counting.paints;
    };

    EXPECT_GT (paintsAfterFrames (1.0f, 5), 0) << "a loud pad animates";
    for (int i = 0; i < 400; ++i) // the level falls to nothing, the rings fade out
        counting.advance (1000.0 / 60.0, 0.0f);
    ASSERT_LT (counting.getSmoothedLevel(), 1.0e-30f);

    // The fade asked for repaints: the faded-out rings are painted before silence is counted.
    const auto paintsBeforeTheFadeIsPainted = counting.paints;
    ASSERT_TRUE (TestEnvironment::pumpMessagesUntil (
        [&] {
            paintPending();
            return counting.paints > paintsBeforeTheFadeIsPainted;
        },
        20000))
        << "the faded-out rings were not painted";
    EXPECT_EQ (paintsAfterFrames (0.0f, 10), 0) << "silence: the picture stays, no repaint";

    paintPending();
    counting.paints = 0;
    parameter (toneIndex).setValueNotifyingHost (0.9f); // the thumb moves: the dot sizes follow it
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil (
        [&] {
            counting.advance (1000.0 / 60.0, 0.0f);
            paintPending();
            return counting.paints > 0;
        },
        20000))
        << "a moved thumb was not painted";
    EXPECT_EQ (paintsAfterFrames (0.0f, 10), 0);

    window.removeChildComponent (&marker);
    window.removeChildComponent (&counting);
}
