#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/graph/GraphTestNodes.h"
#include "graph/QRVNodeParameterDefinitions.h"
#include "gui/controls/QRVModulationSlotDisplay.h"
#include "gui/controls/QRVParameterKnob.h"
#include "gui/styles/QRVSliderHorizontalSmallLayerGroup.h"
#include "product/styles/QRVSliderHorizontalTarvexDryWetLayerGroup.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/GuiTestCommon.h"
#include "tests/support/ModulationRig.h"
#include "tests/support/ProductParameterIndices.h"
#include "theme/ThemePalette.h"

namespace
{
    using namespace ThemePalette;

    using ProductParameterIndices::mixIndex;
    constexpr int slot = 1;
    constexpr juce::uint32 compressorNode = 3;
    using GuiTestCommon::transparent;

    /** A graph in which the modulation source (node -1) feeds one channel of node 3: the channel
        of the parameter's slot, depth-modulated or not. The product's graph never holds such a
        connection. */
    class ModulatedGraph : public QRVAudioGraphManager
    {
    public:
        ModulatedGraph (QRVProcessorInterface* owner, juce::int32 channel)
            : QRVAudioGraphManager (owner), modulatedChannel (channel)
        {
            for (juce::uint32 id = 1; id <= compressorNode; ++id)
                addNode (std::make_unique<TestNode> (2, 2, (int) id), id);
        }

        bool isConnected (juce::uint32 source,
                          juce::int32 sourceChannel,
                          juce::uint32 destination,
                          juce::int32 channel) override
        {
            return connected && source == QRVModulationManager::modulationSourceNode && sourceChannel == 0
                   && destination == compressorNode && channel == modulatedChannel;
        }

        bool isInputFlagSet (juce::uint32 node, juce::int32 channel) override
        {
            return depthModulated && node == compressorNode && channel == modulatedChannel;
        }

        bool connected = true;
        bool depthModulated = false;

    private:
        juce::int32 modulatedChannel;
    };

    /** A knob container's stand-in: it shows one modulator slot. */
    struct SlotOwner : juce::Component,
                       QRVModulationSlotDisplay
    {
        int getShownModulationSlot() const override { return shownSlot; }
        int shownSlot = slot;
    };

    /** A Mix knob wearing a look inside a slot owner, on the modulation rig with the graph above. */
    class ModulationLinesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const auto channel = makeNodeParameterDefinition (mixIndex).modulationChannelOffset + slot;
            rig.graph = std::make_unique<ModulatedGraph> (&rig, channel);
            graph = static_cast<ModulatedGraph*> (rig.graph.get());
            rig.theme->setThemeMode (1);

            knob = std::make_unique<QRVParameterKnob> (&rig, &owner);
            knob->bindToParameter (mixIndex);
            rig.parameters[(size_t) mixIndex]->setValue (0.5f);
        }

        void TearDown() override { knob.reset(); }

        juce::Image paint (const juce::String& name)
        {
            auto& group = *knob->getLayerGroup();
            group.repaintLayers();
            auto image = group.createComponentSnapshot (group.getLocalBounds(), true, 1.0f);
            GuiSnapshots::write (image, name);
            return image;
        }

        ModulationRig rig { ModulationRig::Naming::distinct };
        ModulatedGraph* graph = nullptr;
        SlotOwner owner;
        std::unique_ptr<QRVParameterKnob> knob;
    };
}

// The product's look at Mix 0.5 (value position 101, the pill over 98 .. 104): modulation bars run
// 3 pixels high in rows 4 .. 6 above the track. A unipolar amount of -0.25 ends at the value
// (70.5 .. 101); a bipolar 0.25 is centred on it with twice the length (70.5 .. 131.5); no
// connection, another slot or a bypassed connection draws none.
TEST_F (ModulationLinesTest, ModulationBarRunsFromTheValueByTheAmountAboveTheTrack)
{
    knob->setLayerGroup (QRVSliderHorizontalTarvexDryWetLayerGroup::createFor (*knob));
    auto& modulation = *rig.modulation;
    const auto colour = rig.theme->getColoursFor (mixIndex, slot).first;

    struct Row
    {
        const char* name;
        float amount;
        bool bipolar, connected, bypassed;
        int shownSlot;
        std::vector<float> inside, outside; // x of probes in row 5
    };

    const Row rows[] {
        { "unipolar", -0.25f, false, true, false, slot, { 72, 85, 95 }, { 68, 108, 120 } },
        { "bipolar", 0.25f, true, true, false, slot, { 72, 95, 110, 129 }, { 68, 133 } },
        { "positive", 0.25f, false, true, false, slot, { 108, 125 }, { 95, 134 } },
        { "unconnected", -0.25f, false, false, false, slot, {}, { 72, 85, 95 } },
        { "other slot", -0.25f, false, true, false, 0, {}, { 72, 85, 95 } },
        { "bypassed", -0.25f, false, true, true, slot, {}, { 72, 85, 95 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        modulation.setModulationAmount (mixIndex, slot, row.amount);
        modulation.setBipolar (mixIndex, slot, row.bipolar);
        rig.nodeState().setProperty (QRVModulationManager::getPropertyName (rig.parameters[mixIndex]->getDefinition(),
                                                                            QRVModulationManager::modulatedKind,
                                                                            slot),
                                     row.bypassed,
                                     nullptr);
        graph->connected = row.connected;
        owner.shownSlot = row.shownSlot;

        const auto image = paint (juce::String ("slider-modulation-13-") + juce::String (row.name).replace (" ", "-"));

        for (auto x : row.inside)
            EXPECT_EQ (image.getPixelAt ((int) x, 5), colour) << "x " << x;

        for (auto x : row.outside)
            EXPECT_EQ (image.getPixelAt ((int) x, 5), transparent) << "x " << x;

        // The value bar is drawn whatever the modulation.
        EXPECT_EQ (image.getPixelAt (60, 12), P32);
    }
}

// A depth-modulated connection shows the range its depth sweeps, in the pair's second colour,
// from the value to the far end of the range, and no bar of its own.
TEST_F (ModulationLinesTest, DepthModulatedConnectionShowsItsRangeFromTheValue)
{
    knob->setLayerGroup (QRVSliderHorizontalTarvexDryWetLayerGroup::createFor (*knob));
    auto& modulation = *rig.modulation;

    // Depth 0.2 set aside, amount 0.1: the range starts at 0.6 (113.2) and runs 24.4 to the right.
    modulation.setModulationAmount (mixIndex, slot, 0.2f);
    modulation.addDepthModulation (mixIndex, slot);
    modulation.setModulationAmount (mixIndex, slot, 0.1f);
    graph->depthModulated = true;

    const auto colours = rig.theme->getColoursFor (mixIndex, slot);
    const auto image = paint ("slider-modulation-13-depth");

    for (auto x : { 106, 112, 120, 136 })
        EXPECT_EQ (image.getPixelAt (x, 5), colours.second) << "x " << x;

    for (auto x : { 90, 95, 139, 150 })
        EXPECT_EQ (image.getPixelAt (x, 5), transparent) << "x " << x;
}

// Looks with centred lines draw the bar along the middle of the track and outline it in P28.
TEST_F (ModulationLinesTest, CentredLinesRunAlongTheTrackAndAreOutlined)
{
    // Style 6: track 9 .. 106 in rows 4 .. 13; value at 57.5; a unipolar 0.25 runs 24.25 to the right
    // in rows 6.625 .. 10.375.
    knob->setLayerGroup (QRVSliderHorizontalSmallLayerGroup::createFor (*knob));
    rig.modulation->setModulationAmount (mixIndex, slot, 0.25f);
    const auto colour = rig.theme->getColoursFor (mixIndex, slot).first;

    const auto image = paint ("slider-modulation-6");

    EXPECT_EQ (image.getPixelAt (70, 8), colour);
    EXPECT_EQ (image.getPixelAt (90, 8), P32) << "the bare track past the bar";
    EXPECT_TRUE (image.getPixelAt (70, 6).getRed() < colour.getRed()) << "outline on the bar's top edge";
}
