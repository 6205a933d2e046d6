/*
 * Builds the update notices directly, without a server, and checks what they show and what their
 * buttons change. The fixture supplies a processor over a reset product folder and a recorder of
 * posted message ids. A test presses a button by its caption, then compares the queue, the stored
 * versions and the recorded messages. A notice can be pressed without being queued, because its
 * action works through the processor it was built with. The texts expect the running build to be
 * version 1.0.0.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "tests/network/NetworkTestProcessor.h"
#include "tests/notices/NoticeChecks.h"
#include "network/QRVIssueDownloadNewVersion.h"
#include "notices/QRVIssueForcedVersionDownloadNotification.h"
#include "notices/QRVIssueForcedVersionInstallerPopup.h"
#include "notices/QRVIssueInstallNewVersion.h"
#include "notices/QRVIssueInstallNewVersionConfirm.h"
#include "notices/QRVIssueNotification.h"
#include "notices/QRVNetworkMessageIds.h"
#include "notices/QRVVersionBookkeeping.h"
#include "tests/support/LogFileLines.h"

using namespace QRVIssues;
using NoticeChecks::expectFace;
using NoticeChecks::Face;
using NoticeChecks::press;
namespace Ids = QRVNetworkMessageIds;

namespace
{
    class UpdateNoticesTest : public ::testing::Test
    {
    protected:
        // The folder is reset before the processor exists, so the processor starts from the
        // emptied state. The recorder comes last because it needs the live processor.
        UpdateNoticesTest()
        {
            LogFileLines::resetProductFolder();
            processor = std::make_unique<NetworkTestProcessor>();
            recorder = std::make_unique<MessageRecorder> (processor.get(),
                                                          juce::StringArray { Ids::showActionableIssuePopup,
                                                                              Ids::hideActionableIssuePopup,
                                                                              Ids::actionableIssueQueueChanged,
                                                                              Ids::installerDownloadStarted,
                                                                              Ids::installerDownloadFinished });
        }

        // The recorder holds a raw pointer to the processor, so it has to go first.
        ~UpdateNoticesTest() override
        {
            recorder.reset();
            processor.reset();
        }

        QRVActionableIssueManager& notices() { return *processor->issueManager; }
        QRVProcessorInterface* p() { return processor.get(); }

        // Member initialisers run before the constructor body, so this is worked out before the
        // folder reset. That does no harm, as it is only a path and these tests never create the
        // file.
        const juce::File installer = getInstallerFile ("1.2.0");
        std::unique_ptr<NetworkTestProcessor> processor;
        std::unique_ptr<MessageRecorder> recorder;
    };
}

TEST_F (UpdateNoticesTest, EachUpdateNoticeShowsItsTextsIconFlagsAndButtons)
{
    struct Row
    {
        std::shared_ptr<IssueBase> issue;
        Face face;
        // True for the four download and install offers, false for the confirmations and the
        // progress notices.
        bool updateIssue;
    };

    const char* const defaultQuestion = "What would you like to do?";

    // For the two offers, the forced flag removes "Ignore" and turns the small bell into a small
    // warning sign. For the confirmation it only removes "Cancel": the notice itself still reports
    // that it is not forced. The installer popup is forced either way, and its flag chooses
    // between a warning without buttons and a bell with "Dismiss".
    const Row rows[] = {
        { std::make_shared<DownloadNewVersion> (p(), "1.2.0", false),
          { "New Update Available",
            "Version 1.2.0 is ready to download.",
            defaultQuestion,
            SmallBellIcon,
            false,
            { "Ignore", "Download" } },
          true },
        { std::make_shared<DownloadNewVersion> (p(), "1.2.0", true),
          { "Version 1.0.0 is unsupported.",
            "Please download and install the new version.",
            defaultQuestion,
            SmallWarningIcon,
            true,
            { "Download" } },
          true },
        { std::make_shared<InstallNewVersion> (p(), installer, "1.2.0", false),
          { "New Update Available",
            "Version 1.2.0 is ready to install.",
            defaultQuestion,
            SmallBellIcon,
            false,
            { "Ignore", "Install" } },
          true },
        { std::make_shared<InstallNewVersion> (p(), installer, "1.2.0", true),
          { "Update Required",
            "Please install the new version.",
            defaultQuestion,
            SmallWarningIcon,
            true,
            { "Install" } },
          true },
        { std::make_shared<InstallNewVersionConfirm> (p(), installer, "1.2.0", false),
          { "DAW Restart Required",
            "Please quit your DAW once installation begins.",
            defaultQuestion,
            WarningIcon,
            false,
            { "Cancel", "Continue" } },
          false },
        { std::make_shared<InstallNewVersionConfirm> (p(), installer, "1.2.0", true),
          { "DAW Restart Required",
            "Please quit your DAW once installation begins.",
            defaultQuestion,
            WarningIcon,
            false,
            { "Continue" } },
          false },
        { std::make_shared<ForcedVersionDownloadNotification> (p()),
          { "Download In Progress", "Please Wait", "", PaperPlaneIcon, true, {} },
          false },
        { std::make_shared<ForcedVersionInstallerPopup> (p(), true),
          { "Update In Progress",
            "Continue with installation after quitting your DAW.",
            "Please quit your DAW now.",
            WarningIcon,
            true,
            {} },
          false },
        { std::make_shared<ForcedVersionInstallerPopup> (p(), false),
          { "Update In Progress",
            "Continue with installation after quitting your DAW.",
            "Please quit your DAW now.",
            BellIcon,
            true,
            { "Dismiss" } },
          false },
    };

    for (const auto& row : rows)
    {
        // expectFace sets its own trace with the title, so the trace below is only for the
        // isUpdateIssue check.
        expectFace (*row.issue, row.face);
        SCOPED_TRACE (row.face.title);
        EXPECT_EQ (row.issue->isUpdateIssue(), row.updateIssue);
    }
}

TEST_F (UpdateNoticesTest, IgnoreHidesBothOffersUntilANewerVersionIsKnown)
{
    setLastKnownVersion (p(), "1.2.0");
    auto download = std::make_shared<DownloadNewVersion> (p(), "1.2.0", false);
    // This offer is left out of the queue on purpose: whether it shows depends on the stored
    // versions, not on being queued.
    auto install = std::make_shared<InstallNewVersion> (p(), installer, "1.2.0", false);
    // With both flags false, queueing posts none of the recorded messages. The check after
    // "Ignore" can therefore expect the hide message alone without clearing the recorder first.
    notices().addIssue (download, false, false);
    EXPECT_TRUE (download->shouldShow());
    EXPECT_TRUE (notices().hasIssuesToShow());

    // press returns what the button's action returns, which is false for "Ignore" and true for
    // "Install" and "Cancel".
    EXPECT_FALSE (press (*download, "Ignore"));
    EXPECT_EQ (getLastIgnoredVersion (p()), "1.2.0");
    EXPECT_EQ (recorder->ids(), juce::StringArray ({ Ids::hideActionableIssuePopup }));
    EXPECT_FALSE (download->shouldShow());
    // The ignored version is stored once for both kinds of offer, so ignoring the download also
    // hides an installation that was never pressed.
    EXPECT_FALSE (install->shouldShow());
    EXPECT_FALSE (notices().hasIssuesToShow());
    EXPECT_EQ (notices().getNumIssues(), 1) << "an ignored offer stays queued";

    // The known version 1.3.0 is now above the ignored 1.2.0, so the old offer shows again
    // although its own text still names 1.2.0.
    setLastKnownVersion (p(), "1.3.0");
    EXPECT_TRUE (download->shouldShow());

    // "Install" clears the ignored version as "Download" does.
    press (*install, "Ignore");
    EXPECT_TRUE (press (*install, "Install"));
    // "0.0.0" is what a cleared version reads as.
    EXPECT_EQ (getLastIgnoredVersion (p()), "0.0.0");
}

TEST_F (UpdateNoticesTest, ConfirmationFollowsTheInstallOfferAndCancelIsADuplicateOfIt)
{
    auto install = std::make_shared<InstallNewVersion> (p(), installer, "1.2.0", false);
    // Queueing with both flags set may post messages of its own, so the recorder is emptied before
    // the button is pressed.
    notices().addIssue (install, true, true);
    recorder->received.clear();

    EXPECT_TRUE (press (*install, "Install"));
    EXPECT_TRUE (recorder->received.empty()) << "queued without notifying";
    const auto queue = notices().getIssues();
    ASSERT_EQ (queue.size(), 2u);
    // The cast proves the kind as well as the position: the confirmation sits directly behind the
    // offer that queued it.
    auto confirm = std::dynamic_pointer_cast<InstallNewVersionConfirm> (queue[1]);
    ASSERT_NE (confirm, nullptr);
    // Queueing the confirmation does not move the queue on; the offer stays current.
    EXPECT_EQ (notices().getCurrentIssue(), install);

    EXPECT_TRUE (press (*confirm, "Cancel"));
    // "Cancel" offers the same installation again. The queue still holds that offer, so the count
    // stays at 2 instead of growing to 3.
    EXPECT_EQ (notices().getNumIssues(), 2);
    EXPECT_EQ (recorder->ids(), juce::StringArray ({ Ids::hideActionableIssuePopup }));
}

TEST_F (UpdateNoticesTest, AForcedInstallOfferRemovesEveryDownloadInProgressNotice)
{
    // Three notices go in: a forced download offer, a progress notice and an unrelated one. Only
    // the middle one may disappear.
    auto forcedDownload = std::make_shared<DownloadNewVersion> (p(), "1.2.0", true);
    notices().addIssue (forcedDownload, true, true);
    notices().addIssue (std::make_shared<ForcedVersionDownloadNotification> (p()), false, false);
    notices().addIssue (std::make_shared<Notification> (p(), BellIcon, "Other", "Kept", ""), false, false);
    ASSERT_EQ (notices().getNumIssues(), 3);

    // Neither installation offer is queued at this point. Building one is enough to show the
    // effect, because the removal happens while a forced offer is constructed.
    const auto plainInstall = std::make_shared<InstallNewVersion> (p(), installer, "1.2.0", false);
    EXPECT_EQ (notices().getNumIssues(), 3) << "only a forced offer clears them";

    auto forcedInstall = std::make_shared<InstallNewVersion> (p(), installer, "1.2.0", true);
    juce::StringArray titles;

    for (auto& n : notices().getIssues())
        titles.add (n->getTitle());

    // Three notices have become two. The forced download offer stays, so the removal goes by the
    // kind of notice and not by its being forced.
    EXPECT_EQ (titles, juce::StringArray ({ "Version 1.0.0 is unsupported.", "Other" }));

    // The confirmation is never forced: behind a forced notice it does not become current.
    notices().addIssue (forcedInstall, true, true);
    notices().addIssue (std::make_shared<InstallNewVersionConfirm> (p(), installer, "1.2.0", true), true, true);
    EXPECT_EQ (notices().getCurrentIssue(), forcedInstall);
}
