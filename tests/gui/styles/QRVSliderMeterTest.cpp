#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "constants/MeterIds.h"
#include "tests/graph/GraphTestNodes.h"
#include "graph/QRVNodeParameterDefinitions.h"
#include "gui/controls/QRVParameterKnob.h"
#include "gui/controls/QRVKnobLayerBase.h"
#include "gui/styles/QRVSliderMeter.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/GuiTestCommon.h"
#include "tests/support/ModulationRig.h"
#include "tests/support/ProductParameterIndices.h"
#include "tests/support/QuietXErrors.h"
#include "tests/support/TestEnvironment.h"
#include "theme/ThemePalette.h"

namespace
{
    using ProductParameterIndices::mixIndex;
    using Channel = QRVSliderMeter::Channel;

    /** The injected clock: tests move it by hand. */
    double meterNowMs = 1000.0;
    double meterClock() { return meterNowMs; }

    /** The parameters' node, publishing output peaks the test sets. */
    class PeakNode : public TestNode
    {
    public:
        explicit PeakNode (int id)
            : TestNode (2, 2, id),
              left (addOutputValue (MeterIds::OUTPUT_AMP_LEFT)),
              right (addOutputValue (MeterIds::OUTPUT_AMP_RIGHT))
        {
        }

        void setPeaks (float l, float r)
        {
            left.value.store (l);
            right.value.store (r);
        }

    private:
        OutputValue& left;
        OutputValue& right;
    };

    /** A meter in the horizontal meter slider's geometry (180 x 30, bars 152 x 5), on a window,
        for a knob bound to Mix whose mapping the test chooses. */
    class SliderMeterTest : public ::testing::Test
    {
    protected:
        void build (double mappingStart, double mappingEnd, juce::Rectangle<int> bounds = { 0, 0, 180, 30 })
        {
            rig.removeNodes();

            for (juce::uint32 id = 1; id <= 2; ++id)
                rig.graph->addNode (std::make_unique<TestNode> (2, 2, (int) id), id);

            auto peakNode = std::make_unique<PeakNode> (3);
            node = peakNode.get();
            rig.graph->addNode (std::move (peakNode), 3);

            auto definition = makeNodeParameterDefinition (mixIndex);
            for (auto& mapping : definition.mappings)
            {
                mapping.range = juce::NormalisableRange<double> (mappingStart, mappingEnd);
                mapping.defaultValue = (float) mappingStart;
            }
            rig.parameters[(size_t) mixIndex] = std::make_unique<QRVParameter> (&rig, std::move (definition), mixIndex);

            knob = std::make_unique<QRVParameterKnob> (&rig, nullptr);
            knob->bindToParameter (mixIndex);
            layer = std::make_unique<QRVKnobLayerBase> (&rig, knob.get());
            meter = std::make_unique<QRVSliderMeter> (*layer);
            meter->setClock (&meterClock);

            if (bounds.getWidth() > bounds.getHeight())
                meter->setBarAreas ({ 2, 9, 152, 5 }, { 2, 16, 152, 5 });
            else
                meter->setBarAreas ({ 9, 2, 5, 152 }, { 16, 2, 5, 152 });

            window.setBounds (100, 100, 200, 200);
            QuietXErrors::install();
            window.addToDesktop (0);
            window.setVisible (true);
            window.addAndMakeVisible (*meter);
            meter->setBounds (bounds);
        }

        void TearDown() override
        {
            window.removeAllChildren();
            meter.reset();
            layer.reset();
            knob.reset();
            window.removeFromDesktop();
            TestEnvironment::pumpMessagesFor (5);
        }

        /** One display frame at the given rate, with the peaks the node publishes during it. */
        void frame (float left, float right, double framesPerSecond = 60.0)
        {
            node->setPeaks (left, right);
            meterNowMs += 1000.0 / framesPerSecond;
            meter->vBlankCallback();
        }

        /** The meter painted as the renderer would, kept under the given name. */
        juce::Image paintMeter (const juce::String& name)
        {
            juce::Image image (juce::Image::ARGB, meter->getWidth(), meter->getHeight(), true);
            {
                juce::Graphics g (image);
                meter->paint (g);
            }
            GuiSnapshots::write (image, "slider-meter-" + name);
            return image;
        }

        ModulationRig rig;
        PeakNode* node = nullptr;
        std::unique_ptr<QRVParameterKnob> knob;
        std::unique_ptr<QRVKnobLayerBase> layer;
        std::unique_ptr<QRVSliderMeter> meter;
        juce::Component window;
    };

    float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }
}

// Silence leaves both bars at the floor; a steady level holds still; after a burst the level bar
// falls 1.5 dB and the peak bar 0.7 dB per frame at 60 frames per second until the floor.
TEST_F (SliderMeterTest, RisesAtOnceAndFallsAtNinetyAndFortyTwoDecibelsPerSecond)
{
    build (-60.0, 0.0);

    frame (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (meter->getFloorDb(), -60.0f);
    EXPECT_FLOAT_EQ (meter->getLevelDb (Channel::left), -60.0f);
    EXPECT_FLOAT_EQ (meter->getPeakDb (Channel::right), -60.0f);

    for (int i = 0; i < 5; ++i)
        frame (dbToGain (-12.0f), dbToGain (-24.0f));

    EXPECT_NEAR (meter->getLevelDb (Channel::left), -12.0f, 1.0e-4f);
    EXPECT_NEAR (meter->getPeakDb (Channel::left), -12.0f, 1.0e-4f);
    EXPECT_NEAR (meter->getLevelDb (Channel::right), -24.0f, 1.0e-4f);

    struct Step
    {
        int frames;
        float level;
        float peak;
    };
    // clang-format off
    const Step steps[] {
        { 1, -13.5f, -12.7f },
        { 2, -15.0f, -13.4f },
        { 10, -27.0f, -19.0f },
        { 20, -42.0f, -26.0f },
        { 32, -60.0f, -34.4f },
        { 70, -60.0f, -60.0f },
    };
    // clang-format on
    int done = 0;

    for (const auto& step : steps)
    {
        for (; done < step.frames; ++done)
            frame (0.0f, 0.0f);

        EXPECT_NEAR (meter->getLevelDb (Channel::left), step.level, 1.0e-3f) << "after " << step.frames << " frames";
        EXPECT_NEAR (meter->getPeakDb (Channel::left), step.peak, 1.0e-3f) << "after " << step.frames << " frames";
    }

    // A rise is taken at once, whatever the clock says.
    frame (dbToGain (-3.0f), 0.0f, 1.0e9);
    EXPECT_NEAR (meter->getLevelDb (Channel::left), -3.0f, 1.0e-4f);
}

// The clip mark starts only above 0 dB, at full red over the bar's end, and fades linearly over
// the following 50 frames at 60 frames per second until only the bar is left.
TEST_F (SliderMeterTest, ClipMarkShowsOnlyAboveZeroDecibelsAndFadesOverFiftyFrames)
{
    build (-60.0, 0.0);

    frame (1.0f, 1.0f);
    EXPECT_FLOAT_EQ (meter->getClipMarkAlpha (Channel::left), 0.0f);
    EXPECT_EQ (paintMeter ("unity").getPixelAt (153, 11), ThemePalette::P3); // full bar, no mark

    frame (1.1f, 0.5f); // about +0.83 dB left
    EXPECT_FLOAT_EQ (meter->getClipMarkAlpha (Channel::left), 1.0f);
    EXPECT_FLOAT_EQ (meter->getClipMarkAlpha (Channel::right), 0.0f);
    EXPECT_FLOAT_EQ (meter->getLevelDb (Channel::left), 0.0f); // held at the top

    // The mark's red over the opaque violet bar (held at exactly 0 dB, no new clip), after the
    // given number of frames.
    struct Probe
    {
        int frames;
        float alpha;
    };
    const Probe probes[] { { 0, 1.0f }, { 10, 0.8f }, { 25, 0.5f }, { 40, 0.2f }, { 49, 0.02f }, { 50, 0.0f } };
    int done = 0;

    for (const auto& probe : probes)
    {
        for (; done < probe.frames; ++done)
            frame (1.0f, 0.5f);

        const auto image = paintMeter ("clip-" + juce::String (probe.frames));
        EXPECT_NEAR (meter->getClipMarkAlpha (Channel::left), probe.alpha, 1.0e-4f) << "frame " << probe.frames;
        const auto alphaByte = (float) juce::roundToInt (probe.alpha * 255.0f) / 255.0f;
        const auto expectedRed = (float) ThemePalette::P3.getRed()
                                 + ((float) ThemePalette::P13.getRed() - (float) ThemePalette::P3.getRed()) * alphaByte;
        EXPECT_NEAR (image.getPixelAt (153, 11).getRed(), expectedRed, 2.0f) << "frame " << probe.frames;
        EXPECT_EQ (image.getPixelAt (151, 11), ThemePalette::P3) << "left of the mark";
        EXPECT_EQ (image.getPixelAt (153, 18).getAlpha(), 0) << "no right mark beyond the right bar";
    }
}

// The mark fades with the time between frames, not with how often the meter is painted: repaints
// for other reasons leave it as it is, and at 30 frames per second it is gone after 25 frames.
TEST_F (SliderMeterTest, ClipMarkFadesWithTimeWhateverTheRepaints)
{
    struct Case
    {
        double framesPerSecond;
        int paintsPerFrame;
        int frames;
        float alpha;
    };
    // clang-format off
    const Case cases[] {
        { 60.0, 1, 25, 0.5f },
        { 60.0, 4, 25, 0.5f },
        { 60.0, 4, 45, 0.1f },
        { 30.0, 1, 12, 0.52f },
        { 30.0, 3, 12, 0.52f },
        { 30.0, 1, 25, 0.0f },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        const auto name = juce::String (c.framesPerSecond) + "fps-" + juce::String (c.paintsPerFrame) + "x-"
                          + juce::String (c.frames);
        SCOPED_TRACE (name);
        build (-60.0, 0.0);
        frame (1.1f, 0.5f, c.framesPerSecond);

        juce::Image image;

        for (int i = 0; i < c.frames; ++i)
        {
            frame (1.0f, 0.5f, c.framesPerSecond);

            for (int p = 0; p < c.paintsPerFrame; ++p)
                image = paintMeter ("clip-fade-" + name);
        }

        const auto alphaByte = (float) juce::roundToInt (c.alpha * 255.0f) / 255.0f;
        const auto expectedRed = (float) ThemePalette::P3.getRed()
                                 + ((float) ThemePalette::P13.getRed() - (float) ThemePalette::P3.getRed()) * alphaByte;
        EXPECT_NEAR (image.getPixelAt (153, 11).getRed(), expectedRed, 2.0f);
        TearDown();
    }
}

// Bars cover the share of their area that the level takes of the scale, left to right when the
// meter is wide and bottom to top when it is tall; the peak bar shows fainter beyond the level.
// The floor is the mapping's start minus its end: -60..+12 gives -72.
TEST_F (SliderMeterTest, BarsSpanTheirShareOfTheScaleInBothOrientations)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
        bool horizontal;
    };
    const Case cases[] { { "horizontal", { 0, 0, 180, 30 }, true }, { "vertical", { 0, 0, 40, 176 }, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        build (-60.0, 12.0, c.bounds);
        EXPECT_EQ (meter->isHorizontal(), c.horizontal);

        frame (dbToGain (-18.0f), dbToGain (-36.0f));
        EXPECT_FLOAT_EQ (meter->getFloorDb(), -72.0f);

        // -18 dB is 3/4 of the scale (114 of 152 pixels), -36 dB half of it (76 pixels).
        auto image = paintMeter (juce::String (c.name) + "-steady");
        const auto at = [&] (int along, int across) {
            return c.horizontal ? image.getPixelAt (2 + along, across) : image.getPixelAt (across, 2 + 151 - along);
        };
        EXPECT_EQ (at (0, 11), ThemePalette::P3);
        EXPECT_EQ (at (113, 11), ThemePalette::P3);
        EXPECT_EQ (at (114, 11).getAlpha(), 0);
        EXPECT_EQ (at (75, 18), ThemePalette::P3);
        EXPECT_EQ (at (76, 18).getAlpha(), 0);
        EXPECT_EQ (at (50, 15).getAlpha(), 0); // between the bars

        // 0.2 s of silence: the level falls 18 dB to -36, the peak 8.4 dB to -26.4 (96.3 pixels).
        for (int i = 0; i < 12; ++i)
            frame (0.0f, 0.0f);

        image = paintMeter (juce::String (c.name) + "-falling");
        EXPECT_EQ (at (75, 11), ThemePalette::P3);
        EXPECT_EQ (at (78, 11).getAlpha(), 0x99);
        EXPECT_NEAR (at (78, 11).getHue(), ThemePalette::P3.getHue(), 0.01f); // premultiplied, so near
        EXPECT_EQ (at (95, 11).getAlpha(), 0x99);
        EXPECT_EQ (at (98, 11).getAlpha(), 0);

        TearDown();
    }
}

// A mapping without extent (start equal to end) gives no scale: the meter draws nothing at all,
// also for a loud signal, instead of dividing by zero.
TEST_F (SliderMeterTest, AMappingWithoutExtentDrawsNoBars)
{
    build (0.0, 0.0);

    for (int i = 0; i < 3; ++i)
        frame (2.0f, 0.5f);

    EXPECT_FLOAT_EQ (meter->getFloorDb(), 0.0f);
    const auto image = paintMeter ("degenerate");

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

// A meter that stops showing drops its bars and clip marks, so that it starts from the floor when
// it shows again; a knob without a parameter shows no bars and is not repainted while idle.
TEST_F (SliderMeterTest, HidingResetsTheBarsAndAnUnboundKnobRestsAtTheFloor)
{
    build (-60.0, 0.0);
    frame (1.5f, 0.25f);
    ASSERT_FLOAT_EQ (meter->getLevelDb (Channel::left), 0.0f);
    ASSERT_FLOAT_EQ (meter->getClipMarkAlpha (Channel::left), 1.0f);

    window.setVisible (false);
    frame (1.5f, 0.25f);
    EXPECT_FLOAT_EQ (meter->getLevelDb (Channel::left), -60.0f);
    EXPECT_FLOAT_EQ (meter->getPeakDb (Channel::right), -60.0f);
    EXPECT_FLOAT_EQ (meter->getClipMarkAlpha (Channel::left), 0.0f);

    window.setVisible (true);
    frame (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (meter->getPeakDb (Channel::left), -60.0f);

    QRVParameterKnob unbound (&rig, nullptr);
    QRVKnobLayerBase unboundLayer (&rig, &unbound);
    QRVSliderMeter idle (unboundLayer);
    idle.setBarAreas ({ 2, 9, 152, 5 }, { 2, 16, 152, 5 });
    window.addAndMakeVisible (idle);
    idle.setBounds (0, 0, 180, 30);
    idle.vBlankCallback();
    EXPECT_FLOAT_EQ (idle.getLevelDb (Channel::left), QRVSliderMeter::initialFloorDb);
    window.removeChildComponent (&idle);
}

// A frame repaints the meter only when it changes what the meter shows: silence at the floor, a
// steady level and a faded clip mark cost no repaint, a rise, a fall and a fading mark one a frame.
TEST_F (SliderMeterTest, OnlyAFrameThatChangesWhatIsShownRepaints)
{
    build (-60.0, 0.0);
    frame (0.0f, 0.0f); // the first frame reads the mapping's floor
    int repaints = 0;
    meter->setCachedComponentImage (new GuiTestCommon::RepaintCounter (repaints));

    const auto repaintsOver = [&] (float level, int frames) {
        repaints = 0;

        for (int i = 0; i < frames; ++i)
            frame (level, level);

        return repaints;
    };

    EXPECT_EQ (repaintsOver (0.0f, 10), 0) << "silence at the floor";
    EXPECT_EQ (repaintsOver (0.5f, 1), 1) << "a rise";
    EXPECT_EQ (repaintsOver (0.5f, 10), 0) << "a steady level";
    EXPECT_EQ (repaintsOver (0.0f, 10), 10) << "falling bars";
    repaintsOver (0.0f, 100);
    EXPECT_EQ (repaintsOver (0.0f, 10), 0) << "at the floor again";
    EXPECT_EQ (repaintsOver (1.5f, 1), 1) << "a clip";
    EXPECT_EQ (repaintsOver (1.0f, 10), 10) << "the mark fades over a level held at 0 dB";
    repaintsOver (1.0f, 50);
    EXPECT_EQ (repaintsOver (1.0f, 10), 0) << "the mark has faded";

    meter->setCachedComponentImage (nullptr);
}
