#include <gtest/gtest.h>

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVModulationSlotDisplay.h"
#include "gui/controls/QRVParameterKnob.h"
#include "gui/styles/QRVRotaryDarkSteelMiniKnobLayerGroup.h"
#include "gui/styles/QRVRotaryGearKnob.h"
#include "gui/styles/QRVRotaryGearKnobLayerGroup.h"
#include "gui/styles/QRVRotaryLightSteelMiniKnob.h"
#include "gui/styles/QRVRotaryDarkSteelMiniKnob.h"
#include "gui/styles/QRVRotaryLightSteelMiniKnobLayerGroup.h"
#include "gui/styles/QRVRotaryModulationRings.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/GuiTestCommon.h"
#include "tests/support/ModulationRig.h"
#include "tests/support/ProductParameterIndices.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    using ProductParameterIndices::mixIndex;

    /** Pictures are rendered at four times the logical size, so that a probe at a logical point
        lands inside even the thinnest stroke. */
    constexpr float probeScale = 4.0f;

    using Factory = std::unique_ptr<QRVKnobLayerGroupBase> (*) (QRVParameterKnob&);

    /** One rotary look and the coordinates its drawing is specified by. */
    struct Look
    {
        const char* name;
        Factory create;
        juce::Point<float> centre;
        float pointerMid; ///< radius of the pointer's middle
        float trackRadius, tickMid, depthRadius;
    };

    const Look looks[] {
        { "gear", &QRVRotaryGearKnobLayerGroup::createFor, { 55.0f, 42.0f }, 8.0f, 27.0f, 24.5f, 23.5f },
        { "light-mini",
          &QRVRotaryLightSteelMiniKnobLayerGroup::createFor,
          { 23.0f, 23.0f },
          7.25f,
          20.0f,
          18.375f,
          17.25f },
        { "dark-mini",
          &QRVRotaryDarkSteelMiniKnobLayerGroup::createFor,
          { 23.0f, 23.0f },
          7.25f,
          20.0f,
          18.375f,
          17.25f },
    };

    float angleOf (double proportion) { return 1.2f * pi + 1.6f * pi * (float) proportion; }

    juce::Point<float> onRay (juce::Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    /** The pixel of the picture at a logical point. */
    juce::Colour probe (const juce::Image& image, juce::Point<float> logical)
    {
        return image.getPixelAt ((int) std::floor (logical.x * probeScale), (int) std::floor (logical.y * probeScale));
    }

    /** The largest difference of one channel, alpha included. */
    int distance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()),
                           std::abs (a.getGreen() - b.getGreen()),
                           juce::jmax (std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha())));
    }

    /** A knob container stand-in that shows one modulator slot. */
    struct SlotContainer : juce::Component,
                           QRVModulationSlotDisplay
    {
        int getShownModulationSlot() const override { return slot; }
        int slot = 0;
    };

    /** The graph as the rings see it: the modulation connection and its active flag are the
        test's to set; everything else is the rig's graph. */
    class ConnectionGraph : public QRVAudioGraphManagerInterface
    {
    public:
        explicit ConnectionGraph (QRVAudioGraphManagerInterface& g) : graph (g) {}

        bool connected = false, inputActive = false;
        juce::uint32 connectedNode = 0;
        juce::int32 connectedChannel = -1;

        bool isConnected (juce::uint32 s, juce::int32 sc, juce::uint32 d, juce::int32 dc) override
        {
            return connected && s == QRVModulationManager::modulationSourceNode && sc == 0 && d == connectedNode
                   && dc == connectedChannel;
        }

        bool isInputFlagSet (juce::uint32 node, juce::int32 channel) override
        {
            return inputActive && node == connectedNode && channel == connectedChannel;
        }

        QRVProcessorNodeBase* getProcessorNode (juce::uint32 id) override { return graph.getProcessorNode (id); }
        juce::Array<QRVProcessorNodeBase*> getProcessorNodes() override { return graph.getProcessorNodes(); }
        void addConnection (juce::uint32, juce::int32, juce::uint32, juce::int32, bool) override {}
        void removeConnection (juce::uint32, juce::int32, juce::uint32, juce::int32, bool) override {}
        bool hasConnectionBetween (juce::uint32 s, juce::uint32 d) override
        {
            return graph.hasConnectionBetween (s, d);
        }
        void removeConnectionsTo (juce::uint32, juce::int32) override {}
        juce::uint32 getSourceNodeOf (juce::uint32 d, juce::int32 c) override { return graph.getSourceNodeOf (d, c); }
        void setNodeBypassed (juce::uint32, bool) override {}
        bool isNodeBypassed (juce::uint32 id) override { return graph.isNodeBypassed (id); }
        QRVProcessorGroup* getProcessorGroup (juce::int32 i) override { return graph.getProcessorGroup (i); }
        QRVProcessorGroupBank* getProcessorGroupBank (juce::int32 i) override
        {
            return graph.getProcessorGroupBank (i);
        }
        juce::ValueTree getConnectionsState (juce::String type) override { return graph.getConnectionsState (type); }
        void restoreConnectionsState (juce::ValueTree) override {}
        void setRebuildEnabled (bool) override {}
        void resetGraph() override {}
        void prepareNode (juce::uint32) override {}
        void releaseNode (juce::uint32) override {}
        bool hasBeenPrepared() override { return graph.hasBeenPrepared(); }
        void triggerRebuild() override {}
        void requestRebuild() override {}
        bool isRebuildRequested() override { return false; }

    private:
        QRVAudioGraphManagerInterface& graph;
    };

    /** The modulation rig with the test's view of the modulation connection. */
    class RingsRig : public ModulationRig
    {
    public:
        RingsRig() : ModulationRig (Naming::distinct), connections (*graph) {}
        QRVAudioGraphManagerInterface* getAudioGraphManager() override { return &connections; }
        ConnectionGraph connections;
    };

    /** A knob of a rotary look at a proportion of its range, in a container showing slot 0. */
    struct LookFixture
    {
        LookFixture (const Look& look, int themeMode, double proportion)
        {
            rig.theme->setThemeMode (themeMode);
            knob.setRange (0.0, 1.0);
            knob.setValue (proportion, juce::dontSendNotification);
            knob.setLayerGroup (look.create (knob));
            knob.setTopLeftPosition (0, 0);
            knob.resized();
        }

        ~LookFixture() { knob.setLayerGroup (nullptr); }

        /** The knob with its layers, rendered at the probe scale and kept under the name. */
        juce::Image render (const juce::String& name)
        {
            auto image = knob.createComponentSnapshot (knob.getLocalBounds(), true, probeScale);
            GuiSnapshots::write (image, "rotary-" + name);
            return image;
        }

        RingsRig rig;
        SlotContainer container;
        QRVParameterKnob knob { &rig, &container };
    };

    /** Whether a component takes clicks itself or lets its children take them. */
    bool takesClicks (const juce::Component& c)
    {
        bool self = false, children = false;
        c.getInterceptsMouseClicks (self, children);
        return self || children;
    }

    using GuiTestCommon::modeName;
}

//==================================================================================================
// Pointer, value tick, value arc and track at the worked angles: 216 degrees at proportion 0,
// straight up at 0.5, 144 degrees at 1; track and value colours swap with the theme.
TEST (RotaryStyles, PointerTickAndTrackSitAtTheWorkedAnglesInBothThemes)
{
    for (const auto& look : looks)
    {
        for (int mode : { 0, 1 })
        {
            const auto trackColour = mode == 0 ? ThemePalette::P7 : ThemePalette::P8;
            const auto valueColour = mode == 0 ? ThemePalette::P8 : ThemePalette::P7;
            const bool lightGear = mode == 0 && juce::String (look.name) == "gear";

            for (double p : { 0.0, 0.25, 0.5, 1.0 })
            {
                SCOPED_TRACE (juce::String (look.name) + " " + modeName (mode) + " at " + juce::String (p));
                LookFixture fixture (look, mode, p);
                const auto image =
                    fixture.render (juce::String (look.name) + "-" + modeName (mode) + "-" + juce::String (p));
                const auto a = angleOf (p);

                // The pointer (the light gear's is a gradient: only its brightness is checked).
                const auto pointer = probe (image, onRay (look.centre, lightGear ? 9.75f : look.pointerMid, a));
                if (lightGear)
                {
                    EXPECT_LT (pointer.getBrightness(), 0.75f);
                }
                else
                {
                    EXPECT_LE (distance (pointer, juce::Colour (0xffbfc4c2)), 2) << pointer.toDisplayString (true);
                }

                EXPECT_EQ (probe (image, onRay (look.centre, look.tickMid, a)), valueColour);

                // Value arc from the start to the value, track from the value to the end.
                if (p > 0.1)
                {
                    EXPECT_EQ (probe (image, onRay (look.centre, look.trackRadius, angleOf (0.05))), valueColour);
                }
                if (p < 0.9)
                {
                    EXPECT_EQ (probe (image, onRay (look.centre, look.trackRadius, angleOf (0.95))), trackColour);
                }
            }
        }
    }
}

// The worked tick of the minis at proportion 0.25 runs from (7.78, 18.06) to (3.27, 16.59); the
// worked pointer at 0 from (17.71, 30.28) to (19.77, 27.45) and at 0.5 from (23, 14) to (23, 17.5).
TEST (RotaryStyles, MiniKnobsDrawTheWorkedPointerAndTickSegments)
{
    const juce::Colour pointerColour (0xffbfc4c2);

    for (int mode : { 0, 1 })
    {
        {
            LookFixture fixture (looks[2], mode, 0.25);
            const auto image = fixture.render (juce::String ("dark-mini-tick-") + modeName (mode));
            const auto valueColour = mode == 0 ? ThemePalette::P8 : ThemePalette::P7;

            for (float t : { 0.1f, 0.5f, 0.9f })
                EXPECT_EQ (probe (image,
                                  juce::Point<float> (7.78f, 18.06f)
                                      + (juce::Point<float> (3.27f, 16.59f) - juce::Point<float> (7.78f, 18.06f)) * t),
                           valueColour)
                    << t;
        }

        struct Segment
        {
            double p;
            juce::Point<float> from, to;
        };
        for (const auto& segment : { Segment { 0.0, { 17.71f, 30.28f }, { 19.77f, 27.45f } },
                                     Segment { 0.5, { 23.0f, 14.0f }, { 23.0f, 17.5f } } })
        {
            LookFixture fixture (looks[1], mode, segment.p);
            const auto image =
                fixture.render ("light-mini-pointer-" + juce::String (segment.p) + "-" + modeName (mode));

            for (float t : { 0.1f, 0.5f, 0.9f })
                EXPECT_LE (distance (probe (image, segment.from + (segment.to - segment.from) * t), pointerColour), 2)
                    << segment.p << " " << t;
        }
    }
}

// The minis' cap sweep turns with the value and is at rest at proportion 1: straight above the
// centre it shows the knob's own sweep colour there, and a steel tone 0.72 of a turn earlier.
TEST (RotaryStyles, MiniCapSweepTurnsWithTheValueAndRestsAtTheTop)
{
    const juce::Colour steel (0xff4e5766);
    const struct
    {
        const Look& look;
        juce::Colour sweep;
    } minis[] { { looks[1], QRVRotaryLightSteelMiniKnob::capSweepColour },
                { looks[2], QRVRotaryDarkSteelMiniKnob::capSweepColour } };

    for (const auto& mini : minis)
    {
        for (int mode : { 0, 1 })
        {
            SCOPED_TRACE (juce::String (mini.look.name) + " " + modeName (mode));
            const juce::Point<float> above (23.5f, 17.5f), left (17.5f, 23.5f);

            LookFixture atTop (mini.look, mode, 1.0);
            const auto rest = atTop.render (juce::String (mini.look.name) + "-cap-rest-" + modeName (mode));
            EXPECT_LE (distance (probe (rest, above), mini.sweep), 6);
            EXPECT_LE (distance (probe (rest, left), steel), 6);

            LookFixture atBottom (mini.look, mode, 0.0);
            const auto turned = atBottom.render (juce::String (mini.look.name) + "-cap-turned-" + modeName (mode));
            EXPECT_LT (distance (probe (turned, above), steel), distance (probe (turned, above), mini.sweep));
            EXPECT_LT (distance (probe (turned, left), mini.sweep), distance (probe (turned, left), steel));
        }
    }
}

// The gear outline is upright at proportion 0.5 and turned by 216 degrees at 0: its twelve teeth
// stand at multiples of 30 degrees, then 6 degrees further on.
TEST (RotaryStyles, GearOutlineTurnsWithTheValue)
{
    const juce::Point<float> centre (55.0f, 42.0f);
    const auto gearAt = [&] (const juce::Image& image, float degrees, int mode) {
        // The gear's own fill: a diagonal gradient over its 32-pixel box.
        const auto point = onRay (centre, 14.6f, juce::degreesToRadians (degrees));
        const juce::ColourGradient fill (juce::Colour (mode == 0 ? 0xffa3aec2 : 0xff6c788c),
                                         centre.x - 16.0f,
                                         centre.y - 16.0f,
                                         juce::Colour (mode == 0 ? 0xff4e5766 : 0xff0b0c0e),
                                         centre.x + 16.0f,
                                         centre.y + 16.0f,
                                         false);
        const auto t = ((point.x - centre.x + 16.0f) + (point.y - centre.y + 16.0f)) / 64.0f;
        return distance (probe (image, point), fill.getColourAtPosition (t)) <= 8;
    };

    for (int mode : { 0, 1 })
    {
        LookFixture upright (looks[0], mode, 0.5);
        LookFixture turned (looks[0], mode, 0.0);
        const auto a = upright.render (juce::String ("gear-upright-") + modeName (mode));
        const auto b = turned.render (juce::String ("gear-turned-") + modeName (mode));

        EXPECT_TRUE (gearAt (a, -5.0f, mode)) << modeName (mode);
        EXPECT_FALSE (gearAt (a, 12.0f, mode)) << modeName (mode);
        EXPECT_FALSE (gearAt (b, -5.0f, mode)) << modeName (mode);
        EXPECT_TRUE (gearAt (b, 9.0f, mode)) << modeName (mode);
    }
}

// The gear's shadows are blurred when first drawn and again only when what they show changes: not
// for repaints at the same value, place and look; a new value or outline changes the gear's shadow
// (not the rim's), a new centre both, and each look keeps its own caches. Painting sets nothing
// else: the face's diameter is the rim's from the start.
TEST (RotaryStyles, GearShadowsAreBlurredAgainOnlyWhenWhatTheyShowChanges)
{
    LookFixture fixture (looks[0], 1, 0.5);
    auto* face = dynamic_cast<QRVRotaryGearKnob*> (fixture.knob.getLayerGroup()->getLayer (0));
    ASSERT_NE (face, nullptr);
    EXPECT_FLOAT_EQ (face->getKnobDiameter(), QRVRotaryGearKnob::rimDiameter);

    const auto paintFace = [&] (const juce::String& name) {
        juce::Image image (juce::Image::ARGB, fixture.knob.getWidth(), fixture.knob.getHeight(), true);
        {
            juce::Graphics g (image);
            face->paint (g);
        }
        GuiSnapshots::write (image, "rotary-gear-shadow-" + name);
    };
    using Counts = std::array<int, 4>;
    const auto rebuilds = [&] {
        return Counts { face->getDarkRimShadow().getRebuildCount(),
                        face->getDarkGearShadow().getRebuildCount(),
                        face->getLightRimShadow().getRebuildCount(),
                        face->getLightGearShadow().getRebuildCount() };
    };

    paintFace ("first");
    EXPECT_EQ (rebuilds(), (Counts { 1, 1, 0, 0 }));

    for (int i = 0; i < 4; ++i)
        paintFace ("again");
    EXPECT_EQ (rebuilds(), (Counts { 1, 1, 0, 0 }));

    fixture.knob.setValue (0.25, juce::dontSendNotification);
    paintFace ("turned");
    paintFace ("turned-again");
    EXPECT_EQ (rebuilds(), (Counts { 1, 2, 0, 0 }));

    const juce::Point<float> moved (56.0f, 42.0f);
    face->setKnobCentre (moved);
    paintFace ("moved");
    paintFace ("moved-again");
    EXPECT_EQ (rebuilds(), (Counts { 2, 3, 0, 0 }));

    face->setGearOutline (QRVRotaryGearKnobLayerGroup::makeGearOutline (moved));
    paintFace ("new-outline");
    EXPECT_EQ (rebuilds(), (Counts { 2, 4, 0, 0 }));

    fixture.rig.theme->setThemeMode (0);
    paintFace ("light");
    paintFace ("light-again");
    EXPECT_EQ (rebuilds(), (Counts { 2, 4, 1, 1 }));

    fixture.rig.theme->setThemeMode (1);
    paintFace ("dark-again");
    EXPECT_EQ (rebuilds(), (Counts { 2, 4, 1, 1 }));
    EXPECT_FLOAT_EQ (face->getKnobDiameter(), QRVRotaryGearKnob::rimDiameter);
}

//==================================================================================================
// With the shown slot connected and active, the depth ring shows the depth in the slot's first
// colour and the depth modulator's range beyond it in the second, unipolar from the value onward
// and bipolar on both sides; with the connection but not active only the depth shows; without a
// connection nothing does. The value arc follows the modulated value, the tick the knob's value.
TEST (RotaryModulationRings, DepthRingSpansTheWorkedProportions)
{
    struct Case
    {
        const char* name;
        bool connected, active, bipolar;
        std::vector<double> primary, secondary, empty;
    };

    const Case cases[] {
        { "unipolar", true, true, false, { 0.55, 0.65 }, { 0.75 }, { 0.45, 0.85, 0.25 } },
        { "bipolar", true, true, true, { 0.35, 0.65 }, { 0.75, 0.25 }, { 0.85, 0.15 } },
        { "inactive", true, false, false, { 0.55, 0.65 }, {}, { 0.75, 0.45 } },
        { "unconnected", false, false, false, {}, {}, { 0.55, 0.65, 0.75 } },
    };

    for (const auto& look : looks)
    {
        for (int mode : { 0, 1 })
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (juce::String (look.name) + " " + modeName (mode) + " " + c.name);
                LookFixture fixture (look, mode, 0.5);
                auto& rig = fixture.rig;

                // Amount 0.2 and a depth range of 0.1 (both doubled when bipolar).
                rig.modulation->setModulationAmount (mixIndex, 0, 0.1f);
                rig.modulation->addDepthModulation (mixIndex, 0);
                rig.modulation->setModulationAmount (mixIndex, 0, 0.2f);
                rig.modulation->setBipolar (mixIndex, 0, c.bipolar);

                auto& parameter = *rig.parameters[(size_t) mixIndex];
                rig.connections.connected = c.connected;
                rig.connections.inputActive = c.active;
                rig.connections.connectedNode = (juce::uint32) parameter.getDefinition().nodeId;
                rig.connections.connectedChannel = parameter.getDefinition().modulationChannelOffset;

                fixture.knob.bindToParameter (mixIndex);
                parameter.setValue (0.5f);
                fixture.knob.setValue (0.5, juce::dontSendNotification);
                fixture.knob.getLayerGroup()->repaintLayers();

                const auto image =
                    fixture.render (juce::String (look.name) + "-rings-" + c.name + "-" + modeName (mode));
                const auto colours = rig.theme->getColoursFor (mixIndex, 0);
                const auto at = [&] (double p) {
                    return probe (image, onRay (look.centre, look.depthRadius, angleOf (p)));
                };

                for (auto p : c.primary)
                    EXPECT_EQ (at (p), colours.first) << "depth at " << p;
                for (auto p : c.secondary)
                    EXPECT_EQ (at (p), colours.second) << "range at " << p;
                for (auto p : c.empty)
                {
                    EXPECT_NE (at (p), colours.first) << "nothing at " << p;
                    EXPECT_NE (at (p), colours.second) << "nothing at " << p;
                }
            }
        }
    }
}

// The value arc ends at the modulated value while the tick stays at the knob's value.
TEST (RotaryModulationRings, ValueArcFollowsTheModulatedValueAndTheTickTheKnob)
{
    struct ModulatedParameters : QRVParameterManagerInterface
    {
        explicit ModulatedParameters (QRVParameterManagerInterface& p) : inner (p) {}
        QRVParameter* getParameter (int i) override { return inner.getParameter (i); }
        float getModulatedValue (int) override { return 0.8f; }
        QRVParameter* getParameterWithId (juce::String id) override { return inner.getParameterWithId (id); }
        juce::ValueTree getState() override { return {}; }
        juce::ValueTree getNodeParametersState (int) override { return {}; }
        void restoreState (juce::ValueTree, bool) override {}
        void restoreNodeParametersState (juce::ValueTree, int) override {}
        juce::ValueTree& getNodeState (int id) override { return inner.getNodeState (id); }
        QRVParameterManagerInterface& inner;
    };

    struct ModulatedRig : RingsRig
    {
        QRVParameterManagerInterface* getParameterManager() override { return &modulated; }
        ModulatedParameters modulated { *parameterManager };
    };

    ModulatedRig rig;
    rig.theme->setThemeMode (1);
    QRVParameterKnob knob (&rig, nullptr);
    knob.bindToParameter (mixIndex);
    rig.parameters[(size_t) mixIndex]->setValue (0.5f);
    knob.setValue (0.5, juce::dontSendNotification);
    knob.setLayerGroup (QRVRotaryDarkSteelMiniKnobLayerGroup::createFor (knob));

    const auto image = knob.createComponentSnapshot (knob.getLocalBounds(), true, probeScale);
    GuiSnapshots::write (image, "rotary-dark-mini-modulated-value");
    const juce::Point<float> centre (23.0f, 23.0f);

    EXPECT_EQ (probe (image, onRay (centre, 20.0f, angleOf (0.7))), ThemePalette::P7); // value arc past the knob value
    EXPECT_EQ (probe (image, onRay (centre, 20.0f, angleOf (0.9))),
               ThemePalette::P8); // track after the modulated value
    EXPECT_EQ (probe (image, onRay (centre, 18.375f, angleOf (0.5))), ThemePalette::P7); // tick at the knob value
    EXPECT_NE (probe (image, onRay (centre, 18.375f, angleOf (0.8))),
               ThemePalette::P7); // no tick at the modulated value
    knob.setLayerGroup (nullptr);
}

//==================================================================================================
// Each rotary look's group reports its layout, drags vertically, and holds the face (buffered)
// under the rings (buffered), both click-transparent and drawing the knob.
TEST (RotaryStyles, GroupsReportTheirLayoutAndStackFaceUnderRings)
{
    struct Expected
    {
        const Look& look;
        juce::Rectangle<int> total, knob, slider, dropdown;
        float ratio;
        float fontHeight;
    };
    const Expected expected[] {
        { looks[0],
          { 0, 0, 110, 89 },
          { 0, 0, 110, 72 },
          { 7, 13, 15, 15 },
          { 7, 28, 15, 15 },
          0.8f,
          ThemeFonts::F0->getHeight() },
        { looks[1],
          { 0, 0, 88, 66 },
          { 21, 7, 46, 46 },
          { 6, 8, 15, 15 },
          { 6, 23, 15, 15 },
          0.85f,
          ThemeFonts::F1->getHeight() },
        { looks[2],
          { 0, 0, 88, 66 },
          { 21, 7, 46, 46 },
          { 6, 8, 15, 15 },
          { 6, 23, 15, 15 },
          0.85f,
          ThemeFonts::F1->getHeight() },
    };

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.look.name);
        RingsRig rig;
        QRVParameterKnob knob (&rig, nullptr);
        auto group = e.look.create (knob);

        EXPECT_EQ (group->getParentComponent(), nullptr);
        EXPECT_FALSE (takesClicks (*group));
        EXPECT_EQ (group->getSliderStyle(), juce::Slider::LinearVertical);
        EXPECT_EQ (group->getTotalBounds(), e.total);
        EXPECT_EQ (group->getKnobBounds(), e.knob);
        EXPECT_EQ (group->getModulationSliderBounds(), e.slider);
        EXPECT_EQ (group->getModulationDropdownBounds(), e.dropdown);
        EXPECT_TRUE (group->hasFixedSize());
        EXPECT_TRUE (group->showsValueLabel());
        EXPECT_FLOAT_EQ (group->getLabelWidthRatio(), e.ratio);
        EXPECT_EQ (group->getLabelY(), 0);
        EXPECT_FLOAT_EQ (group->getLabelFont().getHeight(), e.fontHeight);
        EXPECT_EQ (group->getLabelJustification(), juce::Justification (juce::Justification::centredBottom));
        EXPECT_EQ (group->getLabelPlacement(), QRVKnobLayerGroupBase::LabelPlacement::centredOnControl);

        ASSERT_EQ (group->getNumLayers(), 2);
        EXPECT_NE (dynamic_cast<QRVRotaryModulationRings*> (group->getLayer (1)), nullptr);
        EXPECT_EQ (dynamic_cast<QRVRotaryModulationRings*> (group->getLayer (0)), nullptr);

        for (int i = 0; i < 2; ++i)
        {
            auto* layer = group->getLayer (i);
            EXPECT_EQ (layer->getOwnerKnob(), &knob);
            EXPECT_EQ (layer->getProcessorInterface(), &rig);
            EXPECT_NE (layer->getCachedComponentImage(), nullptr);
            EXPECT_FALSE (takesClicks (*layer));
            EXPECT_TRUE (layer->isVisible());
        }
    }
}

// The rings repaint on any selection change, and on an assignment change only when it is of their
// own parameter at the slot their container shows; outside a container they ignore the latter.
TEST (RotaryModulationRings, RepaintOnlyForTheirOwnParameterAndShownSlot)
{
    /** Stands in for the rings' buffered image and counts how often it is made stale. */
    for (bool inContainer : { true, false })
    {
        SCOPED_TRACE (inContainer ? "in a container" : "on its own");
        RingsRig rig;
        SlotContainer container;
        container.slot = 1;
        QRVParameterKnob knob (&rig, inContainer ? &container : nullptr);
        knob.bindToParameter (mixIndex);
        knob.setLayerGroup (QRVRotaryLightSteelMiniKnobLayerGroup::createFor (knob));

        auto* rings = dynamic_cast<QRVRotaryModulationRings*> (knob.getLayerGroup()->getLayer (1));
        ASSERT_NE (rings, nullptr);
        int repaints = 0;
        rings->setCachedComponentImage (new GuiTestCommon::RepaintCounter (repaints));

        struct Step
        {
            int parameter, slot;
            bool repaints;
        };
        for (const auto& step :
             { Step { mixIndex, 1, inContainer }, Step { mixIndex, 0, false }, Step { 0, 1, false } })
        {
            repaints = 0;
            rig.modulation->notifyModulationChanged (step.parameter, step.slot);
            EXPECT_EQ (repaints > 0, step.repaints) << step.parameter << ", " << step.slot;
        }

        repaints = 0;
        rig.modulation->selectModulator (3);
        EXPECT_GT (repaints, 0);

        knob.setLayerGroup (nullptr);
    }
}
