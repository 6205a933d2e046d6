/*
 * Checks two holders of settings that keep their values in a juce::ValueTree. A setter of the
 * global properties writes the tree, which tells its listeners inside the same call, and then
 * raises an atomic flag that another thread takes down before it reads the value. The session info
 * keeps locks as tree properties, on the root for parameters and in one child per node number for
 * node properties. Its content can be replaced as a whole while listeners stay attached. Each test
 * builds its own holder, so no flag or lock passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <thread>

#include "constants/ProductParameterIds.h"
#include "constants/ProgramKeys.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "foundation/session/QRVSessionInfo.h"

TEST (GlobalProperties, StartsAtTheDefaultsWithNoFlagRaised)
{
    QRVGlobalProperties properties (nullptr);

    EXPECT_EQ (properties.tree.getType().toString(), "Global_Properties");
    EXPECT_EQ (properties.tree.getNumProperties(), 2);
    // isInt tells a stored int from text or a double of equal value, which the getters' results
    // below could not show.
    EXPECT_TRUE (properties.tree[ProgramKeys::OversamplingFactor].isInt());
    EXPECT_TRUE (properties.tree[ProgramKeys::InternalBlockSize].isInt());
    EXPECT_EQ (properties.getOversamplingFactor(), 0);
    EXPECT_EQ (properties.getInternalBlockSize(), 5);
    EXPECT_FALSE (properties.reprepareFlag.load());
    EXPECT_FALSE (properties.blockSizeFlag.load());
}

enum class Property
{
    oversamplingFactor,
    internalBlockSize
};

struct PropertyCase
{
    const char* name;
    Property property;
    int stored; // value in place before the call (set without raising a flag)
    int requested;
    int expectedStored;
    // True only where the stored value ends up different: a request for 7 with 2 in place is
    // limited to 2, so nothing changes and no flag is due.
    bool expectFlag;
};

// GoogleTest finds this overload through the argument's type and prints the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo (const PropertyCase& c, std::ostream* os) { *os << c.name; }

class GlobalPropertiesSetters : public ::testing::TestWithParam<PropertyCase>
{};

TEST_P (GlobalPropertiesSetters, LimitOnlyTheOversamplingAndFlagOnlyRealChanges)
{
    const auto& c = GetParam();
    QRVGlobalProperties properties (nullptr);
    const bool oversampling = c.property == Property::oversamplingFactor;
    const auto& key = oversampling ? ProgramKeys::OversamplingFactor : ProgramKeys::InternalBlockSize;
    // References to the atomics themselves, so the loads after the call see what the setter did.
    // Choosing the pair here lets one body check both setters and the flag that must stay down.
    auto& flag = oversampling ? properties.reprepareFlag : properties.blockSizeFlag;
    auto& otherFlag = oversampling ? properties.blockSizeFlag : properties.reprepareFlag;

    // Goes around the setter, so a flag found raised later can only come from the call under test.
    properties.tree.setProperty (key, c.stored, nullptr);

    if (oversampling)
        properties.setOversamplingFactor (c.requested);
    else
        properties.setInternalBlockSize (c.requested);

    EXPECT_EQ ((int) properties.tree[key], c.expectedStored);
    EXPECT_EQ (flag.load (std::memory_order_acquire), c.expectFlag);
    EXPECT_FALSE (otherFlag.load()) << "the other flag never moves";
}

// Oversampling is limited to 0..2 and then compared with the value in place: 7 over 0 stores 2 and
// raises the flag, -1 over 0 stores 0 and does not. Block sizes are kept as given, even -1 and 9,
// and only equality with the old value keeps their flag down. The names end up in test names, so
// they must be unique and hold only letters, digits or underscores.
const PropertyCase propertyCases[] {
    { "OversamplingSame", Property::oversamplingFactor, 0, 0, 0, false },
    { "OversamplingOneStage", Property::oversamplingFactor, 0, 1, 1, true },
    { "OversamplingTwoStages", Property::oversamplingFactor, 0, 2, 2, true },
    { "OversamplingSevenToTwo", Property::oversamplingFactor, 0, 7, 2, true },
    { "OversamplingSevenWhenAtTwo", Property::oversamplingFactor, 2, 7, 2, false },
    { "OversamplingMinusOneToZero", Property::oversamplingFactor, 1, -1, 0, true },
    { "OversamplingMinusOneAtZero", Property::oversamplingFactor, 0, -1, 0, false },
    { "OversamplingBackToNone", Property::oversamplingFactor, 2, 0, 0, true },
    { "BlockSizeSame", Property::internalBlockSize, 5, 5, 5, false },
    { "BlockSizeSmallest", Property::internalBlockSize, 5, 0, 0, true },
    { "BlockSizeNineIsKept", Property::internalBlockSize, 5, 9, 9, true },
    { "BlockSizeMinusOneIsKept", Property::internalBlockSize, 5, -1, -1, true },
    { "BlockSizeNineWhenAtNine", Property::internalBlockSize, 9, 9, 9, false },
};

INSTANTIATE_TEST_SUITE_P (Table,
                          GlobalPropertiesSetters,
                          ::testing::ValuesIn (propertyCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (GlobalProperties, TellsTreeListenersBeforeTheFlagIsRaised)
{
    struct FlagAtChange : juce::ValueTree::Listener
    {
        explicit FlagAtChange (QRVGlobalProperties& p) : properties (p) {}
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            // A ValueTree calls its listeners from within setProperty, so this load sees the
            // moment between the write of the value and the raising of the flag.
            flagRaisedWhenTold = properties.reprepareFlag.load();
            ++calls;
        }
        QRVGlobalProperties& properties;
        // Starts as true so that a callback that never runs fails the test; only a call that finds
        // the flag down clears it.
        bool flagRaisedWhenTold = true;
        int calls = 0;
    };

    QRVGlobalProperties properties (nullptr);
    FlagAtChange listener (properties);
    properties.tree.addListener (&listener);

    properties.setOversamplingFactor (1);
    // Repeats the value in place, so no change is sent and the count below stays at 1.
    properties.setOversamplingFactor (1);

    EXPECT_EQ (listener.calls, 1);
    EXPECT_FALSE (listener.flagRaisedWhenTold);
    EXPECT_TRUE (properties.reprepareFlag.load());
    // The listener is destroyed before the properties, being declared after them, so it has to
    // leave the tree first.
    properties.tree.removeListener (&listener);
}

TEST (GlobalProperties, AReaderThatSeesTheFlagSeesTheValue)
{
    // The audio thread's side: wait for the flag with acquire, then read the value. Repeated so
    // that a value published after its flag would be caught on weakly ordered machines.
    for (int round = 0; round < 200; ++round)
    {
        // New in each round, so the flag starts down and the factor at 0; writing 2 is then a real
        // change that raises the flag.
        QRVGlobalProperties properties (nullptr);
        int seen = -1;

        std::thread reader ([&] {
            // The exchange sees the flag up and takes it down in one step. Its acquire half needs
            // a release on the setter's side: together they make the tree write that came before
            // the flag visible here.
            while (! properties.reprepareFlag.exchange (false, std::memory_order_acq_rel))
                std::this_thread::yield();

            seen = properties.getOversamplingFactor();
        });

        properties.setOversamplingFactor (2);
        // Returns only if the setter raised the flag, as the reader spins until then. The join
        // also orders the reader's write to the plain int before the check below.
        reader.join();
        EXPECT_EQ (seen, 2);
    }
}

TEST (SessionInfo, ParameterLocksStayAsFalseAfterUnlocking)
{
    QRVSessionInfo info (nullptr);
    const auto& depth = ProductParameterIds[0];
    // A parameter's key is PARAM_LOCK_ followed by its ID, so this line also fixes which parameter
    // is entry 0 of the array.
    const juce::Identifier key ("PARAM_LOCK_QRVTarvexCompressorNode_Main_Depth");

    EXPECT_EQ (info.tree.getType().toString(), "SessionInfo");
    EXPECT_FALSE (info.isParameterLocked (depth)) << "a missing property is unlocked";

    info.setParameterLocked (depth, true);
    EXPECT_TRUE (info.isParameterLocked (depth));
    EXPECT_TRUE ((bool) info.tree[key]);
    EXPECT_FALSE (info.isParameterLocked (ProductParameterIds[1]));

    info.setParameterLocked (depth, false);
    EXPECT_FALSE (info.isParameterLocked (depth));
    // A missing key and a stored false both read as false through the cast, so the presence of the
    // key has to be checked on its own.
    ASSERT_TRUE (info.tree.hasProperty (key));
    EXPECT_FALSE ((bool) info.tree[key]);
}

TEST (SessionInfo, NodePropertyLocksLeaveNoPropertyAfterUnlocking)
{
    QRVSessionInfo info (nullptr);
    const juce::Identifier bypass ("Bypass");

    info.setNodePropertyLocked (3, bypass, true);
    // Looks the child up without creating it. The handle refers to the same node as the session's
    // tree, so it shows the unlocking below without a second lookup.
    auto locks = info.tree.getChildWithName ("LOCKED_PROPS_3");
    ASSERT_TRUE (locks.isValid());
    EXPECT_TRUE (info.isNodePropertyLocked (3, bypass));
    EXPECT_TRUE ((bool) locks[bypass]);

    info.setNodePropertyLocked (3, bypass, false);
    EXPECT_FALSE (info.isNodePropertyLocked (3, bypass));
    EXPECT_EQ (locks.getNumProperties(), 0);
    EXPECT_EQ (info.tree.getNumChildren(), 1) << "the node's child stays, empty";

    // A lookup of another node appends its empty child at the end, once.
    info.getNodeLocks (5);
    info.getNodeLocks (5);
    ASSERT_EQ (info.tree.getNumChildren(), 2);
    EXPECT_EQ (info.tree.getChild (1).getType().toString(), "LOCKED_PROPS_5");
}

TEST (SessionInfo, RestoredContentReplacesEverythingAndTakesTheTreesListenersAlong)
{
    QRVSessionInfo info (nullptr);
    info.setParameterLocked (ProductParameterIds[2], true);
    info.setNodePropertyLocked (3, "Old", true);

    struct RedirectCounter : juce::ValueTree::Listener
    {
        // Assigning another tree to a ValueTree keeps the listeners registered on that handle and
        // calls this on them, so one replacement gives one call.
        void valueTreeRedirected (juce::ValueTree&) override { ++redirects; }
        int redirects = 0;
    } listener;
    info.tree.addListener (&listener);

    juce::ValueTree saved ("SessionInfo");
    saved.setProperty ("PARAM_LOCK_QRVTarvexCompressorNode_Main_Tone", true, nullptr);
    juce::ValueTree nodeLocks ("LOCKED_PROPS_3");
    nodeLocks.setProperty ("New", true, nullptr);
    saved.appendChild (nodeLocks, nullptr);

    info.replaceContent (saved);

    EXPECT_EQ (listener.redirects, 1) << "a listener of the tree hears that it has new content";
    EXPECT_EQ (info.tree.getType().toString(), "SessionInfo");
    EXPECT_TRUE (info.isParameterLocked (ProductParameterIds[1]));
    EXPECT_FALSE (info.isParameterLocked (ProductParameterIds[2]));
    EXPECT_TRUE (info.isNodePropertyLocked (3, "New"));
    EXPECT_FALSE (info.isNodePropertyLocked (3, "Old"));
    // Still 1 because the saved child takes the place of the old one for node 3; merging would
    // keep Old, and appending would give 2.
    EXPECT_EQ (info.tree.getNumChildren(), 1);
    info.tree.removeListener (&listener);
}

TEST (SessionInfo, RestoringARepeatedOrForeignElementLeavesNoLocks)
{
    // JUCE's parser keeps a repeated attribute; such an element is not well-formed XML.
    const char* const damaged[] {
        "<SessionInfo PARAM_LOCK_A=\"1\" PARAM_LOCK_A=\"0\"/>",
        "<SessionInfo><LOCKED_PROPS_3 X=\"1\" X=\"1\"/></SessionInfo>",
        "<Other PARAM_LOCK_A=\"1\"/>",
    };

    for (const auto* text : damaged)
    {
        QRVSessionInfo info (nullptr);
        // A lock set beforehand shows that a refused element also clears what was there, rather
        // than leaving the old content in place.
        info.setParameterLocked ("B", true);
        info.replaceContent (juce::ValueTree::fromXml (text));

        EXPECT_EQ (info.tree.getType().toString(), "SessionInfo") << text;
        EXPECT_EQ (info.tree.getNumProperties(), 0) << text;
        EXPECT_EQ (info.tree.getNumChildren(), 0) << text;
    }
}

TEST (SessionInfo, ASavedTreeSomeoneStillHoldsIsCopiedNotShared)
{
    // A tree passed with std::move becomes the session's content as it is; one that a caller or
    // a parent still holds must not: a later change there would change the session's locks.
    juce::ValueTree state ("State");
    state.appendChild (juce::ValueTree ("SessionInfo").setProperty ("PARAM_LOCK_A", true, nullptr), nullptr);
    juce::ValueTree held ("SessionInfo");
    held.setProperty ("PARAM_LOCK_A", true, nullptr);

    struct Case
    {
        const char* name;
        juce::ValueTree holder, saved;
    };

    // In each case holder and saved are two handles to one node, so the node is still referenced
    // elsewhere while it is being restored.
    for (auto& [name, holder, saved] : { Case { "a handle held by the caller", held, held },
                                         Case { "a child of a larger state", state.getChild (0), state.getChild (0) } })
    {
        QRVSessionInfo info (nullptr);
        info.replaceContent (saved);

        EXPECT_FALSE (info.tree.getParent().isValid()) << name;
        EXPECT_EQ (state.getNumChildren(), 1) << name << ": the state keeps its child";

        // Elements of a braced list are const, so a second handle is needed for writing. Copying a
        // ValueTree copies the handle and not the node, so the writes below reach the node that
        // was passed in.
        auto writable = holder;
        writable.setProperty ("PARAM_LOCK_A", false, nullptr);
        writable.setProperty ("PARAM_LOCK_B", true, nullptr);

        // With a shared node this would read false, since the lock was just cleared through the
        // other handle.
        EXPECT_TRUE (info.isParameterLocked ("A")) << name;
        EXPECT_FALSE (info.tree.hasProperty ("PARAM_LOCK_B")) << name;
    }

    juce::ValueTree moved ("SessionInfo");
    moved.setProperty ("PARAM_LOCK_C", true, nullptr);
    QRVSessionInfo info (nullptr);
    // Gives up the only handle to this node, so no one outside can change it afterwards.
    info.replaceContent (std::move (moved));

    EXPECT_TRUE (info.isParameterLocked ("C"));
}
