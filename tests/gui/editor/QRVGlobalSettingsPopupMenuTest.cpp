/*
 * Drives the global settings menu from building its entries to the effects of a pick. A
 * replaceable runner stands in for the popup on screen and returns the id of the wanted item; the
 * menu then performs that id against the services of a test processor instance. Effects are read
 * back from the settings store, the processor properties, bus messages, notices, the log and a
 * recording desktop shell. The preset tests work on real files in a folder shared by the whole
 * test process, so they have to clean up after themselves.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "constants/ProgramKeys.h"
#include "gui/controls/QRVPopupMenuRunner.h"
#include "gui/editor/QRVGlobalSettingsPopupMenu.h"
#include "product/editor/QRVTarvexCompressorView.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "notices/QRVIssueBase.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "processor/presets/QRVLoadedPresetInfo.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/services/QRVMessageListener.h"
#include "foundation/interfaces/QRVPresetManagerInterface.h"
#include "foundation/platform/QRVProductFolders.h"
#include "tests/support/GuiTestCommon.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/RecordingDesktopShell.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/StateTestInstance.h"
#include "tests/support/TestEnvironment.h"

namespace
{
    using GuiTestCommon::scaleKey;
    const juce::Identifier openGLKey { "ENABLE_OPEN_GL" };

    /** The menu as the product view fills it. */
    void fillAsTheProduct (QRVGlobalSettingsPopupMenu& menu) { QRVTarvexCompressorView::fillSettingsMenu (menu); }

    /** One line per entry: "---" for a separator, "text=id" for an item (with "*" when ticked), a
        sub-menu as its name and its items in brackets. */
    juce::String describe (const juce::PopupMenu& menu)
    {
        juce::StringArray parts;

        // Walks one level only; sub-menus are handled by the recursive call below, which keeps
        // their items inside their own brackets.
        for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSeparator)
                parts.add ("---");
            else if (item.subMenu != nullptr)
                parts.add (item.text + " [" + describe (*item.subMenu) + "]");
            else
                parts.add (item.text + "=" + juce::String (item.itemID) + (item.isTicked ? "*" : ""));
        }

        return parts.joinIntoString (", ");
    }

    /** The ids of the ticked items, sub-menus included. */
    juce::Array<int> tickedIds (const juce::PopupMenu& menu)
    {
        juce::Array<int> ids;

        // The iterator descends into sub-menus here, so the ids come out as one flat list in menu
        // order.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().isTicked)
                ids.add (it.getItem().itemID);

        return ids;
    }

    /** Records the bus messages of the given names. */
    struct MessageRecorder : QRVMessageListener
    {
        MessageRecorder (QRVProcessorInterface& services, juce::StringArray names) : QRVMessageListener (&services)
        {
            // The handler is in place before the first subscription, so a message that arrives
            // right away is already recorded.
            handler = [this] (const QRVMessage* m) { received.add (m->messageId); };
            for (const auto& name : names)
                subscribe (name);
        }

        juce::StringArray received;
    };

    // Gives each test a processor instance, a menu filled as in the product and a desktop shell
    // that records instead of opening anything. The menu is built from the instance's services, so
    // the instance must be declared first; it is then also destroyed after the menu.
    class SettingsMenuTest : public ::testing::Test
    {
    protected:
        void SetUp() override { fillAsTheProduct (menu); }

        // The runner is shared by all menus in the process, so the substitute is removed before
        // the next test.
        void TearDown() override { QRVPopupMenuRunner::setRunner ({}); }

        /** Picks the item with that text through the menu's own showing, as a user would. */
        void choose (const juce::String& text)
        {
            // Id 0 means that no item has this text. The assertion leaves only this helper, so the
            // calling test carries on after the failure.
            const auto id = menu.findItemId (text);
            ASSERT_NE (id, 0) << text;
            // The id is captured by value because the runner stays installed after this helper has
            // returned.
            QRVPopupMenuRunner::setRunner ([id] (const juce::PopupMenu&, juce::Component&) { return id; });
            juce::Component target;
            EXPECT_EQ (menu.show (target), id);
        }

        QRVGlobalInfoInterface& settings() { return *instance.services().getGlobalInfo(); }
        QRVGlobalProperties& properties() { return *instance.services().getGlobalProperties(); }
        QRVLoadedPresetInfo& presetRecord() { return *instance.services().getPresetManager()->getLoadedPresetInfo(); }

        juce::File userFolder() { return getPresetsFolder().getChildFile ("User"); }

        StateTestInstance instance;
        QRVGlobalSettingsPopupMenu menu { &instance.services() };
        RecordingDesktopShell desktop;
    };
}

TEST_F (SettingsMenuTest, TheProductMenuHasTheItemsIdsAndSeparatorsInOrder)
{
    // Ids are handed out in the order the items are added and run on through the sub-menus.
    // Separators and sub-menu titles take none, which leaves 21 ids.
    EXPECT_EQ (describe (menu.getMenu()),
               "Initialize Preset=1, ---, "
               "Oversampling [Off=2, 2x=3, 4x=4], ---, "
               "Window Size [50%=5, 60%=6, 70%=7, 80%=8, 90%=9, 100%=10, 110%=11, 125%=12, 150%=13, 175%=14, 200%=15], "
               "Frame Rate [Low=16, Medium=17, High=18], "
               "Enable OpenGL=19, ---, Support=20, View Logs=21");

    ASSERT_EQ (menu.getTickRecords().size(), 21u);

    // Record i belongs to id i + 1. The loop below depends on this when it looks up an id at index
    // id - 1.
    for (size_t i = 0; i < menu.getTickRecords().size(); ++i)
        EXPECT_EQ (menu.getTickRecords()[i].itemId, (int) i + 1);

    for (int id : { 1, 20, 21 })
        EXPECT_EQ (menu.getTickRecords()[(size_t) id - 1].isTicked, nullptr) << id << " is never ticked";

    // The separator at the front is dropped and the two at the end become one. A single trailing
    // separator stays.
    QRVGlobalSettingsPopupMenu leadingSeparator (&instance.services());
    leadingSeparator.addSeparator();
    leadingSeparator.addViewLogsItem();
    leadingSeparator.addSeparator();
    leadingSeparator.addSeparator();
    EXPECT_EQ (describe (leadingSeparator.getMenu()), "View Logs=1, ---") << "no separator first or twice in a row";
}

TEST_F (SettingsMenuTest, TicksFollowTheSettingsInForceAtEachRefresh)
{
    struct TickCase
    {
        const char* name;
        int oversampling;
        // A void value stands for a setting that is not stored at all.
        juce::var scale;
        int frameRate;
        bool openGL;
        juce::Array<int> ticked;
    };

    // The first case traced: factor 1 ticks "2x" (3), the missing scale ticks no window size,
    // frame rate index 2 ticks "High" (18), and OpenGL ticks 19. A scale of 1.006 still counts as
    // 100%, while 1.02 matches neither 100% nor 110% and ticks nothing.
    const TickCase cases[] {
        { "2x, no scale stored", 1, juce::var(), 2, true, { 3, 18, 19 } },
        { "within the tolerance", 0, 1.006, 0, false, { 2, 10, 16 } },
        { "beyond the tolerance", 2, 1.02, 1, false, { 4, 17 } },
        { "scale stored as text", 0, "1.75", 2, true, { 2, 14, 18, 19 } },
        { "a dragged, unlisted scale", 0, 3.3, 2, false, { 2, 18 } },
    };

    for (const auto& c : cases)
    {
        properties().setOversamplingFactor (c.oversampling);

        // The cases share one store, so a scale left by an earlier case has to be removed, not
        // just skipped.
        if (c.scale.isVoid())
            settings().getTree().removeProperty (scaleKey, nullptr);
        else
            settings().setProperty (scaleKey, c.scale);

        settings().setProperty (ProgramKeys::FrameRateIndex, c.frameRate);
        settings().setProperty (openGLKey, c.openGL);

        menu.refreshTicks();
        EXPECT_EQ (tickedIds (menu.getMenu()), c.ticked) << c.name;
    }
}

TEST_F (SettingsMenuTest, OversamplingStoresTheFactorForTheAudioThreadAndIgnoresTheFactorInForce)
{
    // Starts from a known factor with the flag down, so a raised flag can only come from the picks
    // below.
    properties().setOversamplingFactor (1);
    properties().reprepareFlag.store (false);

    choose ("2x");
    EXPECT_FALSE (properties().reprepareFlag.load()) << "the factor in force changes nothing";

    // The stored number is an index, not the ratio: "Off", "2x" and "4x" are 0, 1 and 2. The tree,
    // the getter and the saved state must agree on it.
    choose ("4x");
    EXPECT_EQ ((int) properties().tree[ProgramKeys::OversamplingFactor], 2);
    EXPECT_EQ (properties().getOversamplingFactor(), 2);
    EXPECT_TRUE (properties().reprepareFlag.load());
    EXPECT_TRUE (instance.saveAsXml()->toString().contains ("OversamplingFactor=\"2\""))
        << "the saved state carries it";
}

TEST_F (SettingsMenuTest, ANewFactorIsChosenWithTheOutputFadedOutAndBackIn)
{
    // The new factor restarts the filters and the compressor: the output must not jump there.
    WrapperHarness harness (instance.processor());
    harness.prepare (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);

    float previous = 0.0f, largestStep = 0.0f, quietest = 1.0f;

    const auto render = [&] {
        // The input is constant and refilled for each block, since the block also receives the
        // output. With a steady input, a large step in the output comes from the processing and
        // not from the signal.
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5f, 512);

        harness.process (block);

        for (int i = 0; i < 512; ++i)
        {
            // The last sample is carried from one block to the next, so a jump at a block boundary
            // is measured as well.
            largestStep = juce::jmax (largestStep, std::abs (block.getSample (0, i) - previous));
            previous = block.getSample (0, i);
        }

        quietest = juce::jmin (quietest, block.getMagnitude (0, 512));
        return block.getMagnitude (0, 512);
    };

    for (int b = 0; b < 8; ++b)
        render();

    // The output must be audible before the change, or a smooth result would prove nothing.
    ASSERT_GT (render(), 0.1f);
    // Forgets the rise from silence during the warm-up, which would otherwise count as a step.
    largestStep = 0.0f;

    // No other thread renders here, so the fade-out's wait runs to its limit, and the fade-in
    // comes before the fade-out has begun. The audio thread fades the output out itself, changes
    // the factor while it is silent, and fades it back in once the filters have settled.
    choose ("4x");
    float level = 0.0f;

    // 24 blocks of 512 samples at 48 kHz are 256 ms, the time allowed for the fade-out, the change
    // and the fade-in.
    for (int b = 0; b < 24; ++b)
        level = render();

    EXPECT_FALSE (properties().reprepareFlag.load());
    EXPECT_EQ (quietest, 0.0f) << "the change was made while the output was silent";
    EXPECT_LT (largestStep, 0.01f) << "the output faded rather than jumped";
    EXPECT_GT (level, 0.1f);
}

TEST_F (SettingsMenuTest, TheAudioThreadAlwaysEndsOnTheLastFactorChosen)
{
    // The audio thread's side of the hand-over: take the flag (acquire), then read the factor.
    std::atomic<bool> stop { false };
    // Starts at the factor in force, so the comparison at the end also holds before the first
    // hand-over.
    std::atomic<int> applied { properties().getOversamplingFactor() };

    std::thread audio ([&] {
        // The flag is taken before the factor is read. Read the other way round, a change landing
        // in between would have its flag cleared while the old factor was applied.
        while (! stop.load())
            if (properties().reprepareFlag.exchange (false, std::memory_order_acq_rel))
                applied.store (properties().getOversamplingFactor());
    });

    const juce::StringArray captions { "Off", "2x", "4x" };

    // 7 leaves remainder 1 when divided by 3, so the index runs 1, 2, 0, 1 and so on: "2x", "4x",
    // "Off". Neighbouring picks therefore differ, and each one after the first is a real change.
    // The last pick, i = 2999, is "Off".
    for (int i = 0; i < 3000; ++i)
        menu.perform (menu.findItemId (captions[(i * 7 + 1) % 3]));

    // Every change raised the flag after its factor: once the last flag is taken, the applied
    // factor is the last one chosen.
    while (properties().reprepareFlag.load())
        std::this_thread::yield();

    // A lowered flag only shows that the thread has taken it, perhaps not yet that it has stored
    // the factor. The thread finishes its current round before it looks at stop, so the value is
    // final after the join.
    stop.store (true);
    audio.join();
    EXPECT_EQ (applied.load(), properties().getOversamplingFactor());
}

TEST_F (SettingsMenuTest, WindowSizeFrameRateAndOpenGLWriteTheirSettingsAndPostTheirMessages)
{
    // Listens for the scale and OpenGL messages only; the list compared below also shows that
    // picking a frame rate posts neither.
    MessageRecorder messages (instance.services(), { "EDITOR_SCALE_FACTOR_CHANGED", "ENABLE_OPEN_GL_CHANGED" });

    choose ("150%");
    EXPECT_EQ ((double) settings().getProperty (scaleKey, {}), 1.5);
    // The scale has to be stored as a number, not as the caption or as text.
    EXPECT_TRUE (settings().getProperty (scaleKey, {}).isDouble());

    // "Low" is index 0 and stands for 15 frames per second, an interval of about 66.7 ms.
    choose ("Low");
    EXPECT_EQ ((int) settings().getProperty (ProgramKeys::FrameRateIndex, {}), 0);
    EXPECT_NEAR (settings().getFrameIntervalMs(), 1000.0 / 15.0, 1.0e-9) << "the store applies the rate at once";

    // The starting value is read rather than assumed. The item toggles, so two picks bring the
    // setting back to it.
    const bool openGLBefore = (bool) settings().getProperty (openGLKey, false);
    choose ("Enable OpenGL");
    EXPECT_EQ ((bool) settings().getProperty (openGLKey, false), ! openGLBefore);
    choose ("Enable OpenGL");
    EXPECT_EQ ((bool) settings().getProperty (openGLKey, false), openGLBefore);

    EXPECT_EQ (
        messages.received,
        juce::StringArray ({ "EDITOR_SCALE_FACTOR_CHANGED", "ENABLE_OPEN_GL_CHANGED", "ENABLE_OPEN_GL_CHANGED" }));

    // Reads the file itself, because the store in memory would show the new values even if nothing
    // had been written.
    const auto saved = juce::parseXML (settings().getSettingsFile());
    ASSERT_NE (saved, nullptr) << "each setting is written to the settings file at once";
    EXPECT_EQ (saved->getDoubleAttribute (scaleKey), 1.5);
    EXPECT_EQ (saved->getIntAttribute (ProgramKeys::FrameRateIndex), 0);
}

TEST_F (SettingsMenuTest, SupportAndViewLogsGoToTheDesktopShell)
{
    choose ("Support");
    choose ("View Logs");

    // Comparing whole lists also shows that each item triggers one action and does not touch the
    // other's list.
    EXPECT_EQ (desktop.openedUrls, juce::StringArray (QRVGlobalSettingsPopupMenu::getSupportPageUrl()));
    EXPECT_TRUE (QRVGlobalSettingsPopupMenu::getSupportPageUrl().startsWith ("https://"));
    EXPECT_EQ (desktop.revealedFiles, juce::StringArray (getLogFile().getFullPathName()));
}

TEST_F (SettingsMenuTest, ADismissedMenuOrAnUnknownIdDoesNothing)
{
    const auto before = instance.snapshot();
    // 0 is the result JUCE gives for a menu that is closed without a choice.
    QRVPopupMenuRunner::setRunner ([] (const juce::PopupMenu&, juce::Component&) { return 0; });
    juce::Component target;

    EXPECT_EQ (menu.show (target), 0);
    // Both ids lie above 21, the highest one in the product menu.
    EXPECT_FALSE (menu.perform (99));
    EXPECT_FALSE (menu.perform (menu.getMenu().getNumItems() + 100));
    EXPECT_EQ (instance.snapshot(), before);
    EXPECT_TRUE (desktop.openedUrls.isEmpty() && desktop.revealedFiles.isEmpty());
}

//==============================================================================
namespace
{
    // Adds preset files and a recognisable preset record to the menu fixture. The base class is
    // built first, so the processor instance already exists when the constructor clears the User
    // folder; the menu is filled later, in SetUp.
    class InitializePresetTest : public SettingsMenuTest
    {
    protected:
        // The User folder lives in the test process's own home, which every test of one run
        // shares: each test starts without it, so a default preset written by one test is never
        // found by the next.
        InitializePresetTest() { userFolder().deleteRecursively(); }

        /** The state of another instance with Depth 0.25, as a preset file text. */
        static juce::String otherPresetText (const juce::String& version = "1.0.0")
        {
            // A separate instance produces the text, so the parameters of the instance under test
            // stay as they were.
            StateTestInstance other;
            other.parameter (0).setValueNotifyingHost (0.25f);
            auto xml = other.saveAsXml();
            // Overwrites the version in the saved state, which lets a test present a preset from
            // another release.
            xml->getChildByName ("Meta")->setAttribute ("VERSION", version);
            return xml->toString();
        }

        void givePresetRecord()
        {
            // These values differ from those of a default preset, so a test can tell a record that
            // was replaced from one that was kept.
            presetRecord().name = "Mine";
            presetRecord().uid = "mine-uid";
            presetRecord().pack = "Factory";
            presetRecord().presetFile = juce::File ("/presets/Mine.xml");
        }

        juce::StringArray noticesAfterTheLoop()
        {
            // Runs the message loop for a moment, so notices that are posted rather than raised
            // directly are counted too.
            TestEnvironment::pumpMessagesFor (50);
            return instance.noticeTitles();
        }
    };
}

TEST_F (InitializePresetTest, ALoadedDefaultPresetIsPresentedAsTheDefault)
{
    ASSERT_TRUE (createFolderIfMissing (userFolder(), true).isDirectory());
    ASSERT_TRUE (userFolder().getChildFile ("DEFAULT.xml").replaceWithText (otherPresetText()));
    givePresetRecord();

    choose ("Initialize Preset");

    // The value can only come from the file, which shows that the preset was really loaded and not
    // just renamed in the record.
    EXPECT_NEAR (instance.parameter (0).getValue(), 0.25f, 1.0e-6f);
    // The record takes fixed values: the name "Default" instead of "DEFAULT" from the file name,
    // the uid "NA", no pack and no file. Nothing of "Mine" may remain.
    EXPECT_EQ (presetRecord().name, "Default");
    EXPECT_EQ (presetRecord().uid, "NA");
    EXPECT_EQ (presetRecord().pack, "");
    EXPECT_EQ (presetRecord().presetFile, juce::File());
    EXPECT_TRUE (noticesAfterTheLoop().isEmpty());
}

TEST_F (InitializePresetTest, AFileNameWithoutExtensionGetsOneAndAnyCaseOfXmlIsKept)
{
    struct NameCase
    {
        const char* given;
        const char* fileOnDisk;
    };

    // "Default" has no extension and gets ".xml". "Init.XML" already has one, compared without
    // regard to case, so it is used as given and does not become "Init.XML.xml".
    for (const auto& c : { NameCase { "Default", "Default.xml" }, NameCase { "Init.XML", "Init.XML" } })
    {
        // A new instance for each case, so a value loaded by the case before cannot satisfy this
        // one.
        StateTestInstance fresh;
        QRVGlobalSettingsPopupMenu named (&fresh.services());
        named.addInitializePresetItem (c.given);

        createFolderIfMissing (userFolder(), true);
        const auto file = userFolder().getChildFile (c.fileOnDisk);
        ASSERT_TRUE (file.replaceWithText (otherPresetText()));

        // The menu holds this one item, so its id is 1.
        EXPECT_TRUE (named.perform (1));
        EXPECT_NEAR (fresh.parameter (0).getValue(), 0.25f, 1.0e-6f) << c.given;
        // The preset is presented as "Default" whatever the file is called, here also for
        // "Init.XML".
        EXPECT_EQ (fresh.services().getPresetManager()->getLoadedPresetInfo()->name, "Default");
        file.deleteFile();
    }
}

TEST_F (InitializePresetTest, AMissingDefaultRaisesOneNoticeAndChangesNothingElse)
{
    givePresetRecord();
    // Taken after the record is filled in, so the comparison starts from the state the picks will
    // meet.
    const auto before = instance.snapshot();

    // Picked twice on purpose: the second attempt fails in the same way but must not add a second
    // notice.
    choose ("Initialize Preset");
    choose ("Initialize Preset");

    EXPECT_EQ (instance.noticeTitles(), juce::StringArray ("Default Preset Not Found"))
        << "the queue rejects the second";
    EXPECT_EQ (instance.snapshot(), before);
    EXPECT_TRUE (userFolder().isDirectory()) << "the User folder is created when missing";

    const auto& notices = instance.services().getActionableIssueManager()->getIssues();
    // Stops here when the list is empty, because front() needs at least one element.
    ASSERT_FALSE (notices.empty());
    const auto notice = notices.front();
    EXPECT_EQ (notice->getMessage(), "Missing \"DEFAULT\" preset in the User folder.");
    EXPECT_EQ (notice->getQuestion(), "Please save a \"DEFAULT\" preset and try again.");
}

TEST_F (InitializePresetTest, ARefusedOrUnreadableDefaultLeavesTheLoadedPresetRecordAsItWas)
{
    struct LoadCase
    {
        const char* name;
        juce::String text;
        const char* notice;
    };

    // The first text is well-formed but its major version is too new, so it is refused. The second
    // is cut off inside a tag and cannot be parsed. Each failure has its own notice title.
    const LoadCase cases[] {
        { "newer major version", otherPresetText ("2.0.0"), "Update Required" },
        { "not XML", "<Tarvex><Meta", "Error Loading Preset" },
    };

    for (const auto& c : cases)
    {
        StateTestInstance fresh;
        QRVGlobalSettingsPopupMenu own (&fresh.services());
        fillAsTheProduct (own);
        // The record belongs to the fresh instance; the fixture's presetRecord() would look at a
        // different processor.
        auto& record = *fresh.services().getPresetManager()->getLoadedPresetInfo();
        record.name = "Mine";
        record.uid = "mine-uid";

        createFolderIfMissing (userFolder(), true);
        ASSERT_TRUE (userFolder().getChildFile ("DEFAULT.xml").replaceWithText (c.text));
        const auto before = fresh.snapshot();

        // Id 1 is "Initialize Preset", the first item of the product menu.
        own.perform (1);
        TestEnvironment::pumpMessagesFor (50);

        EXPECT_EQ (fresh.snapshot(), before) << c.name;
        EXPECT_EQ (record.name, "Mine") << c.name;
        EXPECT_EQ (fresh.noticeTitles(), juce::StringArray (c.notice)) << c.name;
        EXPECT_TRUE (LogFileLines::read().joinIntoString ("\n").contains ("the loaded preset stays as it was"))
            << c.name;
    }

    // Removes the unreadable file, which would otherwise stay in the shared folder.
    userFolder().getChildFile ("DEFAULT.xml").deleteFile();
}

TEST_F (InitializePresetTest, AnUnusableDataFolderShowsTheNoticeAndChangesNothingElse)
{
    givePresetRecord();
    auto presets = getPresetsFolder();

    // Two ways the folder can be unusable: its path is taken by something else, or it exists but
    // nothing can be created in it.
    enum class Blocked
    {
        missing,
        readOnly
    };

    for (auto blocked : { Blocked::missing, Blocked::readOnly })
    {
        StateTestInstance fresh;
        QRVGlobalSettingsPopupMenu own (&fresh.services());
        fillAsTheProduct (own);

        // Each round starts without the folder, so what the round before left there has no
        // influence.
        presets.deleteRecursively();

        if (blocked == Blocked::missing)
        {
            // A file where the folder belongs: the folder can be neither found nor created.
            ASSERT_TRUE (presets.replaceWithText ("not a folder"));
        }
        else
        {
            ASSERT_TRUE (presets.createDirectory());
            ASSERT_TRUE (presets.setReadOnly (true));

            // Tries whether the read-only flag has any effect for this user. If the sub-folder can
            // be created all the same, the trial is undone and the round skipped, since its
            // premise does not hold.
            if (presets.getChildFile ("User").hasWriteAccess() && presets.getChildFile ("User").createDirectory())
            {
                presets.getChildFile ("User").deleteRecursively();
                presets.setReadOnly (false);
                continue; // this user writes into read-only folders (root): nothing to see here
            }
        }

        const auto before = fresh.snapshot();
        own.perform (1);
        TestEnvironment::pumpMessagesFor (20);

        // The user sees the same notice as for a missing preset; an unusable folder has no title
        // of its own.
        EXPECT_EQ (fresh.noticeTitles(), juce::StringArray ("Default Preset Not Found"));
        EXPECT_EQ (fresh.snapshot(), before);
        EXPECT_FALSE (presets.getChildFile ("User").exists());

        // Write access comes back first, because entries cannot be removed from a read-only
        // folder. The path must then be free for the next round and for later tests.
        presets.setReadOnly (false);
        presets.deleteRecursively();
        presets.deleteFile();
    }
}
