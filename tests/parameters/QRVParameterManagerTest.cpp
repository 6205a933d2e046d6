/*
 * Checks the parameter manager of a real processor: the parameters the host sees, saving and
 * restoring their state, parameter locks, and the same state seen per graph node. The fixture
 * listens to each parameter as a host would, so a test can restore a section made by makeSection()
 * and compare both the values and what the host was told. Each test gets its own processor and so
 * starts from the defaults 0.5, 0.5 and 1. The last test checks that destroying a processor also
 * drops the notifications still waiting for the message thread.
 */
#include <gtest/gtest.h>

#include "constants/MappedValueIds.h"
#include "constants/ProductParameterIds.h"
#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "graph/QRVProcessorNodeBase.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/session/QRVSessionInfo.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <thread>
#include <vector>

namespace
{
    // The saved ids themselves: ProductParameterIds is built at load in another source file, so it
    // cannot be read while this file's own objects are initialised (the tests below check the list).
    const juce::String depthId { "QRVTarvexCompressorNode_Main_Depth" }, toneId { "QRVTarvexCompressorNode_Main_Tone" },
        mixId { "QRVTarvexCompressorNode_Main_Mix" };

    /** Counts what the host hears of each parameter (JUCE's parameter listeners are the host's). */
    struct HostEar : public juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int index, float value) override { heard.push_back ({ index, value }); }
        void parameterGestureChanged (int, bool) override {}

        // One value change as the host hears it. Keeping them in a list lets a test check order
        // and repeats as well as values.
        struct Heard
        {
            int index;
            float value;
            // Floats compare exactly, which works because the values expected in the tests, such
            // as 0.75, 0.25 and 0.5, have an exact binary form.
            bool operator== (const Heard& other) const { return index == other.index && value == other.value; }
        };

        std::vector<Heard> heard;
    };

    // Builds a saved section as getState() would lay it out, but with the children and values a
    // test chooses. A void value leaves mapped_value out, which is how a damaged child is made.
    juce::ValueTree makeSection (std::initializer_list<std::pair<juce::String, juce::var>> children)
    {
        juce::ValueTree section ("Parameters");

        for (const auto& [type, mapped] : children)
        {
            juce::ValueTree child (type);

            if (! mapped.isVoid())
                child.setProperty (MappedValueIds::mappedValue, mapped, nullptr);

            section.appendChild (child, nullptr);
        }

        return section;
    }

    class ParameterManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            processor = std::make_unique<TarvexAudioProcessor>();
            manager = processor->getParameterManager();

            for (auto* p : processor->getParameters())
                p->addListener (&host);
        }

        // The listener is declared after the processor and would be destroyed first, so it is
        // taken off here while both still exist.
        void TearDown() override
        {
            for (auto* p : processor->getParameters())
                p->removeListener (&host);
        }

        // The id must be one of the three parameters: getParameterWithId() answers null for
        // others, and that is not checked here.
        float valueOf (const juce::String& id) { return manager->getParameterWithId (id)->getValue(); }

        std::unique_ptr<TarvexAudioProcessor> processor;
        // Obtained from the processor and not owned here, so it must not be used once the
        // processor is gone.
        QRVParameterManagerInterface* manager = nullptr;
        HostEar host;
    };
}

//==================================================================================================
TEST_F (ParameterManagerTest, TheHostSeesDepthToneAndMixInOrderWithTheirTexts)
{
    const auto& hostParameters = processor->getParameters();
    // An assertion, since the loop below indexes three parameters and three rows.
    ASSERT_EQ (hostParameters.size(), 3);

    struct Row
    {
        const char* name;
        const char* defaultText;
        const char* textAtQuarter;
    };
    // Depth and Tone have their zero in the middle: 0.5 reads "0%" and 0.25 reads "-50%". Mix
    // starts at zero, so 0.25 reads "25%" and its default of 1 reads "100%".
    const Row rows[] { { "Depth", "0%", "-50%" }, { "Tone", "0%", "-50%" }, { "Mix", "100%", "25%" } };

    for (int i = 0; i < 3; ++i)
    {
        auto* p = dynamic_cast<QRVParameter*> (hostParameters[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterIndex(), i);
        EXPECT_EQ (p->getParameterID(), ProductParameterIds[i]);
        EXPECT_EQ (processor->getParameterID (i), ProductParameterIds[i]);
        EXPECT_EQ (p->getName (64), rows[i].name);
        EXPECT_EQ (p->getCurrentValueAsText(), rows[i].defaultText);
        EXPECT_EQ (p->getText (0.25f, 16), rows[i].textAtQuarter);
        // The way back from the text: "-50%" must give 0.25 for Depth, and "25%" the same 0.25 for
        // Mix.
        EXPECT_FLOAT_EQ (p->getValueForText (p->getText (0.25f, 16)), 0.25f);

        EXPECT_EQ (manager->getParameter (i), p);
        EXPECT_EQ (manager->getParameterWithId (ProductParameterIds[i]), p);
        // Both sides must be pointers to the interface: within one object its address can differ
        // from that of the processor itself.
        EXPECT_EQ (p->getProcessorInterface(), dynamic_cast<QRVProcessorInterface*> (processor.get()));
    }

    EXPECT_EQ (manager->getParameterWithId ("QRVTarvexCompressorNode_Main_Drive"), nullptr);
    EXPECT_EQ (manager->getParameterWithId ({}), nullptr);
}

TEST_F (ParameterManagerTest, StateOfANewInstance)
{
    const auto state = manager->getState();

    EXPECT_EQ (state.getType().toString(), "Parameters");
    EXPECT_EQ (state.getNumProperties(), 0);
    ASSERT_EQ (state.getNumChildren(), 3);

    const float defaults[] { 0.5f, 0.5f, 1.0f };

    for (int i = 0; i < 3; ++i)
    {
        const auto child = state.getChild (i);
        EXPECT_EQ (child.getType().toString(), ProductParameterIds[i]);
        ASSERT_EQ (child.getNumProperties(), 2);
        // The order of the properties is part of the check, with the unmapped value first.
        EXPECT_EQ (child.getPropertyName (0), MappedValueIds::unmappedValue);
        EXPECT_EQ (child.getPropertyName (1), MappedValueIds::mappedValue);
        EXPECT_TRUE (child[MappedValueIds::mappedValue].isDouble());
        // An exact comparison is fine here, as 0.5 and 1 are the same in float and double. Both
        // properties hold the same number because these parameters map 0 to 1 onto itself.
        EXPECT_EQ ((double) child[MappedValueIds::unmappedValue], defaults[i]);
        EXPECT_EQ ((double) child[MappedValueIds::mappedValue], defaults[i]);
        EXPECT_EQ (child.getNumChildren(), 0);
    }
}

TEST_F (ParameterManagerTest, StateTravelsToAnotherInstance)
{
    manager->getParameter (0)->setValue (0.125f);
    manager->getParameter (2)->setValue (0.3f);
    // Goes through XML text on purpose: there the numbers become strings, so the restore has to
    // read text, and 0.3f must survive that without any loss for the exact comparison below.
    const auto xml = manager->getState().toXmlString();

    TarvexAudioProcessor other;
    other.getParameterManager()->restoreState (juce::ValueTree::fromXml (xml), true);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (other.getParameterManager()->getParameter (i)->getValue(), manager->getParameter (i)->getValue());
}

//==================================================================================================
TEST_F (ParameterManagerTest, LockedParametersKeepTheirValuesUnlessForced)
{
    auto* session = processor->getSessionInfo();

    struct Row
    {
        const char* lockValue;
        bool force;
        bool mixApplied;
    };
    const Row rows[] {
        { nullptr, false, true }, // never locked
        { "1", false, false },    // locked
        { "0", false, true },     // unlocked again: the property stays, false
        { "1", true, true },      // a host restore overrides the lock
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.lockValue == nullptr ? "missing" : row.lockValue)
                      + (row.force ? " forced" : ""));

        // The rows share one processor, so a lock left by the row before must go first. The first
        // row then has no lock property at all.
        session->tree.removeAllProperties (nullptr);
        // The lock is kept under a prefix followed by the full parameter ID, and stored as a bool.
        if (row.lockValue != nullptr)
            session->tree.setProperty ("PARAM_LOCK_" + mixId,
                                       juce::var (juce::String (row.lockValue).getIntValue() != 0),
                                       nullptr);

        // Puts back values that differ from the section's 0.2 and 0.7; otherwise a row could pass
        // on what the row before had left.
        manager->getParameter (2)->setValue (1.0f);
        manager->getParameter (0)->setValue (0.5f);

        // The lockable Mix comes first, so a skipped child must not end the restore before Depth
        // is reached.
        manager->restoreState (makeSection ({ { mixId, 0.2 }, { depthId, 0.7 } }), row.force);

        EXPECT_FLOAT_EQ (valueOf (mixId), row.mixApplied ? 0.2f : 1.0f);
        EXPECT_FLOAT_EQ (valueOf (depthId), 0.7f) << "an unlocked parameter is always applied";
    }
}

TEST_F (ParameterManagerTest, TheHostIsToldOfChangedValuesOnlyWhenNotForced)
{
    // Depth already has its default of 0.5, while Tone moves from 0.5 and Mix from 1.
    manager->restoreState (makeSection ({ { depthId, 0.5 }, { toneId, 0.75 }, { mixId, 0.25 } }), false);

    // Depth kept its value: set silently. Tone and Mix changed: each told once.
    EXPECT_EQ (host.heard, (std::vector<HostEar::Heard> { { 1, 0.75f }, { 2, 0.25f } }));
    EXPECT_FLOAT_EQ (valueOf (toneId), 0.75f);

    // The same state again tells the host nothing.
    host.heard.clear();
    manager->restoreState (makeSection ({ { depthId, 0.5 }, { toneId, 0.75 }, { mixId, 0.25 } }), false);
    EXPECT_TRUE (host.heard.empty());

    // A forced restore never tells the host, even of changes.
    manager->restoreState (makeSection ({ { depthId, 0.1 }, { toneId, 0.2 }, { mixId, 0.3 } }), true);
    EXPECT_TRUE (host.heard.empty());
    // The host heard nothing, but the values must have been applied all the same.
    EXPECT_FLOAT_EQ (valueOf (mixId), 0.3f);

    // A locked parameter that is skipped is not told either.
    processor->getSessionInfo()->setParameterLocked (mixId, true);
    // Mix stands at 0.3, so 0.9 would be a change worth telling if the lock did not hold it back.
    manager->restoreState (makeSection ({ { mixId, 0.9 } }), false);
    EXPECT_TRUE (host.heard.empty());
}

TEST_F (ParameterManagerTest, SavedSectionsThatAreOddOrDamagedApplyWhatTheyCan)
{
    // 0.4 is neither a default nor a result expected from the first restore, so a parameter that
    // was left alone can be told from one that was set.
    manager->getParameter (0)->setValue (0.4f);
    manager->getParameter (1)->setValue (0.4f);
    manager->getParameter (2)->setValue (0.4f);

    // Another order, an unknown ID, an out-of-range value, and unmapped_value is never read.
    auto section = makeSection ({ { mixId, 5.0 }, { "QRVTarvexCompressorNode_Main_Drive", 0.1 }, { depthId, -3.0 } });
    // Contradicts the mapped value of 5: Mix would end at 0 if this property were read, and ends
    // at 1 because 5 is limited to the top of the range.
    section.getChildWithName (mixId).setProperty (MappedValueIds::unmappedValue, 0.0, nullptr);
    manager->restoreState (section, false);

    EXPECT_EQ (valueOf (mixId), 1.0f);
    // Depth comes after the unknown ID in the section, so this also shows that an unknown child is
    // skipped without ending the restore.
    EXPECT_EQ (valueOf (depthId), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (toneId), 0.4f);

    // A child without mapped_value sets the start of the range; text that is no number keeps the value.
    manager->restoreState (makeSection ({ { toneId, {} }, { mixId, "nan" }, { depthId, "0.75" } }), false);
    EXPECT_EQ (valueOf (toneId), 0.0f);
    // Still the 1 from the restore before, since "nan" is not taken as a number; "0.75" below is
    // text too, but can be read as one.
    EXPECT_EQ (valueOf (mixId), 1.0f);
    EXPECT_FLOAT_EQ (valueOf (depthId), 0.75f);

    // Missing and empty sections change nothing.
    manager->restoreState ({}, false);
    manager->restoreState (juce::ValueTree ("Parameters"), true);
    EXPECT_FLOAT_EQ (valueOf (depthId), 0.75f);
}

//==================================================================================================
TEST_F (ParameterManagerTest, NodeLevelSectionsUseTheNamesInsideTheNode)
{
    // Node 3 is the one that holds the three parameters. Its section uses "Mix" where the
    // processor's section has the full parameter ID.
    const auto state = manager->getNodeParametersState (3);
    ASSERT_EQ (state.getNumChildren(), 3);
    EXPECT_EQ (state.getType().toString(), "Parameters");
    EXPECT_EQ (state.getChild (0).getType().toString(), "Depth");
    EXPECT_EQ (state.getChild (1).getType().toString(), "Tone");
    EXPECT_EQ (state.getChild (2).getType().toString(), "Mix");
    EXPECT_EQ ((double) state.getChild (2)[MappedValueIds::mappedValue], 1.0);

    // Locked parameters are always kept here, and the host hears of changes.
    processor->getSessionInfo()->setParameterLocked (toneId, true);
    // The last child has a full ID, which is not a name inside the node, so it must be ignored;
    // otherwise Mix would end at 0.9 and not at 0.5.
    manager->restoreNodeParametersState (makeSection ({ { "Mix", 0.5 }, { "Tone", 0.1 }, { mixId, 0.9 } }), 3);

    EXPECT_FLOAT_EQ (valueOf (mixId), 0.5f);
    // The default, kept because of the lock, although the section asks for 0.1.
    EXPECT_FLOAT_EQ (valueOf (toneId), 0.5f);
    EXPECT_EQ (host.heard, (std::vector<HostEar::Heard> { { 2, 0.5f } }));
}

TEST_F (ParameterManagerTest, NodeStateIsTheLiveTreeOfTheGraphNode)
{
    auto* node = processor->getAudioGraphManager()->getProcessorNode (3);
    ASSERT_NE (node, nullptr);

    // A reference to the node's own tree: what is written through it is in the node's state.
    auto& state = manager->getNodeState (3);
    EXPECT_TRUE (state.isValid());
    state.setProperty ("SubPresetName", "Through the manager", nullptr);
    EXPECT_EQ (node->stateTree.getProperty ("SubPresetName").toString(), "Through the manager");

    // An ID that names no processing node has no tree.
    EXPECT_FALSE (manager->getNodeState (1).isValid());
    EXPECT_FALSE (manager->getNodeState (42).isValid());
    // An unknown node gives a section without children, so a caller can loop over the result
    // without a special case.
    EXPECT_EQ (manager->getNodeParametersState (42).getNumChildren(), 0);
}

TEST_F (ParameterManagerTest, ModulatedValueIsTheValueWhileNoModulationApplies)
{
    // 0.3 is not the default of Tone, so the answer must follow the value that was set; Mix below
    // is read at its untouched default.
    manager->getParameter (1)->setValue (0.3f);
    EXPECT_FLOAT_EQ (manager->getModulatedValue (1), 0.3f);
    EXPECT_FLOAT_EQ (manager->getModulatedValue (2), 1.0f);
}

//==================================================================================================
TEST (ParameterNotificationsAtShutdown, DestroyingTheProcessorDropsQueuedNotifications)
{
    // Declared outside the loop, so it outlives both processors and their parameters, and the
    // count adds up over both rounds.
    struct Counter : QRVParameter::Listener
    {
        void valueChanged (const juce::String&) override { ++calls; }
        int calls = 0;
    } counter;

    // The processor is destroyed once on the message thread, which would deliver the
    // notifications, and once on another thread.
    for (bool destroyOnOtherThread : { false, true })
    {
        auto processor = std::make_unique<TarvexAudioProcessor>();
        auto* manager = processor->getParameterManager();

        for (int i = 0; i < 3; ++i)
            manager->getParameter (i)->addListener (&counter);

        // Automation from a host thread leaves notifications queued for the message thread.
        std::thread ([&] {
            for (int i = 0; i < 3; ++i)
                manager->getParameter (i)->setValue (0.1f);
        }).join();

        // Nothing has pumped messages since the values were set, so the notifications are still
        // waiting when the processor goes.
        if (destroyOnOtherThread)
            std::thread ([&] { processor.reset(); }).join();
        else
            processor.reset();

        // Waits for several poll intervals, so that a notification that outlived its processor
        // would have time to arrive and be counted.
        TestEnvironment::pumpMessagesFor (5 * QRVAsyncNotifier::pollIntervalMs);
        EXPECT_EQ (counter.calls, 0);
    }
}
