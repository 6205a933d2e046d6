/*
 * Runs the modulation manager on a rig with parameters, a processor graph and a message bus.
 * Amounts, depth ranges and flags are kept as properties of a node's state tree, so the tests can
 * set them through the manager or write them directly and read the effect back through the
 * manager. Recorders on the manager and on single parameters capture notifications. The selection
 * is followed separately, as a highlighted, a selected and an active modulator, which do not
 * change together.
 */
#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include "graph/QRVProcessorGroup.h"
#include "processor/modulation/QRVModulationManager.h"
#include "tests/support/ModulationRig.h"

namespace
{
    // No test adds this listener to the manager by hand: constructing the base with the processor
    // interface registers it, and destroying it ends the calls.
    class SelectionRecorder : public QRVModulationManager::Listener
    {
    public:
        SelectionRecorder (QRVProcessorInterface* p, std::vector<juce::String>& l, juce::String n)
            : QRVModulationManager::Listener (p), log (l), name (std::move (n))
        {
        }

        void modulatorSelectionChanged() override
        {
            ++selectionChanges;
            log.push_back (name + ":selection");
            // Runs after the entry is logged, so a callback that destroys another listener cannot
            // disturb this one's record.
            if (onSelectionChanged)
                onSelectionChanged();
        }

        void modulationChanged (int p, int m) override
        {
            log.push_back (name + ":changed " + juce::String (p) + "," + juce::String (m));
        }

        // Shared by reference between recorders, so one log shows the order across listeners; it
        // has to outlive them.
        std::vector<juce::String>& log;
        const juce::String name;
        int selectionChanges = 0;
        std::function<void()> onSelectionChanged;
    };

    class ConnectionRecorder : public QRVParameter::Listener
    {
    public:
        // Registration lasts as long as the recorder, so the parameter must outlive it.
        explicit ConnectionRecorder (QRVParameter& p) : parameter (p) { parameter.addListener (this); }
        ~ConnectionRecorder() override { parameter.removeListener (this); }

        void modulatorConnectionChanged (const juce::String&, int slot) override { slots.push_back (slot); }

        QRVParameter& parameter;
        std::vector<int> slots;
    };

    class ModulationManagerTest : public ::testing::Test
    {
    protected:
        explicit ModulationManagerTest (ModulationRig::Naming naming = ModulationRig::Naming::distinct) : rig (naming)
        {
        }

        QRVModulationManager& manager() { return *rig.modulation; }

        // Goes round the manager and straight into the state tree, without undo. This is how the
        // tests plant a depth range, a modulated flag or a further value.
        void write (int p, int m, int kind, const juce::var& value)
        {
            rig.nodeState().setProperty (name (p, m, kind), value, nullptr);
        }

        juce::Identifier name (int p, int m, int kind)
        {
            // The cast makes a negative p a huge index, so p has to be a valid position in the
            // rig's parameters.
            return QRVModulationManager::getPropertyName (rig.parameters[(size_t) p]->getDefinition(), kind, m);
        }

        ModulationRig rig;
        std::vector<juce::String> log;
        // Declared last because it uses the rig and the log; members are destroyed in reverse
        // order, so it goes while both still exist.
        SelectionRecorder listener { &rig, log, "a" };
    };

    // Here the property names carry no kind, so a write of one kind overwrites another. Tests that
    // need an amount and a range side by side use the base fixture.
    class ProductNamingTest : public ModulationManagerTest
    {
    protected:
        ProductNamingTest() : ModulationManagerTest (ModulationRig::Naming::product) {}
    };
}

TEST_F (ModulationManagerTest, RemovingADepthModulationFoldsTheRangeBackIntoTheAmount)
{
    struct Case
    {
        // The sum is taken only when the signs agree, and is held within -1 to 1: 0.8 + 0.5 = 1.3
        // becomes 1.0, while -0.25 with 0.5 stays -0.25. A zero amount gives way to the range
        // whatever the signs.
        float amount, range, expected;
    };

    // clang-format off
    const Case cases[] {
        { 0.25f, 0.5f, 0.75f },
        { 0.8f, 0.5f, 1.0f }, // the sum is limited
        { -0.8f, -0.5f, -1.0f },
        { -0.25f, 0.5f, -0.25f }, // signs differ: the amount alone
        { 0.3f, -0.0f, 0.3f },    // -0.0 counts as negative
        { 0.0f, -0.4f, -0.4f },   // no amount: the range
        { -0.0f, 0.3f, 0.3f },
    };
    // clang-format on

    ConnectionRecorder connections (*rig.parameters[1]);

    for (const auto& c : cases)
    {
        manager().setModulationAmount (1, 4, c.amount);
        write (1, 4, QRVModulationManager::depthRangeKind, (double) c.range);
        // Modulator 7 must be highlighted beforehand, or the check that removal deselects it would
        // pass without any work done.
        manager().selectModulator (7);
        // Drops the entry left by the previous row, so the list holds only what this removal
        // announces.
        connections.slots.clear();

        // The arguments are the parameter, the modulator that drives the depth, and the modulator
        // whose depth it drives.
        const auto removal = manager().removeDepthModulation (1, 7, 4);

        const auto described = juce::String (c.amount) + " + " + juce::String (c.range);
        EXPECT_FLOAT_EQ (manager().getModulationAmount (1, 4), c.expected) << described;
        EXPECT_EQ (manager().getDepthModulationRange (1, 4), 0.0f) << described;
        EXPECT_TRUE (removal.valid);
        EXPECT_EQ (removal.depthModulatorIndex, 7);
        // An exact comparison works because a float survives the trip through double unchanged.
        EXPECT_EQ (removal.previousDepthRange, c.range) << described;
        EXPECT_EQ (connections.slots, std::vector<int> { 4 }) << described;
        EXPECT_EQ (manager().getHighlightedModulator(), -1) << "the depth modulator is deselected";
    }
}

TEST_F (ModulationManagerTest, AddingADepthModulationSetsTheAmountAsideEvenWhenTheGraphRefusesTheConnection)
{
    // Listening starts before the amount is set, yet a single entry is expected: setting an amount
    // does not announce a connection change, adding the depth modulation does.
    ConnectionRecorder connections (*rig.parameters[0]);
    manager().setModulationAmount (0, 2, 0.3f);

    manager().addDepthModulation (0, 2);

    EXPECT_EQ (manager().getModulationAmount (0, 2), 0.0f);
    // The former amount of 0.3 becomes the range, and the amount restarts at 0.
    EXPECT_FLOAT_EQ (manager().getDepthModulationRange (0, 2), 0.3f);
    EXPECT_EQ (manager().getActiveModulator(), 2);
    EXPECT_EQ (connections.slots, std::vector<int> { 2 });
    // With an input base of -1, modulator 2 belongs to input 2 - 1 = 1 of node 3.
    EXPECT_FALSE (rig.graph->isConnected (QRVModulationManager::modulationSourceNode, 0, 3, 1))
        << "the graph holds no node the connection could start from";
}

TEST_F (ModulationManagerTest, ClearingASlotReturnsWhatItFoundAndEndsADepthModulation)
{
    // Modulator 1 feeds node input 0 (the definitions' input base is -1): a depth modulation
    // there leaves the graph's flag on that input set, so clearing also folds the range back.
    manager().setModulationAmount (2, 1, 0.4f);
    manager().addDepthModulation (2, 1);
    // The first amount, 0.4, has moved into the range by now, so the slot holds an amount of 0.1
    // and a range of 0.4 together.
    manager().setModulationAmount (2, 1, 0.1f);
    manager().setBipolar (2, 1, true);
    write (2, 1, QRVModulationManager::modulatedKind, true);
    write (2, 1, QRVModulationManager::furtherValueKind, 0.7);
    // Without this flag the clear would have no depth modulation to end, and the checks on the
    // depth removal would mean nothing.
    ASSERT_TRUE (rig.graph->isInputFlagSet (3, 0));

    ConnectionRecorder connections (*rig.parameters[2]);
    const auto removal = manager().clearModulationSlot (2, 1);

    EXPECT_TRUE (removal.valid);
    EXPECT_EQ (removal.parameterIndex, 2);
    EXPECT_EQ (removal.modulatorIndex, 1);
    // The removal reports the values as they stood before the clear, hence 0.1 and not the 0.4
    // left afterwards.
    EXPECT_FLOAT_EQ (removal.amount, 0.1f);
    EXPECT_TRUE (removal.modulated);
    EXPECT_TRUE (removal.bipolar);
    EXPECT_FLOAT_EQ (removal.furtherValue, 0.7f);
    EXPECT_TRUE (removal.depthRemoval.valid);
    // Clearing a slot names no depth modulator, so the record carries -1 in its place.
    EXPECT_EQ (removal.depthRemoval.depthModulatorIndex, -1);
    EXPECT_FLOAT_EQ (removal.depthRemoval.previousDepthRange, 0.4f);

    // The amount is set to 0 before the range is folded in: 0 and 0.4 give 0.4. Folding first
    // would have given 0.5, or 0 if the clear came after it.
    EXPECT_FLOAT_EQ (manager().getModulationAmount (2, 1), 0.4f) << "the cleared amount plus the former range";
    EXPECT_FALSE (manager().isModulated (2, 1));
    EXPECT_FALSE (manager().isBipolar (2, 1));
    EXPECT_EQ (manager().getDepthModulationRange (2, 1), 0.0f);
    // Ending a depth modulation announces the slot once by itself; the clear adds a second
    // announcement.
    EXPECT_EQ (connections.slots, (std::vector<int> { 1, 1 }));
    EXPECT_EQ (manager().getHighlightedModulator(), -1);
}

TEST_F (ProductNamingTest, ClearingAnAbsentAssignmentLeavesOneClearedPropertyWithAValidXmlName)
{
    // Counted first because the node's state may already hold properties of its own.
    const auto before = rig.nodeState().getNumProperties();

    const auto removal = manager().clearModulationSlot (0, 2);

    // Clearing an empty slot still counts as valid; only the depth part is not, as there was no
    // range to fold back.
    EXPECT_TRUE (removal.valid);
    EXPECT_EQ (removal.amount, 0.0f);
    EXPECT_FALSE (removal.modulated);
    EXPECT_FALSE (removal.bipolar);
    EXPECT_EQ (removal.furtherValue, 0.0f);
    EXPECT_FALSE (removal.depthRemoval.valid);

    // With the product's empty prefixes all kinds of a modulator share one property.
    auto state = rig.nodeState();
    EXPECT_EQ (state.getNumProperties(), before + 1);
    ASSERT_TRUE (state.hasProperty ("_2"));
    // One property serves several kinds, so it shows whatever was written last. That has to be a
    // floating-point zero, which reads as no amount and as a false flag alike.
    EXPECT_TRUE (state["_2"].isDouble());
    EXPECT_EQ ((double) state["_2"], 0.0);
}

TEST (QRVModulationManagerNaming, PropertyNamesAreValidXmlNames)
{
    // A name is the prefix followed by the modulator number, unless the definition lists a slot
    // name, which is used without a number. Spaces turn into underscores, and a name that would
    // start with a digit or a minus gets one in front: 12 becomes _12.
    struct Case
    {
        juce::String prefix;
        juce::String slotName;
        int modulator;
        juce::String expected;
    };

    // clang-format off
    const Case cases[] {
        { "", "", 0, "_0" },
        { "", "", 12, "_12" },
        { "", "", -1, "_-1" },
        { "ModAmount", "", 3, "ModAmount3" },
        { "Mod Amount", "", 3, "Mod_Amount3" },
        { "", "DepthAmt", 0, "DepthAmt" },
        { "", "1st", 0, "_1st" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        QRVParameterDefinition definition;
        // The same prefix goes in for every kind, so the result does not depend on which position
        // the amount uses.
        definition.modulationPropertyPrefixes.fill (c.prefix);

        // One entry is added, with the name repeated for the five kinds, so it applies to
        // modulator 0 alone.
        if (c.slotName.isNotEmpty())
            definition.modulationSlotNames.push_back ({ c.slotName, c.slotName, c.slotName, c.slotName, c.slotName });

        const auto name =
            QRVModulationManager::getPropertyName (definition, QRVModulationManager::amountKind, c.modulator);
        EXPECT_EQ (name.toString(), c.expected)
            << "prefix '" << c.prefix << "' slot '" << c.slotName << "' " << c.modulator;
        EXPECT_TRUE (juce::XmlElement::isValidXmlName (name.toString()));
    }
}

TEST_F (ProductNamingTest, AssignmentsSurviveAnXmlRoundTripOfTheNodeState)
{
    // Modulator -1 is included for its unusual name, _-1, which must survive as an attribute too.
    for (int m : { -1, 0, 1, 5 })
    {
        manager().setModulationAmount (1, m, 0.5f);
        manager().clearModulationSlot (0, m);
    }

    // Properties become XML attributes, so a single invalid name could make the saved text
    // unreadable.
    const auto xml = rig.nodeState().createXml();
    ASSERT_NE (xml, nullptr);

    for (int i = 0; i < xml->getNumAttributes(); ++i)
        EXPECT_TRUE (juce::XmlElement::isValidXmlName (xml->getAttributeName (i))) << xml->getAttributeName (i);

    const auto parsed = juce::parseXML (xml->toString());
    ASSERT_NE (parsed, nullptr);
    // Numbers come back from XML as text, so the trees are compared by content rather than by
    // type.
    EXPECT_TRUE (juce::ValueTree::fromXml (*parsed).isEquivalentTo (rig.nodeState()));
}

TEST_F (ModulationManagerTest, WithoutANodeStateReadsAreEmptyAndWritesAreDropped)
{
    // A real amount is stored before the nodes go, so the zeros read later show that the state is
    // gone, not that it was never filled.
    manager().setModulationAmount (0, 1, 0.5f);
    rig.removeNodes();

    manager().setModulationAmount (0, 1, 0.9f);
    manager().setBipolar (0, 1, true);

    EXPECT_EQ (manager().getModulationAmount (0, 1), 0.0f);
    EXPECT_FALSE (manager().isBipolar (0, 1));
    EXPECT_FALSE (manager().isModulated (0, 1));
    EXPECT_EQ (manager().getDepthModulationRange (0, 1), 0.0f);
    // A valid result means that the request was accepted, not that anything was found or stored.
    EXPECT_TRUE (manager().clearModulationSlot (0, 1).valid);
}

TEST_F (ModulationManagerTest, SelectionStepsAndTheirNotifications)
{
    // Rows run in order on one manager and start from the selection left by the row before.
    struct Step
    {
        std::function<void (ModulationRig&)> action;
        const char* description;
        // Deselecting or clearing drops only the highlight; the selected and active modulators
        // stay. That is why selecting 2 after clearing the highlight notifies again, while
        // selecting it twice in a row does not.
        int highlighted, selected, active, notifications;
    };

    const Step steps[] {
        { [] (ModulationRig& r) { r.modulation->deselectModulator (5); },
          "deselect with nothing selected",
          -1,
          -1,
          -1,
          1 },
        { [] (ModulationRig& r) { r.modulation->selectModulator (2); }, "select 2", 2, 2, 2, 1 },
        { [] (ModulationRig& r) { r.modulation->selectModulator (2); }, "select 2 again", 2, 2, 2, 0 },
        { [] (ModulationRig& r) { r.modulation->clearHighlightedModulator(); }, "clear the highlight", -1, 2, 2, 1 },
        { [] (ModulationRig& r) { r.modulation->selectModulator (2); }, "select 2 once more", 2, 2, 2, 1 },
        { [] (ModulationRig& r) { r.modulation->deselectModulator (5); }, "deselect another", 2, 2, 2, 1 },
        { [] (ModulationRig& r) { r.modulation->deselectModulator (2); }, "deselect 2", -1, 2, 2, 1 },
        { [] (ModulationRig& r) { r.modulation->selectModulator (3); }, "select 3", 3, 3, 3, 1 },
        { [] (ModulationRig& r) { r.bus->postMessage ("PRESET_LOAD_STARTED"); }, "another message", 3, 3, 3, 0 },
        { [] (ModulationRig& r) { r.bus->postMessage ("PRESET_LOAD_FINISHED"); },
          "a preset load finishes",
          -1,
          3,
          3,
          1 },
    };

    for (const auto& step : steps)
    {
        // Counts are taken as differences, so a row states only its own notifications. Deselecting
        // another modulator still sends one although nothing changes.
        const auto before = listener.selectionChanges;
        step.action (rig);

        EXPECT_EQ (manager().getHighlightedModulator(), step.highlighted) << step.description;
        EXPECT_EQ (manager().getSelectedModulator(), step.selected) << step.description;
        EXPECT_EQ (manager().getActiveModulator(), step.active) << step.description;
        EXPECT_EQ (listener.selectionChanges - before, step.notifications) << step.description;
    }
}

TEST_F (ModulationManagerTest, ListenersAreCalledInOrderAndMayLeaveDuringANotification)
{
    // Held by pointer so that it can be destroyed in the middle of a notification; the order of
    // construction sets the order of calls.
    auto second = std::make_unique<SelectionRecorder> (&rig, log, "b");
    SelectionRecorder third (&rig, log, "c");

    manager().notifyModulationChanged (1, 4);
    EXPECT_EQ (log, (std::vector<juce::String> { "a:changed 1,4", "b:changed 1,4", "c:changed 1,4" }));

    // The first listener destroys the second while the notification is under way.
    log.clear();
    listener.onSelectionChanged = [&] { second.reset(); };
    // The second listener is gone before its turn, and the third must still be called once,
    // neither skipped nor repeated.
    manager().selectModulator (1);
    EXPECT_EQ (log, (std::vector<juce::String> { "a:selection", "c:selection" }));

    log.clear();
    // The first listener's callback runs again here, but its pointer is already empty, so the
    // reset does nothing.
    manager().clearHighlightedModulator();
    EXPECT_EQ (log, (std::vector<juce::String> { "a:selection", "c:selection" }));
}

TEST_F (ModulationManagerTest, TheQuickViewIsNotOfferedWhileItsConditionsFail)
{
    juce::StringArray messages;
    // Records only the quick view message, so other traffic on the bus cannot fail the test.
    NamedBusRecorder recorder (&rig, messages, "view", { "SHOW_MODULATOR_QUICK_VIEW" });

    manager().showModulatorQuickView (-1, 0); // returns before it looks the parameter up
    manager().showModulatorQuickView (0, -1);
    manager().showModulatorQuickView (0, 1); // not connected
    // This sets up the modulation's values but gains no connection in the graph, so stored values
    // alone must not be enough to offer the view.
    manager().addDepthModulation (0, 1);
    manager().showModulatorQuickView (0, 1); // the graph refused the connection

    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString (", ");
}

TEST_F (ModulationManagerTest, SelectedMemberOfANodeGroup)
{
    QRVProcessorGroup group;
    group.selectionProperty = "SelectedMember";
    // The stored selection is a position in this list, not a node id: 0 stands for node 1 and 1
    // for node 3.
    group.members.add (rig.graph->getProcessorNode (1));
    group.members.add (rig.graph->getProcessorNode (3));

    // Positions outside the list, 2 and -1, give -1. The void entry stands for a group without the
    // property, which falls back to position 0 and so to node 1.
    const std::pair<juce::var, int> cases[] { { 0, 1 }, { 1, 3 }, { 2, -1 }, { -1, -1 }, { juce::var(), 1 } };

    for (const auto& [selected, expected] : cases)
    {
        // A void value leaves the property out altogether instead of storing an empty one.
        if (selected.isVoid())
            group.state = juce::ValueTree ("Group");
        else
            group.state = juce::ValueTree ("Group").setProperty ("SelectedMember", selected, nullptr);

        EXPECT_EQ (QRVModulationManager::getSelectedMemberNodeId (&group), expected) << selected.toString();
    }

    EXPECT_EQ (QRVModulationManager::getSelectedMemberNodeId (nullptr), -1);
}
