/*
 * Checks how the parameter handler turns a slot's parameter into the value a node works with.
 * advanceValue() moves a ramp on by a number of samples, readValue() looks at it without moving
 * it, and snapValue() ends it on its target. Further tests switch a parameter between two
 * mappings, through a property of the node's state tree or directly on the parameter. Those tests
 * lend slot 0 to a local parameter and give it back to Depth at the end.
 */
#include <gtest/gtest.h>

#include "tests/graph/CountingNode.h"
#include "tests/graph/NodeTestHost.h"

#include "constants/NodePropertyIds.h"
#include "graph/QRVNodeHandler_Parameters.h"
#include "graph/QRVNodeParameterDefinitions.h"

namespace
{
    struct HandlerFixture : public ::testing::Test
    {
        NodeTestHost host { [] (QRVProcessorInterface* p) { return std::make_unique<CountingNode> (p); } };
        QRVNodeHandler_Parameters& handler = *host.node->parameterHandler;
        QRVParameter& depth = *host.parameters[0];

        /** Starts a ramp of `steps` samples from 0 to 1 on Depth. */
        void startRamp (int steps)
        {
            // The order matters: the ramp length is set while the value rests at 0, so the change
            // to 1 is the one that gets ramped. With 100 steps each sample adds 0.01.
            depth.setValue (0.0f);
            depth.prepareSmoother (steps);
            depth.setValue (1.0f);
        }
    };

    /** A Depth definition with a second mapping (0..10) whose active index lives in the node's tree. */
    QRVParameterDefinition twoMappingDefinition()
    {
        auto definition = makeNodeParameterDefinition (0);
        // `auto` makes a copy here, so the first mapping keeps its 0..1 range and add() cannot
        // invalidate what is being added.
        auto second = definition.mappings.getReference (0);
        second.range = juce::NormalisableRange<double> (0.0, 10.0);
        definition.mappings.add (second);
        definition.mappingIndexProperty = "DepthMapping";
        return definition;
    }
}

TEST_F (HandlerFixture, AdvanceMovesTheRampOnAndEndsItOnTarget)
{
    startRamp (100);

    EXPECT_FLOAT_EQ (handler.advanceValue (0, 64), 0.64f);
    // Only 36 steps are left, fewer than the 64 asked for. The value must stop exactly at 1 and
    // not run on to 1.28, hence the exact comparison.
    EXPECT_EQ (handler.advanceValue (0, 64), 1.0f);

    startRamp (100);
    EXPECT_FLOAT_EQ (handler.advanceValue (0, 36), 0.36f);
    EXPECT_EQ (handler.advanceValue (0, 64), 1.0f); // remaining exactly n: on target
}

TEST_F (HandlerFixture, ReadTakesTheValueWithoutMovingTheRamp)
{
    startRamp (100);
    handler.advanceValue (0, 10);

    const auto during = handler.readValue (0);
    EXPECT_FLOAT_EQ (during, 0.1f);
    EXPECT_EQ (handler.readValue (0), during);
    // Ten more steps from 0.1 give 0.2. Had either of the two reads moved the ramp, the result
    // would be higher.
    EXPECT_FLOAT_EQ (handler.advanceValue (0, 10), 0.2f);

    handler.advanceValue (0, 100);
    EXPECT_EQ (handler.readValue (0), 1.0f);
}

TEST_F (HandlerFixture, SnapEndsAnyRamp)
{
    startRamp (100);
    handler.advanceValue (0, 10);

    EXPECT_EQ (handler.snapValue (0), 1.0f);
    // Advancing after the snap shows that the remaining 90 steps are really gone, not just hidden
    // for one call.
    EXPECT_EQ (handler.advanceValue (0, 1), 1.0f);
    EXPECT_EQ (handler.readValue (0), 1.0f);
}

TEST_F (HandlerFixture, SnapAndAdvanceTakeAChangeReadDoesNot)
{
    handler.snapValue (0);
    depth.setValue (0.3f);

    // A read leaves both the changed flag and the last value alone, so the change stays pending
    // for the next advance or snap to pick up.
    handler.readValue (0);
    EXPECT_TRUE (depth.hasChanged());
    EXPECT_NE (handler.getLastValue (0), 0.3f);

    handler.advanceValue (0, 16);
    EXPECT_FALSE (depth.hasChanged());
    EXPECT_EQ (handler.getLastValue (0), 0.3f);

    depth.setValue (0.7f);
    EXPECT_EQ (handler.snapValue (0), 0.7f);
    EXPECT_FALSE (depth.hasChanged());
    EXPECT_EQ (handler.getLastValue (0), 0.7f);
    EXPECT_EQ (handler.getModulationOffset (0), 0.0f);
}

TEST_F (HandlerFixture, ProductParametersMapOntoTheirNormalisedValue)
{
    for (int slot = 0; slot < 3; ++slot)
    {
        host.parameters[(size_t) slot]->setValue (0.3f);
        EXPECT_EQ (handler.snapValue (slot), 0.3f) << slot;
    }
}

TEST_F (HandlerFixture, MappingPropertyInTheNodeTreeSwitchesTheMapping)
{
    QRVParameter twoMappings (&host, twoMappingDefinition(), 0);
    twoMappings.setValue (0.5f);

    handler.setParameter (0, &twoMappings);
    auto& tree = host.node->stateTree;
    // Attaching the parameter writes its active mapping index into the tree.
    EXPECT_EQ ((int) tree.getProperty ("DepthMapping"), 0);

    tree.setProperty ("DepthMapping", 1, nullptr);
    EXPECT_EQ (twoMappings.getActiveMappingIndex(), 1);
    // The normalised 0.5 has not changed; on the second mapping's 0..10 range it now gives 5.
    EXPECT_FLOAT_EQ (handler.snapValue (0), 5.0f);

    // Other properties pass without effect.
    twoMappings.setCurrentMappingSkipModel (0);
    // The parameter was set back to mapping 0 without touching the tree, which still says 1. If
    // one of these properties triggered a mapping update, mapping 1 would return.
    tree.setProperty (NodePropertyIds[1], "Other", nullptr);
    tree.setProperty (NodePropertyIds[0], true, nullptr);
    EXPECT_EQ (twoMappings.getActiveMappingIndex(), 0);

    // A change below the node's tree applies the node's own value.
    juce::ValueTree child ("Child");
    tree.appendChild (child, nullptr);
    // The child says 0 and the node's tree says 1. The result of 1 shows that the value is read
    // from the node's tree, not from the tree that changed.
    child.setProperty ("DepthMapping", 0, nullptr);
    EXPECT_EQ (twoMappings.getActiveMappingIndex(), 1);

    // The local parameter is about to be destroyed, so the slot must stop pointing to it.
    handler.setParameter (0, &depth);
}

TEST_F (HandlerFixture, MappingPropertyOnlyBelowTheNodeTreeIsIgnored)
{
    QRVParameter twoMappings (&host, twoMappingDefinition(), 0);
    handler.setParameter (0, &twoMappings);
    host.node->stateTree.removeProperty ("DepthMapping", nullptr);

    juce::ValueTree child ("Child");
    host.node->stateTree.appendChild (child, nullptr);
    child.setProperty ("DepthMapping", 1, nullptr);

    EXPECT_EQ (twoMappings.getActiveMappingIndex(), 0);
    handler.setParameter (0, &depth);
}

TEST_F (HandlerFixture, ASettledValueFollowsMappingSwitchesAndSlotChanges)
{
    // The same normalised value block after block: each switch still shows in the next block.
    QRVParameter twoMappings (&host, twoMappingDefinition(), 0);
    twoMappings.setValue (0.5f);
    handler.setParameter (0, &twoMappings);
    EXPECT_EQ (handler.snapValue (0), 0.5f);

    // The list covers a switch in both directions and a repeat of each index, starting from
    // mapping 0.
    const int mappings[] { 1, 1, 0, 0, 1 };

    for (const auto index : mappings)
    {
        // Only the mapping changes while the normalised value stays at 0.5, so a result kept for
        // an equal normalised value alone would be stale here.
        twoMappings.setCurrentMappingSkipModel (index);
        EXPECT_EQ (handler.advanceValue (0, 32), index == 1 ? 5.0f : 0.5f) << index;
        EXPECT_EQ (handler.readValue (0), index == 1 ? 5.0f : 0.5f) << index;
    }

    // Another parameter in the slot with the same normalised value and its own range.
    QRVParameter other (&host, twoMappingDefinition(), 0);
    other.setValue (0.5f);
    other.setCurrentMappingSkipModel (0);
    handler.setParameter (0, &other);
    // The slot last gave 5 for a normalised 0.5. The new parameter has the same 0.5 on a 0..1
    // range, so a result left over from the old one would show.
    EXPECT_EQ (handler.advanceValue (0, 32), 0.5f);

    handler.setParameter (0, &depth);
}
