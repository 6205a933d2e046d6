/*
 * Tests the two control base classes, one bound to a parameter and one to a property of a value
 * tree. Recording subclasses turn each hook call into a line of text, and the tests compare that
 * log after a change made on the message thread, on another thread, or just before the control is
 * destroyed. Parameter changes are followed by running the message loop before the log is read,
 * while tree changes made on the message thread are expected in the log at once. The last tests
 * cover a restored session and property locks.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>
#include <thread>

#include "constants/ProductParameterIds.h"
#include "gui/controls/QRVParameterControlBase.h"
#include "gui/controls/QRVValueTreeControlBase.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/session/QRVSessionInfo.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ProductParameterIndices.h"
#include "tests/support/TestEnvironment.h"

namespace
{
    using ProductParameterIndices::depthIndex;
    using ProductParameterIndices::mixIndex;
    using ProductParameterIndices::toneIndex;
    // Tree ids other than the session and global ones are looked up as nodes of the parameter
    // manager; this one is expected to exist in a new processor.
    constexpr int compressorNodeId = 3;

    /** Writes every hook call into a log as one line. */
    struct RecordingParameterControl : QRVParameterControlBase
    {
        using QRVParameterControlBase::QRVParameterControlBase;

        // Three decimals keep the lines comparable as text, without rounding noise from the float
        // values.
        void updateValue (float normalised, float plain) override
        {
            log.add ("value " + juce::String (normalised, 3) + " " + juce::String (plain, 3));
        }

        void updateBinding() override { log.add ("binding"); }
        void updateMapping() override { log.add ("mapping"); }
        void updateModulation() override { log.add ("modulation"); }
        void updateLockState() override { log.add ("lock"); }

        // Empties the log as it hands it over, so each check sees just what happened since the
        // previous one.
        juce::StringArray takeLog()
        {
            auto taken = log;
            log.clear();
            return taken;
        }

        juce::StringArray log;
    };

    // Controls are local to the test bodies, so they are destroyed before the processor they point
    // to.
    class ControlBasesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            LogFileLines::resetProductFolder();
            processor = createTarvexProcessor();
        }

        // Dereferences the lookup without a check, so the index must be one the manager knows.
        QRVParameter& parameter (int index) { return *processor->getParameterManager()->getParameter (index); }

        /** Lets the parameters deliver what they raised on other threads. */
        void settle() { TestEnvironment::pumpMessagesFor (30); }

        std::unique_ptr<TarvexAudioProcessor> processor;
    };
}

TEST_F (ControlBasesTest, BindingUpdatesOnceEvenWhenNothingChangedAndThenFollowsOnlyItsOwnParameter)
{
    // The value is set and delivered before the control is bound, so nothing is left pending that
    // could add a second value line after the binding.
    RecordingParameterControl control (processor.get());
    parameter (mixIndex).setValue (0.25f);
    settle();

    // No message loop runs between this call and the check: binding reports itself and the current
    // value synchronously, in that order.
    control.bindToParameter (mixIndex);
    EXPECT_EQ (
        control.takeLog(),
        (juce::StringArray { "binding", "value 0.250 " + juce::String (parameter (mixIndex).getMappedValue(), 3) }));
    EXPECT_EQ (control.getBoundParameterId(), ProductParameterIds[mixIndex]);
    EXPECT_EQ (control.getBoundParameter(), &parameter (mixIndex));

    // The plain value is the parameter's own mapped value once the step has run.
    const auto mixValue = [&] { return "value 0.500 " + juce::String (parameter (mixIndex).getMappedValue(), 3); };

    struct Step
    {
        const char* what;
        std::function<void()> act;
        juce::StringArray expected;
    };
    // Each change to the bound parameter is paired with the same kind of change to another one,
    // which must leave the log empty. The text "own value" only marks where a value line belongs;
    // the real line is built after the step has run, since the mapped value is not known earlier.
    const Step steps[] {
        { "own value", [&] { parameter (mixIndex).setValue (0.5f); }, { "own value" } },
        { "other value", [&] { parameter (depthIndex).setValue (0.5f); }, {} },
        { "own lock", [&] { parameter (mixIndex).sendLockStateChangedMessage(); }, { "lock" } },
        { "other lock", [&] { parameter (toneIndex).sendLockStateChangedMessage(); }, {} },
        { "own modulator", [&] { parameter (mixIndex).sendModulatorConnectionChangedMessage (3); }, { "modulation" } },
        { "other modulator", [&] { parameter (depthIndex).sendModulatorConnectionChangedMessage (3); }, {} },
        { "own mapping", [&] { control.mappingChanged (ProductParameterIds[mixIndex]); }, { "mapping" } },
        { "other mapping", [&] { control.mappingChanged (ProductParameterIds[toneIndex]); }, {} },
        { "an empty id", [&] { control.valueChanged ({}); }, {} },
    };

    for (const auto& step : steps)
    {
        // The step runs first, then the message loop, and the expected line is formed last from
        // the parameter's new state.
        step.act();
        settle();
        auto expected = step.expected;
        if (const auto i = expected.indexOf ("own value"); i >= 0)
            expected.set (i, mixValue());
        EXPECT_EQ (control.takeLog(), expected) << step.what;
    }
}

TEST_F (ControlBasesTest, AnUnboundControlNeverReactsAndARebindLeavesTheOldParameter)
{
    RecordingParameterControl control (processor.get());
    EXPECT_EQ (control.getParameterIndex(), -1);
    EXPECT_FALSE (control.isBoundToParameter());
    EXPECT_TRUE (control.getBoundParameterId().isEmpty());

    // The hooks are called directly with every product id, so an unbound control is shown to match
    // none of them, not even by way of its own empty id.
    for (const auto& id : ProductParameterIds)
    {
        control.valueChanged (id);
        control.lockStateChanged (id);
    }

    EXPECT_TRUE (control.takeLog().isEmpty());

    // Binding to the second parameter has to end the first binding. The lines logged by both
    // bindings are thrown away before the values change.
    control.bindToParameter (depthIndex);
    control.bindToParameter (toneIndex);
    control.takeLog();

    parameter (depthIndex).setValue (0.125f);
    parameter (toneIndex).setValue (0.75f);
    settle();

    const auto log = control.takeLog();
    // Both parameters were written, so exactly one line, the one for 0.750, proves that the old
    // parameter is no longer followed.
    ASSERT_EQ (log.size(), 1) << log.joinIntoString (" | ");
    EXPECT_TRUE (log[0].startsWith ("value 0.750"));
}

// Notifications raised on another thread reach the control on the message thread with the values
// the parameter holds when they arrive; a control destroyed in between is no longer called.
TEST_F (ControlBasesTest, ChangesFromOtherThreadsArriveWithThePresentValueAndStopAtDestruction)
{
    auto control = std::make_unique<RecordingParameterControl> (processor.get());
    control->bindToParameter (mixIndex);
    control->takeLog();

    // Joining at once makes the order certain: both writes are finished before the log is looked
    // at, and the message loop has not run yet.
    std::thread ([&] {
        parameter (mixIndex).setValue (0.1f);
        parameter (mixIndex).setValue (0.9f);
    }).join();
    EXPECT_TRUE (control->log.isEmpty()) << "nothing is delivered on the writing thread";

    // Waits for the delivery rather than a fixed time: on a loaded machine the poll that delivers
    // cross-thread notifications may run later than one settle().
    TestEnvironment::pumpMessagesUntil ([&] { return ! control->log.isEmpty(); });
    ASSERT_FALSE (control->log.isEmpty());
    // Only the last line is checked, because the number of deliveries for two quick writes is left
    // open. Whatever their number, the control must end up showing 0.9 and not 0.1.
    EXPECT_TRUE (control->log.strings.getLast().startsWith ("value 0.900"));

    // The control is destroyed while this change is still undelivered. There is nothing to compare
    // afterwards; a delivery to the dead control would show up as a crash or a sanitizer report.
    std::thread ([&] { parameter (mixIndex).setValue (0.3f); }).join();
    control.reset();
    settle();
}

//==================================================================================================
namespace
{
    /** Records each delivered property and whether it came on the message thread. */
    struct RecordingTreeControl : QRVValueTreeControlBase
    {
        RecordingTreeControl (QRVProcessorInterface* p, juce::StringArray& sharedLog)
            : QRVValueTreeControlBase (p), log (sharedLog)
        {
        }

        // A delivery on the wrong thread gets a suffix, so the plain log comparisons in the tests
        // fail on it without a separate check.
        void propertyChanged (const juce::Identifier& property) override
        {
            const auto onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            log.add (property.toString() + (onMessageThread ? "" : " (off the message thread)"));
        }

        // A reference to a log owned by the test, which can therefore still be read after the
        // control is destroyed. The log must be declared before the control.
        juce::StringArray& log;
    };

    struct TreeCase
    {
        const char* name;
        int treeId;
    };

    class TreeControlBindingTest : public ::testing::TestWithParam<TreeCase>
    {
    protected:
        void SetUp() override
        {
            LogFileLines::resetProductFolder();
            processor = createTarvexProcessor();
        }

        // Finds the tree without going through the control, so the test can check the control's
        // choice against it. A ValueTree is a handle to shared data: writing through the returned
        // copy changes the processor's own tree.
        juce::ValueTree expectedTree (int treeId)
        {
            if (treeId == QRVValueTreeControlBase::sessionInfoTreeId)
                return processor->getSessionInfo()->tree;

            if (treeId == QRVValueTreeControlBase::globalInfoTreeId)
                return processor->getGlobalInfo()->getTree();

            return processor->getParameterManager()->getNodeState (treeId);
        }

        std::unique_ptr<TarvexAudioProcessor> processor;
    };
}

TEST_P (TreeControlBindingTest, ReadsWritesAndHearsTheBoundPropertyOfItsTree)
{
    const auto treeId = GetParam().treeId;
    auto tree = expectedTree (treeId);
    ASSERT_TRUE (tree.isValid());

    juce::StringArray log;
    RecordingTreeControl control (processor.get(), log);
    const juce::Identifier property ("TEST_PROPERTY"), other ("OTHER_PROPERTY");

    // The property does not exist yet, and binding still notifies once, so a control can show its
    // empty state. Reading it gives a void value.
    control.bindToProperty (treeId, property);
    EXPECT_EQ (log, juce::StringArray { "TEST_PROPERTY" }) << "shows the stored value at once";
    EXPECT_EQ (control.getTreeId(), treeId);
    EXPECT_TRUE (control.getPropertyValue().isVoid());

    log.clear();
    control.setPropertyValue ("a text");
    EXPECT_EQ (tree.getProperty (property), juce::var ("a text"));
    EXPECT_EQ (control.getPropertyValue(), juce::var ("a text"));
    EXPECT_EQ (log, juce::StringArray { "TEST_PROPERTY" }) << "hears its own write";

    log.clear();
    // ValueTree sends no message when the new value equals the old one. The write to the other
    // property does send one, which the control has to filter out by name.
    control.setPropertyValue ("a text");
    tree.setProperty (other, 5, nullptr);
    EXPECT_TRUE (log.isEmpty()) << "an equal value and other properties notify nobody";

    // Written past the control, straight into the tree, as another part of the program would do
    // it.
    tree.setProperty (property, 12, nullptr);
    EXPECT_EQ (log, juce::StringArray { "TEST_PROPERTY" });

    // After clearing, the tree id reads 0 and a further change to the same property, from 12 to
    // 13, goes unheard.
    control.clearPropertyBinding();
    log.clear();
    tree.setProperty (property, 13, nullptr);
    EXPECT_TRUE (log.isEmpty());
    EXPECT_EQ (control.getTreeId(), 0);
}

// One case for each way expectedTree() finds its tree: session, global settings and a node of the
// parameter manager.
INSTANTIATE_TEST_SUITE_P (Trees,
                          TreeControlBindingTest,
                          ::testing::Values (TreeCase { "SessionInfo", QRVValueTreeControlBase::sessionInfoTreeId },
                                             TreeCase { "GlobalSettings", QRVValueTreeControlBase::globalInfoTreeId },
                                             TreeCase { "CompressorNode", compressorNodeId }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (ControlBasesTest, ATreeIdThatNamesNoNodeReadsVoidAndWritesNothing)
{
    juce::StringArray log;
    RecordingTreeControl control (processor.get(), log);
    // Binding to an unknown id is allowed; the control then has an invalid tree behind it, on
    // which a read gives void and a write has no effect.
    control.bindToProperty (77, "TEST_PROPERTY");

    EXPECT_TRUE (control.getPropertyValue().isVoid());
    control.setPropertyValue (1);
    EXPECT_TRUE (control.getPropertyValue().isVoid());
    // Asks the manager again after the write, to show that neither the binding nor the write
    // created a node 77.
    EXPECT_FALSE (processor->getParameterManager()->getNodeState (77).isValid());
    EXPECT_EQ (processor->getParameterManager()->getNodeState (77).getNumProperties(), 0);
}

// A change on another thread is delivered on the message thread, and dropped when the control is
// destroyed before the delivery runs (the sanitized build checks that no freed memory is touched).
TEST_F (ControlBasesTest, TreeChangesFromOtherThreadsArriveOnTheMessageThreadOrNotAtAll)
{
    juce::StringArray log;
    auto tree = processor->getSessionInfo()->tree;
    auto control = std::make_unique<RecordingTreeControl> (processor.get(), log);
    control->bindToProperty (QRVValueTreeControlBase::sessionInfoTreeId, "TEST_PROPERTY");
    // Drops the line from the binding itself, so a single entry later can only come from the
    // thread's write.
    log.clear();

    std::thread ([&] { tree.setProperty ("TEST_PROPERTY", 1, nullptr); }).join();
    EXPECT_TRUE (log.isEmpty());
    // Waits until the entry appears instead of for a fixed time. The entry carries no suffix,
    // which shows that it was delivered on the message thread.
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return ! log.isEmpty(); }));
    EXPECT_EQ (log, juce::StringArray { "TEST_PROPERTY" });

    log.clear();
    std::thread ([&] { tree.setProperty ("TEST_PROPERTY", 2, nullptr); }).join();
    // Destroyed on the message thread before the loop runs again, so the change to 2 is still
    // waiting at this point.
    control.reset();
    TestEnvironment::pumpMessagesFor (50);
    EXPECT_TRUE (log.isEmpty());
}

// A host state restore gives the session tree new content; a control bound to one of its
// properties shows the restored value and goes on hearing the tree afterwards.
TEST_F (ControlBasesTest, SessionBoundControlFollowsARestoredSession)
{
    juce::StringArray log;
    RecordingTreeControl control (processor.get(), log);
    control.bindToProperty (QRVValueTreeControlBase::sessionInfoTreeId, "TEST_PROPERTY");
    log.clear();

    juce::ValueTree saved ("SessionInfo");
    saved.setProperty ("TEST_PROPERTY", 7, nullptr);
    // The property goes from absent to 7, which must reach the control as one notification without
    // binding it again.
    processor->getSessionInfo()->replaceContent (saved);

    EXPECT_EQ (log, juce::StringArray { "TEST_PROPERTY" });
    EXPECT_EQ (control.getPropertyValue(), juce::var (7));

    log.clear();
    // Fetches the tree from the session again after the restore, so the check covers the tree the
    // processor now uses.
    processor->getSessionInfo()->tree.setProperty ("TEST_PROPERTY", 8, nullptr);
    EXPECT_EQ (log, juce::StringArray { "TEST_PROPERTY" });

    control.clearPropertyBinding();
    log.clear();
    processor->getSessionInfo()->tree.setProperty ("TEST_PROPERTY", 9, nullptr);
    EXPECT_TRUE (log.isEmpty());
}

// Looking a lock up (as painting does) never changes the session tree, which travels with the host
// state; only an explicit lock or unlock creates the node's lock child.
TEST_F (ControlBasesTest, LockLookupsAreReadOnlyAndExplicitLocksCreateTheChild)
{
    juce::StringArray log;
    RecordingTreeControl control (processor.get(), log);
    control.bindToProperty (compressorNodeId, "TEST_PROPERTY");
    auto& session = *processor->getSessionInfo();
    // The whole tree is compared as XML, so a child or property added by a mere lookup would be
    // noticed wherever it appeared.
    const auto before = session.tree.toXmlString();

    EXPECT_FALSE (control.isPropertyLocked());
    EXPECT_EQ (session.tree.toXmlString(), before);

    // Locking creates the child named after node id 3, and the control sees the lock without being
    // bound again or notified.
    session.setNodePropertyLocked (compressorNodeId, "TEST_PROPERTY", true);
    EXPECT_TRUE (session.tree.getChildWithName ("LOCKED_PROPS_3").isValid());
    EXPECT_TRUE (control.isPropertyLocked());

    // Checks just that the lock is lifted; whether the child stays in the tree afterwards is left
    // open.
    session.setNodePropertyLocked (compressorNodeId, "TEST_PROPERTY", false);
    EXPECT_FALSE (control.isPropertyLocked());

    // The child's name carries the tree id in decimal, a negative one with its sign.
    RecordingTreeControl negative (processor.get(), log);
    // Setting and looking up a lock must form the same name from the id, so -5 has to work in both
    // directions.
    negative.bindToProperty (-5, "TEST_PROPERTY");
    session.setNodePropertyLocked (-5, "TEST_PROPERTY", true);
    EXPECT_TRUE (session.tree.getChildWithName ("LOCKED_PROPS_-5").isValid());
    EXPECT_TRUE (negative.isPropertyLocked());
}
