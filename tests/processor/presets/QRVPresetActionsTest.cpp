/*
 * Takes the saved state of one instance, loads it into another as a value tree, from a file or
 * through the processor's state restore, and reads the outcome back from parameters, locks,
 * options, the preset record, notices and the log. Tests of refused loads take a snapshot first
 * and expect it unchanged. The notice for an unreadable file arrives through the message loop, so
 * those tests pump messages, while the notice for a newer version is there when the call returns.
 * The last tests follow the fades and holds around a load, including one that an exception cuts
 * short.
 */
#include <gtest/gtest.h>

#include "constants/ProductParameterIds.h"
#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "foundation/interfaces/QRVRequestManagerInterface.h"
#include "foundation/logging/QRVLogStream.h"
#include "foundation/logging/QRVLogger.h"
#include "processor/modulation/QRVModulationManager.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "processor/presets/QRVPresetActions.h"
#include "foundation/interfaces/QRVPresetManagerInterface.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "foundation/interfaces/QRVThreadPoolManagerInterface.h"
#include "foundation/session/QRVSessionInfo.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "tests/notices/NoticeChecks.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/RecordingDesktopShell.h"
#include "tests/support/StateTestInstance.h"
#include "tests/support/TestEnvironment.h"
#include "processor/presets/QRVLoadedPresetInfo.h"
#include "tests/support/ProductParameterIndices.h"
#include "tests/support/PassiveProcessingNode.h"
#include "tests/support/ProcessorRig.h"

#include <new>

namespace
{
    using ProductParameterIndices::mix;

    /** The state of another instance: Depth 0.1, Tone 0.2, Mix 0.3, oversampling 1, block size 2,
        and Depth locked in its own session info. */
    juce::ValueTree makeOtherState()
    {
        // The tree is rebuilt from XML, so it stays valid and independent once this instance is
        // destroyed. Tests that set a value beforehand pick one that differs from these, which
        // lets a check tell a loaded value from a kept one.
        StateTestInstance other;
        other.parameter (0).setValueNotifyingHost (0.1f);
        other.parameter (1).setValueNotifyingHost (0.2f);
        other.parameter (2).setValueNotifyingHost (0.3f);
        other.services().getGlobalProperties()->setOversamplingFactor (1);
        other.services().getGlobalProperties()->setInternalBlockSize (2);
        other.services().getSessionInfo()->setParameterLocked (ProductParameterIds[0], true);
        return juce::ValueTree::fromXml (*other.saveAsXml());
    }

    void load (StateTestInstance& instance, juce::ValueTree state, bool fromHost)
    {
        // File, name, uid and pack are plain arguments that end up in the preset record; the sound
        // itself comes from the state. The name "Other" also turns up in a log line that a later
        // test looks for.
        instance.services().getPresetManager()->getPresetActions()->loadPresetFromValueTree (
            state,
            fromHost,
            juce::File ("/presets/User/Other.xml"),
            "Other",
            "uid-1",
            "User");
    }

    class PresetLoad : public ::testing::Test
    {
    protected:
        // GoogleTest builds a new fixture for each test, so locks, notices and recorded messages
        // do not carry over from one test to the next.
        StateTestInstance instance;
    };
}

TEST_F (PresetLoad, AnEditorLoadKeepsALockedParameterAndAHostRestoreOverridesIt)
{
    instance.parameter (mix).setValueNotifyingHost (0.9f);
    auto& session = *instance.services().getSessionInfo();
    // Mix is the one parameter locked on the receiving side. With 0.9 here and 0.3 in the preset,
    // the value after a load shows whether the lock held.
    session.setParameterLocked (ProductParameterIds[mix], true);

    load (instance, makeOtherState(), false);

    // The preset carries a lock on Depth, yet its 0.1 is taken over: only the receiving session's
    // locks can hold a value back.
    EXPECT_NEAR (instance.parameter (0).getValue(), 0.1f, 1.0e-6f);
    EXPECT_NEAR (instance.parameter (1).getValue(), 0.2f, 1.0e-6f);
    EXPECT_NEAR (instance.parameter (mix).getValue(), 0.9f, 1.0e-6f);

    // The preset's own locks (it locks Depth) play no part in an editor load.
    EXPECT_FALSE (session.tree.hasProperty (QRVSessionInfo::getParameterLockKey (ProductParameterIds[0])));
    // The load must not wipe the user's own lock while it ignores the preset's.
    EXPECT_TRUE (session.isParameterLocked (ProductParameterIds[mix]));

    // Same preset and same lock, now with fromHost set: Mix goes from 0.9 to 0.3.
    load (instance, makeOtherState(), true);

    EXPECT_NEAR (instance.parameter (mix).getValue(), 0.3f, 1.0e-6f);
    // The override concerns the value alone; the lock itself outlives the host load.
    EXPECT_TRUE (instance.services().getSessionInfo()->isParameterLocked (ProductParameterIds[mix]));
}

TEST_F (PresetLoad, AHostStateRestoresValuesEvenUnderItsOwnLocks)
{
    // The saved state locks Depth; restoring it brings the lock back and still sets Depth.
    instance.parameter (0).setValueNotifyingHost (0.8f);
    // Goes through the instance's restore of a whole saved blob instead of the preset actions.
    // This path brings the saved session locks back, which the direct load with fromHost set is
    // not asked to show.
    instance.restore (makeBlob (*makeOtherState().createXml()));

    EXPECT_NEAR (instance.parameter (0).getValue(), 0.1f, 1.0e-6f);
    EXPECT_TRUE (instance.services().getSessionInfo()->isParameterLocked (ProductParameterIds[0]));
    EXPECT_FALSE (instance.services().getSessionInfo()->isParameterLocked (ProductParameterIds[mix]));
}

TEST_F (PresetLoad, PostsTheLoadMessagesInOrderWithTheSource)
{
    // Recording has to begin before the loads, or their first messages would be missed.
    instance.recordLoadMessages();

    load (instance, makeOtherState(), false);
    load (instance, makeOtherState(), true);

    // The digit after FINISHED is the fromHost flag: 0 for the editor load, 1 for the host load.
    // Comparing the whole joined list also rules out extra or interleaved messages.
    EXPECT_EQ (instance.loadMessages.joinIntoString (","),
               "STARTED,PRE_FINISH,FINISHED:0,STARTED,PRE_FINISH,FINISHED:1");
}

TEST_F (PresetLoad, AnAcceptedLoadWritesTheRecordAndTheProcessingOptions)
{
    load (instance, makeOtherState(), false);

    const auto& record = *instance.services().getPresetManager()->getLoadedPresetInfo();
    EXPECT_EQ (record.presetFile, juce::File ("/presets/User/Other.xml"));
    EXPECT_EQ (record.name, "Other");
    EXPECT_EQ (record.uid, "uid-1");
    EXPECT_EQ (record.pack, "User");
    // The load receives no version argument; this text is read from the "Meta" child of the state.
    EXPECT_EQ (record.version, "1.0.0");

    auto& properties = *instance.services().getGlobalProperties();
    EXPECT_EQ (properties.getOversamplingFactor(), 1);
    EXPECT_EQ (properties.getInternalBlockSize(), 2);

    auto state = makeOtherState();
    auto section = state.getChildWithName ("App_State").getChildWithName ("Global_Properties");
    // Both numbers differ from what the first load left behind (1 and 2), so the checks below
    // cannot pass on leftover values.
    section.setProperty ("OversamplingFactor", 7, nullptr);
    section.setProperty ("InternalBlockSize", 9, nullptr);
    load (instance, state, false);

    // The 7 is not stored as given. The result 2 is neither the 1 held before nor the 0 that a
    // reset gives, so the value was limited; the block size 9 passes unchanged.
    EXPECT_EQ (properties.getOversamplingFactor(), 2);
    EXPECT_EQ (properties.getInternalBlockSize(), 9);
}

//==============================================================================
namespace
{
    struct VersionCase
    {
        // Shown by PrintTo when a case fails; it has no influence on the load.
        const char* name;
        const char* version; // null: no "Meta" at all
        // False means refused: no state change, no load messages and one notice.
        bool loads;
    };

    // GoogleTest finds this overload through the argument's namespace. Without it a failing case
    // would be printed as raw bytes.
    void PrintTo (const VersionCase& c, std::ostream* os) { *os << c.name; }

    class PresetVersion : public ::testing::TestWithParam<VersionCase>
    {};
}

// The running version is 1.0.0, so "2.0.0" and "10.0.0" are refused while "1.9.9" loads despite
// its newer minor part. Text that does not have three numeric parts does not count as newer: "2.0"
// and "abc" both load.
TEST_P (PresetVersion, OnlyANewerMajorVersionIsRefused)
{
    const auto& c = GetParam();
    StateTestInstance instance;
    instance.recordLoadMessages();

    auto state = makeOtherState();
    // A handle into the state, so setting VERSION below changes the tree that gets loaded.
    auto meta = state.getChildWithName ("Meta");

    if (c.version == nullptr)
        state.removeChild (meta, nullptr);
    else
        meta.setProperty ("VERSION", c.version, nullptr);

    // Has to be taken before the load. It serves both outcomes: a refused load must leave it
    // equal, an accepted one must make it differ.
    const auto before = instance.snapshot();
    load (instance, state, false);

    // For accepted cases this relies on makeOtherState differing from a fresh instance; if the two
    // ever became equal, these cases would fail although the load worked.
    EXPECT_EQ (instance.snapshot() == before, ! c.loads);
    EXPECT_EQ (instance.loadMessages.isEmpty(), ! c.loads);
    EXPECT_EQ (instance.noticeTitles().joinIntoString (","), c.loads ? "" : "Update Required");

    if (c.loads)
    {
        // The version is recorded as written, so "2.0" and "abc" are kept word for word. A state
        // without "Meta" is recorded as "0.0.0".
        EXPECT_EQ (instance.services().getPresetManager()->getLoadedPresetInfo()->version,
                   c.version != nullptr ? c.version : "0.0.0");
    }
}

// clang-format off
const VersionCase versionCases[] {
    { "nextMajor", "2.0.0", false },
    { "farMajor", "10.0.0", false },
    { "sameMajorNewerMinor", "1.9.9", true },
    { "running", "1.0.0", true },
    { "older", "0.9.0", true },
    { "twoParts", "2.0", true },
    { "notANumber", "abc", true },
    { "noMeta", nullptr, true },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P (Cases, PresetVersion, ::testing::ValuesIn (versionCases));

//==============================================================================
TEST_F (PresetLoad, AStateWithoutAppStateKeepsParametersAndConnectionsAndResetsOptions)
{
    // Differs from the 0.3 in the other state, so 0.4 after the load means the parameter was left
    // alone.
    instance.parameter (mix).setValueNotifyingHost (0.4f);
    // The options are set to 2 and 1 while the other state was saved with 1 and 2. The expected 0
    // and 5 match neither pair, which shows a reset instead of a kept or loaded value.
    instance.services().getGlobalProperties()->setOversamplingFactor (2);
    instance.services().getGlobalProperties()->setInternalBlockSize (1);
    const auto connections = instance.services().getAudioGraphManager()->getConnectionsState ("Connections");

    auto state = makeOtherState();
    // Takes out the parameters, options and connections together but leaves "Meta", so the version
    // check still sees an acceptable state.
    state.removeChild (state.getChildWithName ("App_State"), nullptr);
    load (instance, state, false);

    EXPECT_NEAR (instance.parameter (mix).getValue(), 0.4f, 1.0e-6f);
    EXPECT_EQ (instance.services().getGlobalProperties()->getOversamplingFactor(), 0);
    EXPECT_EQ (instance.services().getGlobalProperties()->getInternalBlockSize(), 5);
    EXPECT_TRUE (
        instance.services().getAudioGraphManager()->getConnectionsState ("Connections").isEquivalentTo (connections));

    // The message names the preset by the name given to the load, not by anything found in the
    // state.
    const auto log = LogFileLines::read().joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("The state of \"Other\" has no App_State")) << log;
}

TEST_F (PresetLoad, AStateWithoutConnectionsKeepsThePresentOnesAndSaysSo)
{
    const auto connections = instance.services().getAudioGraphManager()->getConnectionsState ("Connections");
    // With no connections to begin with, the comparison after the load would prove nothing.
    ASSERT_GT (connections.getNumChildren(), 0);

    auto state = makeOtherState();
    auto appState = state.getChildWithName ("App_State");
    // Removes just this section. The rest of App_State stays, so the load takes a different path
    // from the test above and logs a different message.
    appState.removeChild (appState.getChildWithName ("Connections"), nullptr);
    load (instance, state, false);

    EXPECT_TRUE (
        instance.services().getAudioGraphManager()->getConnectionsState ("Connections").isEquivalentTo (connections));
    EXPECT_TRUE (LogFileLines::read().joinIntoString ("\n").contains (
        "The state has no connections: the present connections stay"));
}

//==============================================================================
class PresetFileLoad : public PresetLoad
{
protected:
    // Besides holding the files, the folder itself is passed as a preset in one case: a path that
    // exists but cannot be read as a file.
    juce::File folder = TestEnvironment::makeTempFolder ("preset-files");

    juce::File write (const juce::String& name, const juce::String& text)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    // Writes the bytes exactly as given. Text that is not valid UTF-8 needs this, since write goes
    // through a juce::String.
    juce::File writeBytes (const juce::String& name, std::initializer_list<char> bytes)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.begin(), bytes.size());
        return file;
    }

    void loadFile (const juce::File& file)
    {
        // Only the file and the pack are passed; the preset's name and uid have to be worked out
        // by the load.
        instance.services().getPresetManager()->getPresetActions()->loadDiskBasedPresetFile (file, "Pack");
    }
};

TEST_F (PresetFileLoad, AGoodFileLoadsWithItsNameAndUid)
{
    auto state = makeOtherState();
    // A uid unlike any other in these tests, so the record can only have got it from the file's
    // contents.
    state.getChildWithName ("Meta").setProperty ("UUID", "file-uid", nullptr);
    const auto file = write ("Warm Pad.xml", state.toXmlString());

    loadFile (file);

    const auto& record = *instance.services().getPresetManager()->getLoadedPresetInfo();
    EXPECT_EQ (record.presetFile, file);
    // The name is the file name without its extension: "Warm Pad.xml" gives "Warm Pad".
    EXPECT_EQ (record.name, "Warm Pad");
    EXPECT_EQ (record.uid, "file-uid");
    EXPECT_EQ (record.pack, "Pack");
    EXPECT_NEAR (instance.parameter (0).getValue(), 0.1f, 1.0e-6f);
}

TEST_F (PresetFileLoad, AFileThatCannotBeLoadedRaisesItsNoticeLaterAndChangesNothing)
{
    struct FileCase
    {
        const char* name;
        juce::File file;
        const char* title;
        // Compared with the end of the message, so text that varies, such as the folder's name,
        // can be left out. Null skips the comparison.
        const char* message;
    };

    // The cases cover a missing path, a folder, XML cut off inside a tag, and a byte sequence that
    // is not valid UTF-8. The first has a title of its own; the other three share one.
    const FileCase cases[] {
        { "missing", folder.getChildFile ("Gone.xml"), "Unable To Locate Preset File", "\"Gone.xml\"" },
        { "folder", folder, "Error Loading Preset", "\" is either corrupted or unknown file format." },
        { "notXml",
          write ("Bad.xml", "<Tarvex><Meta"),
          "Error Loading Preset",
          "\"Bad.xml\" is either corrupted or unknown file format." },
        { "notUtf8",
          writeBytes ("Latin.xml", { '<', 'T', '>', '\xe9', '<', '/', 'T', '>' }),
          "Error Loading Preset",
          nullptr },
    };

    for (const auto& c : cases)
    {
        // A new instance for each case, since a notice left over from the previous one would end
        // the wait below at once.
        StateTestInstance fresh;
        fresh.recordLoadMessages();
        const auto before = fresh.snapshot();

        fresh.services().getPresetManager()->getPresetActions()->loadDiskBasedPresetFile (c.file, "Pack");
        // Nothing has pumped messages yet, so a notice at this point would mean it was raised
        // inside the call instead of being posted.
        EXPECT_TRUE (fresh.noticeTitles().isEmpty()) << c.name << ": raised before the message loop ran";

        // Fatal on timeout, because the code below takes the front of the issue list, which must
        // not be empty.
        ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return ! fresh.noticeTitles().isEmpty(); })) << c.name;

        const auto issues = fresh.services().getActionableIssueManager()->getIssues();
        EXPECT_EQ (issues.front()->getTitle(), c.title) << c.name;

        if (c.message != nullptr)
        {
            EXPECT_TRUE (issues.front()->getMessage().endsWith (c.message))
                << c.name << ": " << issues.front()->getMessage();
        }

        EXPECT_EQ (fresh.snapshot(), before) << c.name;
        // The file is turned down before a load is announced, so listeners do not even see
        // STARTED.
        EXPECT_TRUE (fresh.loadMessages.isEmpty()) << c.name;
    }
}

TEST_F (PresetFileLoad, AnsweringYesToTheCorruptFileNoticeRevealsTheFileThroughTheDesktopShell)
{
    const auto file = write ("Bad.xml", "<Tarvex><Meta");
    loadFile (file);
    // The notice is posted, so it has to be waited for before it can be fetched and answered.
    ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return ! instance.noticeTitles().isEmpty(); }));

    // Handed to nobody, so it has to exist before an answer is pressed in order to record what
    // that answer asks of the desktop.
    RecordingDesktopShell desktop;
    const auto notice = instance.services().getActionableIssueManager()->getIssues().front();
    ASSERT_EQ (notice->getTitle(), "Error Loading Preset");
    // "No" goes first, while the list is still empty; after "Yes" a wrong reveal from "No" could
    // not be told apart as easily.
    NoticeChecks::press (*notice, "No");
    EXPECT_TRUE (desktop.revealedFiles.isEmpty());

    NoticeChecks::press (*notice, "Yes");
    // The list must hold exactly this one path, given in full.
    EXPECT_EQ (desktop.revealedFiles, juce::StringArray (file.getFullPathName()));
    EXPECT_TRUE (desktop.openedUrls.isEmpty());
}

TEST_F (PresetFileLoad, ANoticePostedForAProcessorThatIsGoneDoesNothing)
{
    {
        // The inner scope destroys the instance while its notice is still waiting in the message
        // queue.
        StateTestInstance shortLived;
        shortLived.services().getPresetManager()->getPresetActions()->loadDiskBasedPresetFile (
            folder.getChildFile ("Gone.xml"),
            "Pack");
    }

    // Delivers the posted notice after its processor has gone. The test passes if this returns
    // normally; there is no state left to compare.
    TestEnvironment::pumpMessagesFor (50);
    SUCCEED();
}

TEST_F (PresetFileLoad, ANewerFileRaisesTheUpdateNoticeAtOnce)
{
    auto state = makeOtherState();
    // The file is well formed and differs only in its version, so it gets past the checks that
    // produce the corrupt-file notice.
    state.getChildWithName ("Meta").setProperty ("VERSION", "3.2.1", nullptr);
    const auto before = instance.snapshot();

    loadFile (write ("Future.xml", state.toXmlString()));

    // Read without pumping messages: unlike the notices for unreadable files, this one is raised
    // during the call.
    EXPECT_EQ (instance.noticeTitles().joinIntoString (","), "Update Required");
    // Only the major number reaches the text: "3.2.1" becomes "v3".
    EXPECT_EQ (instance.services().getActionableIssueManager()->getIssues().front()->getMessage(),
               "This preset requires Tarvex v3 or later to load.");
    EXPECT_EQ (instance.snapshot(), before);
}

//==============================================================================
namespace
{
    /** The services of a real processor, with the two fade calls recorded in the same list as the
        load messages. */
    class FadeRecordingServices : public QRVProcessorInterface
    {
    public:
        // Keeps references to both arguments and owns neither, so the services and the list must
        // outlive this object.
        FadeRecordingServices (QRVProcessorInterface& realServices, juce::StringArray& eventList)
            : real (realServices), events (eventList)
        {
        }

        juce::AudioProcessor* getAudioProcessor() override { return real.getAudioProcessor(); }
        QRVGlobalProperties* getGlobalProperties() override { return real.getGlobalProperties(); }
        QRVActionableIssueManagerInterface* getActionableIssueManager() override
        {
            return real.getActionableIssueManager();
        }
        QRVAudioGraphManagerInterface* getAudioGraphManager() override { return real.getAudioGraphManager(); }
        QRVGlobalInfoInterface* getGlobalInfo() override { return real.getGlobalInfo(); }
        QRVMessageManagerInterface* getMessageManager() override { return real.getMessageManager(); }
        QRVModulationManager* getModulationManager() override { return real.getModulationManager(); }
        QRVParameterManagerInterface* getParameterManager() override { return real.getParameterManager(); }
        // Hands out the real manager, whose own preset actions are not tied to this wrapper. A
        // test that wants the fades recorded has to build its QRVPresetActions on the wrapper
        // itself.
        QRVPresetManagerInterface* getPresetManager() override { return real.getPresetManager(); }
        QRVRequestManagerInterface* getRequestManager() override { return real.getRequestManager(); }
        QRVSessionInfo* getSessionInfo() override { return real.getSessionInfo(); }
        QRVThemeManagerInterface* getThemeManager() override { return real.getThemeManager(); }
        QRVThreadPoolManagerInterface* getThreadPoolManager() override { return real.getThreadPoolManager(); }
        juce::AudioFormatManager* getAudioFormatManager() override { return real.getAudioFormatManager(); }
        QRVLogger* getLogger() override { return real.getLogger(); }
        QRVLogStream getLogStream() override { return real.getLogStream(); }

        void fadeInAndResume() override
        {
            // Recorded before the call is passed on, so the entry stands ahead of anything the
            // real fade may add to the same list.
            events.add ("fadeIn");
            real.fadeInAndResume();
        }
        void fadeOutAndSuspend() override
        {
            events.add ("fadeOut");
            real.fadeOutAndSuspend();
        }
        float getBpm() override { return real.getBpm(); }
        bool hasPlayheadJumped() override { return real.hasPlayheadJumped(); }
        juce::String getInstanceId() override { return real.getInstanceId(); }
        juce::String getSessionId() override { return real.getSessionId(); }
        bool isSessionOwner() override { return real.isSessionOwner(); }
        // Not forwarded, unlike the other calls: starting a session through the wrapper leaves the
        // real processor as it is.
        void startSession() override {}
        void setClipOversampledOutput (bool clip) override { real.setClipOversampledOutput (clip); }
        void setMidiOutputEnabled (bool enabled) override { real.setMidiOutputEnabled (enabled); }

    private:
        QRVProcessorInterface& real;
        juce::StringArray& events;
    };
}

TEST_F (PresetLoad, FadesOutAfterAnnouncingTheLoadAndBackInAfterItsEnd)
{
    instance.recordLoadMessages();
    // Uses the instance's own message list for the fades, so both kinds of event land in one list
    // and their relative order can be checked.
    FadeRecordingServices services (instance.services(), instance.loadMessages);
    // Created directly on the wrapper, because going through the preset manager would bypass the
    // recording.
    QRVPresetActions actions (&services);

    auto state = makeOtherState();
    actions.loadPresetFromValueTree (state, false, {}, "Other", "uid", "User");

    // The fade out follows STARTED and comes before PRE_FINISH; the fade in waits until FINISHED
    // has gone out.
    EXPECT_EQ (instance.loadMessages.joinIntoString (","), "STARTED,fadeOut,PRE_FINISH,FINISHED:0,fadeIn");
    EXPECT_FALSE (instance.processor().isSuspended());

    // A refused state is never faded.
    instance.loadMessages.clear();
    // Edits the state that has just loaded, so the version is the sole reason for the refusal.
    state.getChildWithName ("Meta").setProperty ("VERSION", "2.0.0", nullptr);
    actions.loadPresetFromValueTree (state, false, {}, "Other", "uid", "User");

    EXPECT_TRUE (instance.loadMessages.isEmpty()) << instance.loadMessages.joinIntoString (",");
}

namespace
{
    /** A node whose state hooks throw std::bad_alloc where the test asks, as an allocation that
        fails in the middle of a load would. */
    class FailingLoadNode : public PassiveProcessingNode
    {
    public:
        // Names the two ends of a load where the node can throw; none is the resting value.
        enum class Failure
        {
            none,
            atStart,
            atFinish
        };

        explicit FailingLoadNode (int idInGraph)
            : PassiveProcessingNode (BusesProperties()
                                         .withInput ("Input", juce::AudioChannelSet::stereo())
                                         .withOutput ("Output", juce::AudioChannelSet::stereo()),
                                     nullptr,
                                     "FailingLoad",
                                     idInGraph)
        {
        }

        void stateLoadStarted() override { failIf (Failure::atStart); }
        void stateLoadFinished (bool) override { failIf (Failure::atFinish); }
        // Leaves the buffer untouched, so audio passes through. The using declaration below keeps
        // the other processBlock overloads visible, which this override would otherwise hide.
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        using juce::AudioProcessor::processBlock;

        // Starts as none, so the node can join the graph and have its state saved before a test
        // arms it.
        Failure failure = Failure::none;

    private:
        void failIf (Failure where)
        {
            // The hooks pass atStart or atFinish and never none, so a node set to none does not
            // throw.
            if (failure == where)
                throw std::bad_alloc();
        }
    };
}

// An allocation that fails in the middle of a load leaves the load, and with it every hold the
// load took: the graph rebuilds again, no node stays silent, the output is not held, and the next
// load goes through.
TEST (PresetLoadFailure, ALoadLeftByAnExceptionLeavesNoHoldBehind)
{
    // The two points matter separately: one exception strikes as the load begins, the other when
    // it is about to end, with different work done in between.
    for (const auto failure : { FailingLoadNode::Failure::atStart, FailingLoadNode::Failure::atFinish })
    {
        ProcessorRig rig;
        auto& graph = rig.graph();
        // Takes the next number after the node count, which relies on the existing nodes being
        // numbered from 1 without gaps.
        const auto id = (juce::uint32) graph.getNumNodes() + 1;
        auto owned = std::make_unique<FailingLoadNode> ((int) id);
        // Taken before the move below. The graph then owns the node, and this reference stays good
        // as long as the graph keeps it.
        auto& failing = *owned;
        graph.addNode (std::move (owned), id);
        // Comes after the node is added, so that it is prepared along with the rest of the graph.
        rig.harness.prepare (48000.0, 256);

        juce::MemoryBlock state;
        // Saved while the node is not armed, so the same valid data serves both the failing load
        // and the good one.
        rig.processor->getStateInformation (state);

        failing.failure = failure;
        // The exception has to reach the caller; swallowing it inside the load would fail here.
        EXPECT_THROW (rig.processor->setStateInformation (state.getData(), (int) state.getSize()), std::bad_alloc);

        EXPECT_FALSE (graph.areRebuildsSuspended());

        // Checks the whole graph and not just the throwing node, since a hold may have been taken
        // on nodes other than the one that failed.
        for (auto* node : graph.getProcessorNodes())
            EXPECT_FALSE (node->isRenderingHeld()) << "node " << node->getNodeId();

        // Matches the stereo layout and the block size of 256 given to prepare.
        juce::AudioBuffer<float> block (2, 256);
        block.clear();
        rig.harness.process (block);
        EXPECT_FALSE (rig.isSuspended());

        // Disarms the node so that the second load can finish; it must succeed on the same
        // processor, not on a new one.
        failing.failure = FailingLoadNode::Failure::none;
        // Read before the load, so a higher count afterwards means that rendering went on after
        // it.
        const auto blocksBefore = rig.spy.blockCount.load();
        rig.processor->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_FALSE (graph.areRebuildsSuspended());

        // The output fades back in within a few blocks; the spy renders again with it.
        for (int i = 0; i < 100 && rig.spy.blockCount.load() == blocksBefore; ++i)
            rig.harness.process (block);

        // The loop gives up after 100 blocks, so a spy that stays silent fails here instead of
        // hanging the test.
        EXPECT_GT (rig.spy.blockCount.load(), blocksBefore) << "the spy stayed silent after the load";
    }
}
