/*
 * Checks the notice queue: where a new notice is placed, which one is current and what gets
 * posted. The fixture connects a message bus and a recording listener to a fake processor, so a
 * test changes the queue and then reads the order with describe() and the posts with takePosted().
 * Messages posted on the test thread are read straight after the call, without pumping the message
 * loop. The last test instead works from several threads and checks only what must hold in
 * whatever order they ran.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <set>
#include <thread>

#include "notices/QRVActionableIssueManager.h"
#include "notices/QRVIssueNoDiskAccess.h"
#include "notices/QRVIssueYesNo.h"
#include "notices/QRVNetworkMessageIds.h"
#include "foundation/services/QRVMessageListener.h"
#include "foundation/services/QRVMessageManager.h"
#include "tests/support/FakeProcessorInterface.h"
#include "tests/support/TestEnvironment.h"

namespace
{
    // The recorder subscribes to these two ids alone, so a post with any other id would not appear
    // in takePosted().
    constexpr const char* changed = QRVNetworkMessageIds::actionableIssueQueueChanged;
    constexpr const char* popup = QRVNetworkMessageIds::showActionableIssuePopup;

    /** A notice with a given title and flags. */
    class TestIssue : public QRVIssues::IssueBase
    {
    public:
        TestIssue (juce::String t, bool forcedFlag = false, bool showFlag = true)
            : IssueBase (nullptr), title (std::move (t)), forced (forcedFlag), show (showFlag)
        {
        }

        std::vector<ButtonDescription> getButtonDescriptions() override { return {}; }
        // The title is the whole identifier here, so two test notices with the same title count as
        // duplicates in the queue.
        juce::String getTitle() override { return title; }
        bool isForced() override { return forced; }
        bool shouldShow() override { return show; }

    private:
        juce::String title;
        bool forced, show;
    };

    using Ptr = std::shared_ptr<QRVIssues::IssueBase>;

    // Each call makes a new object. Two calls with the same title therefore give notices that
    // share a hash but are different pointers, which the duplicate and containsIssue() tests rely
    // on.
    Ptr issue (const char* title, bool forced = false, bool show = true)
    {
        return std::make_shared<TestIssue> (title, forced, show);
    }

    // A real YesNo, since removeYesNoIssues() must tell it apart from a TestIssue. The message is
    // empty, so the title alone keeps two of them from being duplicates.
    Ptr yesNo (const char* title)
    {
        return std::make_shared<QRVIssues::YesNo> (
            nullptr,
            title,
            "",
            "",
            [] {},
            nullptr,
            "Yes",
            "No",
            QRVIssues::WarningIcon);
    }

    class IssueQueueTest : public ::testing::Test
    {
    protected:
        IssueQueueTest()
        {
            // The recorder is given the fake and not the bus, so the fake must point to the bus
            // before the subscriptions below.
            fake.messageManager = &bus;
            recorder.handler = [this] (const QRVMessage* m) { posted.add (m->messageId); };
            recorder.subscribe (changed);
            recorder.subscribe (popup);
        }

        /** Queue order as titles, the current one in brackets. */
        juce::String describe()
        {
            juce::StringArray titles;
            // The current notice and the list come from two separate calls, so the answer is
            // consistent only while no other thread changes the queue.
            auto current = queue.getCurrentIssue();

            for (auto& queued : queue.getIssues())
                titles.add (queued == current ? "[" + queued->getTitle() + "]" : queued->getTitle());

            return titles.joinIntoString (" ");
        }

        /** The messages posted since the last call. */
        juce::StringArray takePosted()
        {
            // Reading also empties the record, so a test can call this and drop the result to
            // discard the posts of its setup.
            auto result = posted;
            posted.clear();
            return result;
        }

        // The members below take the address of the fake, so it is declared first. Destruction
        // runs in reverse, which means the queue and the recorder are gone before the bus, and the
        // bus before the fake.
        FakeProcessorInterface fake;
        QRVMessageManager bus { &fake };
        QRVMessageListener recorder { &fake };
        juce::StringArray posted;
        QRVActionableIssueManager queue { &fake };
    };
}

// Pins the hash to known results for inputs of no, one and six bytes, so a change of start value,
// width or of the order of XOR and multiply shows up.
TEST (IssueIdentifierHash, IsSixtyFourBitFnv1a)
{
    EXPECT_EQ (QRVActionableIssueManager::hashIdentifier (""), 0xcbf29ce484222325ull);
    EXPECT_EQ (QRVActionableIssueManager::hashIdentifier ("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ (QRVActionableIssueManager::hashIdentifier ("foobar"), 0x85944171f73967e8ull);
}

TEST_F (IssueQueueTest, TheFirstNoticeBecomesCurrentAndIsAnnouncedAsAsked)
{
    struct Row
    {
        bool forced, showPopup, notify;
        juce::StringArray messages;
    };
    // The last row asks for a popup without notify and expects silence: for a first notice the
    // popup message depends on notify. With both set, changed comes before popup, and comparing
    // the arrays checks that order too.
    const Row rows[] = {
        { false, false, false, {} },
        { false, false, true, { changed } },
        { true, true, true, { changed, popup } },
        { false, true, false, {} },
    };

    for (const auto& row : rows)
    {
        // A new queue makes each row's notice the first one. It shares the fake with the fixture,
        // so its posts still reach the recorder.
        QRVActionableIssueManager fresh (&fake);
        auto a = issue ("A", row.forced);
        fresh.addIssue (a, row.showPopup, row.notify);
        EXPECT_EQ (fresh.getCurrentIssue(), a);
        EXPECT_EQ (fresh.getCurrentIssueNumber(), 1);
        // Adding is what fills in the hash; a notice that was never queued still has 0 there.
        EXPECT_EQ (a->identifierHash, QRVActionableIssueManager::hashIdentifier ("A"));
        EXPECT_EQ (takePosted(), row.messages) << row.forced << row.showPopup << row.notify;
    }
}

TEST_F (IssueQueueTest, NewNoticeGoesAfterTheCurrentOneAndTakesItsPlaceOnlyWhenAllowed)
{
    struct Row
    {
        const char* label;
        bool aForced, dForced, showPopup;
        const char* expected;
    };

    // All rows end in the order A D B, because D is placed directly after the current A and pushes
    // B back. The flags decide only who is current: D needs the popup request, and a forced A
    // yields only to a forced D.
    const Row rows[] = {
        { "no popup", false, false, false, "[A] D B" },
        { "popup, nothing forced", false, false, true, "A [D] B" },
        { "popup, forced current stays", true, false, true, "[A] D B" },
        { "popup, forced new takes over", true, true, true, "A [D] B" },
        { "no popup, forced new waits", false, true, false, "[A] D B" },
    };

    for (const auto& row : rows)
    {
        QRVActionableIssueManager fresh (&fake);
        fresh.addIssue (issue ("A", row.aForced), false, false);
        fresh.addIssue (issue ("B"), false, false);
        fresh.addIssue (issue ("D", row.dForced), row.showPopup, false);

        juce::StringArray titles;
        for (auto& queued : fresh.getIssues())
            titles.add (queued == fresh.getCurrentIssue() ? "[" + queued->getTitle() + "]" : queued->getTitle());

        EXPECT_EQ (titles.joinIntoString (" "), row.expected) << row.label;
    }
}

TEST_F (IssueQueueTest, MissingFolderNoticeTakesTheCurrentPlaceWheneverItMoves)
{
    queue.addIssue (issue ("A"), false, false);
    queue.addIssue (std::make_shared<QRVIssues::NoDiskAccess> (nullptr), false, false);
    queue.setCurrentIssue (queue.getIssues().front());
    // Being forced and asking for the popup would be enough to take over from an ordinary forced
    // notice, but the missing folder notice still ends up current.
    queue.addIssue (issue ("C", true), true, false);
    EXPECT_EQ (describe(), "A C [Missing Support Directory]");

    // Only one can ever be queued.
    queue.addIssue (std::make_shared<QRVIssues::NoDiskAccess> (nullptr), true, true);
    // This is a different object from the one already queued, but the class has one fixed
    // identifier, so it counts as a duplicate even with popup and notify set.
    EXPECT_EQ (queue.getNumIssues(), 3);
}

TEST_F (IssueQueueTest, DuplicateIsDroppedAndOnlyItsPopupRequestSurvives)
{
    queue.addIssue (issue ("A"), false, false);
    queue.addIssue (issue ("B"), false, false);
    takePosted();

    // Same title, so same hash: the new B is dropped. Nothing in the queue changed, and notify
    // alone posts nothing.
    queue.addIssue (issue ("B", true), false, true);
    EXPECT_EQ (takePosted(), juce::StringArray());
    queue.addIssue (issue ("B", true), true, false);
    EXPECT_EQ (takePosted(), juce::StringArray ({ popup }));
    // A newly placed B with a popup request would have become current here, as A is not forced. A
    // duplicate only has its popup request passed on, and A stays current.
    EXPECT_EQ (describe(), "[A] B");
}

TEST_F (IssueQueueTest, RemovingTheCurrentNoticeStepsOnFirst)
{
    auto a = issue ("A"), b = issue ("B"), d = issue ("D");
    queue.addIssue (a, false, false);
    // Added before B on purpose: each new notice goes right after the current A, so adding D and
    // then B gives A B D.
    queue.addIssue (d, false, false);
    queue.addIssue (b, false, false);
    ASSERT_EQ (describe(), "[A] B D");

    // B is not current, so no step is needed and only the removal itself is posted.
    queue.removeIssue (b);
    EXPECT_EQ (takePosted(), juce::StringArray ({ changed }));
    EXPECT_EQ (describe(), "[A] D");

    // False steps forward, from A to D.
    queue.stepCurrentIssue (false);
    takePosted();
    queue.removeIssue (d); // the current, last notice: stepping wraps to A
    // One post comes from stepping off D, the other from the removal.
    EXPECT_EQ (takePosted(), juce::StringArray ({ changed, changed }));
    EXPECT_EQ (describe(), "[A]");

    queue.removeIssue (issue ("never queued"));
    queue.removeIssue (nullptr);
    EXPECT_EQ (takePosted(), juce::StringArray());

    queue.removeIssue (a);
    EXPECT_EQ (queue.getCurrentIssue(), nullptr);
    // Numbers count from 1, so 0 means that there is no current notice.
    EXPECT_EQ (queue.getCurrentIssueNumber(), 0);
    EXPECT_FALSE (queue.hasIssues());
}

TEST_F (IssueQueueTest, AfterARemovalTheForcedNoticeNearestTheBackIsCurrent)
{
    queue.addIssue (issue ("A"), false, false);
    queue.addIssue (issue ("F1", true), false, false);
    queue.addIssue (issue ("F2", true), false, false);
    queue.addIssue (issue ("B"), false, false);
    // Each addition lands right behind A: first F1, then F2 in front of it, then B in front of
    // both.
    ASSERT_EQ (describe(), "[A] B F2 F1");

    // Index 1 is B, which is not current. The removal still moves the current place from A to F1,
    // the last forced notice in the order, and not to F2, which is nearer the front.
    queue.removeIssue (queue.getIssues()[1]);
    EXPECT_EQ (describe(), "A F2 [F1]");
}

TEST_F (IssueQueueTest, SteppingWrapsAroundBothWays)
{
    for (auto* t : { "A", "D", "B" })
        queue.addIssue (issue (t), false, false);

    ASSERT_EQ (describe(), "[A] B D");
    takePosted();

    // True steps back: from 1 the step wraps to 3, and the forward step below wraps from 3 to 1.
    queue.stepCurrentIssue (true);
    EXPECT_EQ (queue.getCurrentIssueNumber(), 3);
    queue.stepCurrentIssue (false);
    EXPECT_EQ (queue.getCurrentIssueNumber(), 1);
    EXPECT_EQ (takePosted(), juce::StringArray ({ changed, changed }));

    QRVActionableIssueManager empty (&fake);
    empty.stepCurrentIssue (false);
    EXPECT_EQ (takePosted(), juce::StringArray());
}

TEST_F (IssueQueueTest, RemovingYesNoNoticesLeavesTheOthers)
{
    queue.addIssue (yesNo ("Y1"), false, false);
    queue.addIssue (issue ("Other"), false, false);
    queue.addIssue (yesNo ("Y2"), false, false);
    ASSERT_EQ (describe(), "[Y1] Y2 Other");
    takePosted();

    // Y1 is current, so removing it steps on to Y2. That is the next one to go, and the second
    // step lands on Other.
    queue.removeYesNoIssues();
    EXPECT_EQ (describe(), "[Other]");
    // Both removals hit the current notice: each posts once for the step and once for itself.
    EXPECT_EQ (takePosted(), juce::StringArray ({ changed, changed, changed, changed }));
}

TEST_F (IssueQueueTest, NoticesToShowAreThoseShownOrForced)
{
    queue.addIssue (issue ("Ignored offer", false, false), false, false);
    EXPECT_FALSE (queue.hasIssuesToShow());
    EXPECT_FALSE (queue.hasForcedIssue());

    // Neither queued notice answers true from shouldShow(), so the forced flag alone turns both
    // answers true.
    queue.addIssue (issue ("Forced hidden", true, false), false, false);
    EXPECT_TRUE (queue.hasIssuesToShow());
    EXPECT_TRUE (queue.hasForcedIssue());
}

TEST_F (IssueQueueTest, ContainsComparesObjectsAndGetIssuesIsACopy)
{
    auto a = issue ("A");
    queue.addIssue (a, false, false);
    EXPECT_TRUE (queue.containsIssue (a));
    // Same title but another object: containsIssue() compares pointers, while addIssue() spots
    // duplicates by hash.
    EXPECT_FALSE (queue.containsIssue (issue ("A")));

    auto copy = queue.getIssues();
    copy.clear();
    EXPECT_EQ (queue.getNumIssues(), 1);
}

TEST_F (IssueQueueTest, ConcurrentAddsAndRemovesKeepOneNoticePerIdentifier)
{
    // Pool threads and the message thread all use the queue; posts from other threads are
    // delivered later, so the bus is not involved here.
    constexpr int numThreads = 8, perThread = 200;
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([this, t] {
            for (int i = 0; i < perThread; ++i)
            {
                // There are only 20 titles, "0" to "19", so the threads keep colliding on the same
                // identifiers. Adding t makes the same title forced in one thread and not in
                // another. The raw text lives until the end of this statement, by which time the
                // notice holds its own copy.
                auto n = issue (juce::String (i % 20).toRawUTF8(), (i + t) % 3 == 0);
                queue.addIssue (n, (i % 2) == 0, true);

                // The notice may have been dropped as a duplicate, so some of these calls name an
                // object that the queue does not hold.
                if (i % 7 == 0)
                    queue.removeIssue (n);

                queue.stepCurrentIssue ((i % 2) != 0);
                // The result is of no interest; the call is there to read the queue while other
                // threads write to it.
                queue.getCurrentIssueNumber();
            }
        });
    }

    for (auto& thread : threads)
        thread.join();

    auto queued = queue.getIssues();
    std::set<juce::uint64> hashes;

    for (auto& q : queued)
        hashes.insert (q->identifierHash);

    EXPECT_EQ (hashes.size(), queued.size());
    EXPECT_LE (queued.size(), 20u);
    // A queue with notices in it must have a current one, whichever additions and removals came
    // last.
    EXPECT_TRUE (queue.getCurrentIssue() != nullptr || queued.empty());

    // Lets the posts left by the threads be delivered while the fixture's bus and recorder still
    // exist.
    TestEnvironment::pumpMessagesFor (20);
}
