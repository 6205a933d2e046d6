/*
 * Checks what loading a preset does to the value tree of one graph node, to the session's lock
 * entries for that node and to the graph's connections. A preset is built by editing a second,
 * short-lived instance and saving it; it is then loaded into the fixture's instance, whose node is
 * read back. The fromHost flag passed to the load decides whether the receiving session's locks
 * count: they hold when it is false and are overridden when it is true.
 */
#include <gtest/gtest.h>

#include "graph/QRVProcessorNodeBase.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "tests/support/StateTestInstance.h"
#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "foundation/interfaces/QRVPresetManagerInterface.h"
#include "foundation/session/QRVSessionInfo.h"
#include "processor/presets/QRVPresetActions.h"

namespace
{
    // The lock test spells this number out again in the child name "LOCKED_PROPS_3", so the two
    // must change together.
    constexpr int compressorNodeId = 3;

    QRVProcessorNodeBase* findCompressorNode (StateTestInstance& instance)
    {
        return instance.services().getAudioGraphManager()->getProcessorNode ((juce::uint32) compressorNodeId);
    }

    // Returns the node's own tree by reference, so writes change the live node. The node is looked
    // up anew on each call, and a read after a load therefore sees its current tree.
    juce::ValueTree& nodeState (StateTestInstance& instance) { return findCompressorNode (instance)->stateTree; }

    /** A saved state whose compressor node has SubPresetName "Preset", Colour "Red" and Size 3. */
    juce::ValueTree makePresetState()
    {
        // The pass through XML detaches the result from this instance, which is destroyed on
        // return. It also turns the values into text: Size comes back as "3", which is why the
        // tests cast it to int.
        StateTestInstance other;
        auto& state = nodeState (other);
        state.setProperty ("SubPresetName", "Preset", nullptr);
        state.setProperty ("Colour", "Red", nullptr);
        state.setProperty ("Size", 3, nullptr);
        return juce::ValueTree::fromXml (*other.saveAsXml());
    }

    void loadNodePreset (StateTestInstance& instance, juce::ValueTree state, bool fromHost)
    {
        instance.services().getPresetManager()->getPresetActions()->loadPresetFromValueTree (state,
                                                                                             fromHost,
                                                                                             {},
                                                                                             "Preset",
                                                                                             "uid",
                                                                                             "User");
    }

    class PresetNodeProperties : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can
            // dereference the node of this instance without checking it again.
            ASSERT_NE (findCompressorNode (instance), nullptr) << "the processor's graph has no compressor node";
        }

        StateTestInstance instance;
    };
}

TEST_F (PresetNodeProperties, TheStateSavesTheCompressorNodeUnderItsKind)
{
    nodeState (instance).setProperty ("Colour", "Blue", nullptr);
    const auto xml = instance.saveAsXml();
    const auto* section = xml->getChildByName ("App_State")->getChildByName ("Node_Properties");

    // Fatal because the next line takes the first child, which would be null in an empty section.
    ASSERT_EQ (section->getNumChildElements(), 1);
    const auto* node = section->getFirstChildElement();
    EXPECT_EQ (node->getTagName(), "QRVTarvexCompressorNode_Main");
    EXPECT_EQ (node->getStringAttribute ("Colour"), "Blue");
    // The test never sets this property, so "DEFAULT" is what an untouched node saves.
    EXPECT_EQ (node->getStringAttribute ("SubPresetName"), "DEFAULT");
}

TEST_F (PresetNodeProperties, AnEditorLoadKeepsLockedPropertiesAndAHostRestoreOverridesThem)
{
    nodeState (instance).setProperty ("Colour", "Blue", nullptr);
    // Locks Colour alone: SubPresetName and Size must still follow the preset in the same load.
    instance.services().getSessionInfo()->setNodePropertyLocked (compressorNodeId, "Colour", true);

    loadNodePreset (instance, makePresetState(), false);

    EXPECT_EQ (nodeState (instance)["Colour"].toString(), "Blue");
    EXPECT_EQ (nodeState (instance)["SubPresetName"].toString(), "Preset");
    EXPECT_EQ ((int) nodeState (instance)["Size"], 3);

    // The lock on Colour is still set here, so the change from "Blue" to "Red" comes from the
    // fromHost flag.
    loadNodePreset (instance, makePresetState(), true);

    EXPECT_EQ (nodeState (instance)["Colour"].toString(), "Red");
}

TEST_F (PresetNodeProperties, ALockedPropertyTheNodeLacksTakesThePresetsValue)
{
    // The lock needs to meet a missing property: with no present value to keep, the preset's 3 has
    // to come through.
    ASSERT_FALSE (nodeState (instance).hasProperty ("Size"));
    instance.services().getSessionInfo()->setNodePropertyLocked (compressorNodeId, "Size", true);

    loadNodePreset (instance, makePresetState(), false);

    EXPECT_EQ ((int) nodeState (instance)["Size"], 3);
}

TEST_F (PresetNodeProperties, APropertyThePresetLacksIsRemoved)
{
    // The preset comes from a fresh instance and has no "Extra", so a load that merely merged
    // properties would leave this one behind.
    nodeState (instance).setProperty ("Extra", 1, nullptr);

    loadNodePreset (instance, makePresetState(), false);

    EXPECT_FALSE (nodeState (instance).hasProperty ("Extra"));
}

TEST_F (PresetNodeProperties, AnEditorLoadCreatesTheNodesEmptyLockChild)
{
    auto& session = instance.services().getSessionInfo()->tree;
    ASSERT_FALSE (session.getChildWithName ("LOCKED_PROPS_3").isValid());

    // The host load has to go first. The editor load creates the child, after which its absence
    // could no longer be checked.
    loadNodePreset (instance, makePresetState(), true);
    EXPECT_FALSE (session.getChildWithName ("LOCKED_PROPS_3").isValid());

    loadNodePreset (instance, makePresetState(), false);
    const auto locks = session.getChildWithName ("LOCKED_PROPS_3");
    ASSERT_TRUE (locks.isValid());
    EXPECT_EQ (locks.getNumProperties(), 0);
}

TEST_F (PresetNodeProperties, AStateWhoseConnectionsAreAllUnusableKeepsThePresentOnes)
{
    const auto connections = instance.services().getAudioGraphManager()->getConnectionsState ("Connections");
    ASSERT_EQ (connections.getNumChildren(), 4);

    // Value trees are handles to shared data, so the edits made through the section and the loop's
    // copies reach the state that is loaded below.
    auto state = makePresetState();
    auto section = state.getChildWithName ("App_State").getChildWithName ("Connections");

    for (auto connection : section)
        connection.setProperty ("SourceNode", "NoSuchNode", nullptr);

    loadNodePreset (instance, state, false);

    // Compares content rather than identity, so connections that were rebuilt with equal values
    // would pass too.
    EXPECT_TRUE (
        instance.services().getAudioGraphManager()->getConnectionsState ("Connections").isEquivalentTo (connections));
}
