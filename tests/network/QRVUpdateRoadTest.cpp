/*
 * Drives the update check and the download job against a loopback HTTP server, from the service's
 * JSON record to the installer on disk and the notice that offers it. A test sets the answers for
 * two server paths, prepares the version's folder if needed, runs the jobs, and then compares the
 * notice queue, the posted messages, the requests received and the files. The check stores the
 * versions, writes the change log and queues an offer. The download job asks for the record
 * itself, so it can run without a check before it. Anything prepared on disk has to come after
 * restart(), which resets the product folder.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "tests/network/FolderSnapshot.h"
#include "tests/network/LoopbackNetworkTest.h"
#include "tests/notices/NoticeChecks.h"
#include "network/QRVCheckForUpdateJob.h"
#include "network/QRVDownloadUpdateJob.h"
#include "network/QRVInstallerDownloadRequest.h"
#include "network/QRVInstallerFiles.h"
#include "notices/QRVIssueDiskPermissionsFailed.h"
#include "network/QRVIssueDownloadNewVersion.h"
#include "notices/QRVIssueForcedVersionDownloadNotification.h"
#include "notices/QRVIssueInstallNewVersion.h"
#include "notices/QRVIssueInstallNewVersionConfirm.h"
#include "notices/QRVNetworkMessageIds.h"
#include "notices/QRVVersionBookkeeping.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/platform/QRVProductFolders.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ScopedReadOnlyFolder.h"
#include "tests/support/TestEnvironment.h"

using Response = LoopbackHttpServer::Response;
using NoticeChecks::press;
namespace Ids = QRVNetworkMessageIds;

namespace
{
    const juce::String latestPath = "/api/v2/products/tarvex/versions/latest";
    const juce::String installerPath = "/files/setup.exe";
    // Marker text for an installer that was there before. It differs from every payload served, so
    // reading the file back shows whether it was replaced.
    const juce::String previousInstaller = "the previous installer";

    /** The service's record with four string members. */
    juce::String recordJson (const juce::String& version,
                             const juce::String& forcedVersion,
                             const juce::String& downloadUrl,
                             const juce::String& changelog = "Faster start-up.")
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("version", version);
        object->setProperty ("last_forced_update_version", forcedVersion);
        object->setProperty ("changelog", changelog);
        object->setProperty ("download_url_win", downloadUrl);
        // The var takes over the reference-counted object. The unique_ptr has to release it here,
        // or both would delete it.
        return juce::JSON::toString (juce::var (object.release()));
    }

    // The phrase is 19 characters long, so the payload is 95,000 bytes. It is plain text, which
    // lets a test compare a whole file with loadFileAsString.
    juce::String installerBytes() { return juce::String::repeatedString ("MZ installer bytes ", 5000); }

    // Adds the update jobs, the message recorder and queue helpers to the loopback fixture, which
    // owns the server and the processor.
    class UpdateRoadTest : public LoopbackNetworkTest
    {
    protected:
        UpdateRoadTest() { restart(); }

        // The recorder refers to the processor held by the base class, so it is released before
        // the base is destroyed.
        ~UpdateRoadTest() override { recorder.reset(); }

        /** A fresh processor over an empty product folder, with a recorder of the road's messages. */
        void restart()
        {
            // The order matters: the recorder lets go of the processor, the processor goes before
            // its folder is reset, and the new processor starts on the emptied folder. The server
            // is not touched, so its answers and its list of requests carry over.
            recorder.reset();
            processor.reset();
            LogFileLines::resetProductFolder();
            processor = std::make_unique<NetworkTestProcessor> (
                std::vector<std::pair<const char*, juce::var>> { { "LOG_LEVEL", 1 } });
            recorder = std::make_unique<MessageRecorder> (processor.get(),
                                                          juce::StringArray { Ids::showActionableIssuePopup,
                                                                              Ids::hideActionableIssuePopup,
                                                                              Ids::installerDownloadStarted,
                                                                              Ids::installerDownloadFinished });
        }

        // Calls the job directly instead of through a pool, so the check has finished when this
        // returns and its results can be tested at once.
        void runCheck() { QRVCheckForUpdateJob (processor.get()).runJob(); }

        // Also runs on the calling thread. The time limit bounds the transfer, so a test with an
        // answer that never ends can pass a short one.
        void runDownload (int timeLimitMs = 20000)
        {
            QRVDownloadUpdateJob job (processor.get());
            job.setDownloadTimeLimit (timeLimitMs);
            job.runJob();
        }

        QRVActionableIssueManager& notices() { return *processor->issueManager; }

        /** The queued notices of one kind, in queue order. */
        template <typename Notice>
        std::vector<std::shared_ptr<Notice>> queued()
        {
            std::vector<std::shared_ptr<Notice>> found;

            // A notice of another kind gives a null cast and is skipped, so an empty result means
            // that none of this kind is queued.
            for (auto& notice : notices().getIssues())
                if (auto typed = std::dynamic_pointer_cast<Notice> (notice))
                    found.push_back (typed);

            return found;
        }

        /** The settings folder that holds the maker folder: the tree a path escaping Updates
            would reach. Its snapshot leaves out Updates, the log and the settings file. */
        FolderSnapshot snapshotOutsideUpdates()
        {
            // The excluded places are those the jobs may change in normal work. Any other
            // difference between two snapshots is an unwanted write or deletion.
            return FolderSnapshot (
                getMakerFolder().getParentDirectory(),
                { getUpdatesFolder(), getLogFile().getParentDirectory(), processor->settingsStore->getSettingsFile() });
        }

        std::unique_ptr<MessageRecorder> recorder;
    };
}

TEST_F (UpdateRoadTest, CheckOffersTheDownloadWhoseInstallerThenOffersTheInstallation)
{
    const auto payload = installerBytes();
    // The last forced version, 0.9.0, is below the running 1.0.0, so 1.2.0 is offered as an
    // ordinary update with a choice.
    server.setResponse (latestPath, Response::withStatus (200, recordJson ("1.2.0", "0.9.0", at (installerPath))));
    server.setResponse (installerPath, Response::withStatus (200, payload));

    runCheck();

    EXPECT_EQ (getLastKnownVersion (processor.get()), "1.2.0");
    EXPECT_EQ (getLastForcedVersion (processor.get()), "0.9.0");
    const auto installer = getInstallerFile ("1.2.0");
    // The check writes the change log into the folder where the installer will go, but it does not
    // fetch the installer.
    EXPECT_EQ (installer.getSiblingFile ("Changelog.txt").loadFileAsString(), "Faster start-up.");
    EXPECT_FALSE (installer.exists());

    auto offer = std::dynamic_pointer_cast<QRVIssues::DownloadNewVersion> (notices().getCurrentIssue());
    ASSERT_NE (offer, nullptr);
    EXPECT_FALSE (offer->isForced());
    EXPECT_TRUE (offer->shouldShow());
    EXPECT_EQ (recorder->count (Ids::showActionableIssuePopup), 1);

    // "Download" runs the download job on the pool.
    EXPECT_TRUE (press (*offer, "Download"));
    // The job works on another thread and its messages arrive through the message loop, so the
    // loop has to be pumped here. It gives up after ten seconds.
    ASSERT_TRUE (
        TestEnvironment::pumpMessagesUntil ([&] { return recorder->count (Ids::installerDownloadFinished) == 1; },
                                            10000));
    // The first popup is the download offer from the check, the second the installation offer that
    // follows the finished download.
    EXPECT_EQ (recorder->ids(),
               juce::StringArray ({ Ids::showActionableIssuePopup,
                                    Ids::installerDownloadStarted,
                                    Ids::installerDownloadFinished,
                                    Ids::showActionableIssuePopup }));

    EXPECT_EQ (installer.loadFileAsString(), payload);
    EXPECT_TRUE (QRVInstallerFiles::isReady (installer));
    EXPECT_EQ (installer.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3)
        << "the installer, its record and the change log, no temporary file";

    const auto fileRequests = server.getRequestsFor (installerPath);
    ASSERT_EQ (fileRequests.size(), 1u);
    // The request for the installer file must go out without this header.
    EXPECT_TRUE (fileRequests[0].headers["X-CV-Request-ID"].isEmpty());

    auto install = std::dynamic_pointer_cast<QRVIssues::InstallNewVersion> (notices().getCurrentIssue());
    ASSERT_NE (install, nullptr);
    EXPECT_EQ (install->getInstallerFile(), installer);
    EXPECT_EQ (install->getMessage(), "Version 1.2.0 is ready to install.");

    // "Install" queues the confirmation right after it; "Cancel" there offers the same installation
    // again, which the queue drops as a duplicate, and hides the popup.
    EXPECT_TRUE (press (*install, "Install"));
    const auto confirms = queued<QRVIssues::InstallNewVersionConfirm>();
    ASSERT_EQ (confirms.size(), 1u);
    // Counted after the confirmation was queued, so any growth could only come from "Cancel".
    const auto numQueued = notices().getNumIssues();
    EXPECT_TRUE (press (*confirms[0], "Cancel"));
    EXPECT_EQ (notices().getNumIssues(), numQueued);
    EXPECT_EQ (recorder->count (Ids::hideActionableIssuePopup), 1);

    // A later check keeps the ready installer and its record, clears the rest of the folder, and
    // asks to queue the installation again (a duplicate), without the popup.
    const auto stale = installer.getSiblingFile ("Tarvex v1.2.0_temp0123.exe");
    stale.replaceWithText ("left by a crash");
    runCheck();
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (QRVInstallerFiles::isReady (installer));
    EXPECT_EQ (queued<QRVIssues::InstallNewVersion>().size(), 1u);
    // Still the two popups from before: the second check added none.
    EXPECT_EQ (recorder->count (Ids::showActionableIssuePopup), 2);
}

TEST_F (UpdateRoadTest, AForcedUpdateWaitsBehindDownloadInProgressUntilTheInstallerIsOffered)
{
    // The last forced version, 1.1.0, lies above the running 1.0.0, so the update is forced. The
    // version offered is still the latest one, 1.2.0.
    server.setResponse (latestPath, Response::withStatus (200, recordJson ("1.2.0", "1.1.0", at (installerPath))));
    server.setResponse (installerPath, Response::withStatus (200, installerBytes()));

    runCheck();
    auto offer = std::dynamic_pointer_cast<QRVIssues::DownloadNewVersion> (notices().getCurrentIssue());
    ASSERT_NE (offer, nullptr);
    EXPECT_TRUE (offer->isForced());
    EXPECT_EQ (offer->getTitle(), "Version 1.0.0 is unsupported.");

    recorder->received.clear();
    server.setResponse (installerPath, Response::stall ("part")); // keeps the job busy until we look
    EXPECT_TRUE (press (*offer, "Download"));

    // The queue is read while the transfer is stalled. If the job could finish, its installation
    // offer would already have removed the progress notice expected here.
    const auto queue = notices().getIssues();
    ASSERT_EQ (queue.size(), 2u);
    EXPECT_EQ (queue[0], offer);
    EXPECT_NE (std::dynamic_pointer_cast<QRVIssues::ForcedVersionDownloadNotification> (queue[1]), nullptr);
    // The progress notice is queued behind the forced offer and does not take its place as
    // current.
    EXPECT_EQ (notices().getCurrentIssue(), offer);
    EXPECT_TRUE (recorder->received.empty()) << "the button itself posts nothing";

    // Let the job finish on a second try of the whole road.
    processor->pools->stopAllJobs();
    server.setResponse (installerPath, Response::withStatus (200, installerBytes()));
    runDownload();

    const auto installs = queued<QRVIssues::InstallNewVersion>();
    ASSERT_EQ (installs.size(), 1u);
    EXPECT_TRUE (installs[0]->isForced());
    EXPECT_EQ (installs[0]->getTitle(), "Update Required");
    // The forced installation offer removes the progress notice as it is built, so nothing has to
    // take it out of the queue separately.
    EXPECT_TRUE (queued<QRVIssues::ForcedVersionDownloadNotification>().empty());
}

TEST_F (UpdateRoadTest, HostileAnswersNeverTouchAnythingOutsideUpdatesNorTheOldInstaller)
{
    // One server behaviour with the outcome it must have. The three outcome fields separate a
    // record refused by the check, an address refused before any connection, and a transfer that
    // starts but fails.
    struct Row
    {
        const char* label;
        Response latest;
        std::vector<Response> file; // answers for the installer path
        bool offered;               // the check queues a download offer
        bool started;               // the download job starts a transfer
        size_t transfers;           // requests that reach the installer path
    };

    // Builds a well-formed record with a chosen version. Without an address it points at the
    // loopback installer, so the version is the only thing a row varies.
    const auto record = [this] (const juce::String& version, const juce::String& url = {}) {
        return Response::withStatus (200, recordJson (version, "0.9.0", url.isNotEmpty() ? url : at (installerPath)));
    };

    // Lies inside the tree that the snapshots cover, so a version or an address leading there
    // would show up as a difference.
    const auto sentinel = getMakerFolder().getParentDirectory().getChildFile ("sentinel");
    const auto payload = installerBytes();

    // The first eleven rows are refused by the check, so nothing is offered or fetched. An http or
    // file address in the record still gives an offer, but no transfer starts. The redirects to
    // http, https and file stop after the first request. The loop makes one request plus one for
    // each redirect allowed. A 404 or a cut-off body is requested twice, while an announced size
    // of 2 GiB, a stall or a trickle is requested once. The oversize record is 2,097,152 bytes and
    // the trickle 67,108,864.
    const Row rows[] = {
        { "bad JSON", Response::withStatus (200, "{ \"version\": \"1.2.0\", "), {}, false, false, 0 },
        { "not an object", Response::withStatus (200, "[\"1.2.0\"]"), {}, false, false, 0 },
        { "non-string members",
          Response::withStatus (200, "{ \"version\": 1.2, \"changelog\": [], \"download_url_win\": 7 }"),
          {},
          false,
          false,
          0 },
        { "non-string changelog",
          Response::withStatus (200, "{ \"version\": \"1.2.0\", \"changelog\": null, \"download_url_win\": 7 }"),
          {},
          false,
          false,
          0 },
        { "version ../1.0.0", record ("../1.0.0"), {}, false, false, 0 },
        { "version ../../x", record ("../../sentinel"), {}, false, false, 0 },
        { "absolute version", record (sentinel.getChildFile ("1.2.0").getFullPathName()), {}, false, false, 0 },
        { "version 1.0", record ("1.0"), {}, false, false, 0 },
        { "version 9.9.9b", record ("9.9.9b"), {}, false, false, 0 },
        { "version 1..2", record ("1..2"), {}, false, false, 0 },
        { "oversize record", Response::huge (2u << 20), {}, false, false, 0 },
        { "http URL", record ("1.2.0", "http://downloads.tarvex.example/setup.exe"), {}, true, false, 0 },
        { "file URL",
          record ("1.2.0", "file://" + sentinel.getChildFile ("keep.txt").getFullPathName()),
          {},
          true,
          false,
          0 },
        { "redirect to http",
          record ("1.2.0"),
          { Response::redirect (302, "http://downloads.tarvex.example/x.exe") },
          true,
          true,
          1 },
        { "redirect to https",
          record ("1.2.0"),
          { Response::redirect (301, "https" + at (installerPath).fromFirstOccurrenceOf ("http", false, false)) },
          true,
          true,
          1 },
        { "redirect to file", record ("1.2.0"), { Response::redirect (307, "file:///etc/passwd") }, true, true, 1 },
        { "redirect loop",
          record ("1.2.0"),
          { Response::redirect (302, installerPath) },
          true,
          true,
          (size_t) QRVInstallerDownloadRequest::maxRedirects + 1 },
        { "not found", record ("1.2.0"), { Response::withStatus (404, "nope") }, true, true, 2 },
        { "cut-off download", record ("1.2.0"), { Response::truncated (payload) }, true, true, 2 },
        { "announced 2 GiB",
          record ("1.2.0"),
          { Response::announcing ((juce::int64) 2 << 30, payload) },
          true,
          true,
          1 },
        { "hang in the body", record ("1.2.0"), { Response::stall (payload) }, true, true, 1 },
        { "endless trickle", record ("1.2.0"), { Response::trickle (64u << 20) }, true, true, 1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        // Has to come before the files are laid out below, because it resets the product folder.
        restart();
        server.setResponse (latestPath, row.latest);
        // Rows without an answer of their own get a complete, valid installer. If such a row
        // fetched it by mistake, the download would succeed and the checks below would notice.
        server.setResponses (installerPath,
                             row.file.empty() ? std::vector<Response> { Response::withStatus (200, payload) }
                                              : row.file);
        // The server lives on across the rows, so a row's transfers are counted as a difference.
        const auto transfersBefore = server.getRequestsFor (installerPath).size();

        sentinel.getChildFile ("keep.txt").replaceWithText ("sentinel");
        const auto installer = getInstallerFile ("1.2.0");
        installer.getParentDirectory().createDirectory();
        // No record file is written beside it, so this installer does not count as ready and the
        // download job has a reason to fetch. It must survive both the check's clearing of the
        // folder and the failed transfer.
        installer.replaceWithText (previousInstaller);
        // Taken once the sentinel file and the old installer are in place, so only the two jobs
        // can cause a difference.
        const auto before = snapshotOutsideUpdates();

        runCheck();
        // Runs in refused rows too, because the job reads the record itself and has to refuse it
        // independently of the check. The limit of 1.5 seconds ends the stalled and trickling
        // answers.
        runDownload (1500);

        const auto after = snapshotOutsideUpdates();
        EXPECT_TRUE (before == after) << FolderSnapshot::describeDifferences (before, after);
        EXPECT_EQ (installer.loadFileAsString(), previousInstaller);
        // A record appearing here would make the old installer pass for a completed download.
        EXPECT_FALSE (QRVInstallerFiles::getRecordFile (installer).exists());

        EXPECT_EQ (queued<QRVIssues::DownloadNewVersion>().size(), row.offered ? 1u : 0u);
        EXPECT_TRUE (queued<QRVIssues::InstallNewVersion>().empty());
        EXPECT_EQ (recorder->count (Ids::installerDownloadStarted), row.started ? 1 : 0);
        // A failed transfer posts the start message but never the finish message.
        EXPECT_EQ (recorder->count (Ids::installerDownloadFinished), 0);
        EXPECT_EQ (server.getRequestsFor (installerPath).size() - transfersBefore, row.transfers);

        if (! row.offered)
        {
            // A refusal may be logged in either of two forms, and both jobs meet the same bad
            // record, so at least one line is required instead of an exact number.
            EXPECT_GE (countLogLines ("UPDATE CHECK FAILED: ")
                           + countLogLines ("====================   BEGIN ERROR LOG"),
                       1);
            EXPECT_EQ (getLastKnownVersion (processor.get()), "0.0.0") << "nothing of a refused record is stored";
            // The one file is the old installer, so no change log was written from the refused
            // record either.
            EXPECT_EQ (installer.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
        }
    }
}

TEST_F (UpdateRoadTest, OnlyAnInstallerMatchingOurOwnRecordCountsAsDownloaded)
{
    struct Row
    {
        const char* label;
        // Puts the installer path into the row's state before anything else runs; its folder
        // already exists by then.
        std::function<void (const juce::File& installer)> prepare;
        bool ready;
    };

    // The record describes the file as it is when writeRecord runs, so the content has to be
    // written first. Rows that change the file afterwards leave the two in disagreement.
    const auto ours = [] (const juce::File& installer) {
        installer.replaceWithText (installerBytes());
        QRVInstallerFiles::writeRecord (installer);
    };

    // "tampered" swaps two letters, which keeps the size at 95,000 bytes, so only the hash can
    // reveal it. "partial" drops ten characters and leaves 94,990. "foreign record" keeps the
    // right installer but puts a record beside it that does not describe it.
    const Row rows[] = {
        { "our own download", ours, true },
        { "foreign file", [] (const juce::File& f) { f.replaceWithText (installerBytes()); }, false },
        { "tampered",
          [&] (const juce::File& f) {
              ours (f);
              f.replaceWithText (installerBytes().replace ("MZ", "ZM"));
          },
          false },
        { "partial",
          [&] (const juce::File& f) {
              ours (f);
              f.replaceWithText (installerBytes().dropLastCharacters (10));
          },
          false },
        { "foreign record",
          [&] (const juce::File& f) {
              ours (f);
              QRVInstallerFiles::getRecordFile (f).replaceWithText ("sha256 x\nsize 1\n");
          },
          false },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); }, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        restart();
        server.setResponse (latestPath, Response::withStatus (200, recordJson ("1.2.0", "0.9.0", at (installerPath))));
        // Deliberately not the bytes that the rows prepare, so a fetched file can be told from one
        // that was left in place.
        server.setResponse (installerPath, Response::withStatus (200, "the real installer"));

        const auto installer = getInstallerFile ("1.2.0");
        installer.getParentDirectory().createDirectory();
        row.prepare (installer);
        // Asked before any job runs, so the answer comes from the prepared files alone.
        EXPECT_EQ (QRVInstallerFiles::isReady (installer), row.ready);

        runCheck();
        // Exactly one of the two offers appears: the installation when the file is ready,
        // otherwise the download.
        EXPECT_EQ (queued<QRVIssues::InstallNewVersion>().size(), row.ready ? 1u : 0u);
        EXPECT_EQ (queued<QRVIssues::DownloadNewVersion>().size(), row.ready ? 0u : 1u);

        // The download job fetches again whatever is not ready.
        runDownload();
        EXPECT_EQ (server.getRequestsFor (installerPath).empty(), row.ready);
        // The recorder is new for each row, so this counts the current row's download only.
        EXPECT_EQ (recorder->count (Ids::installerDownloadStarted), row.ready ? 0 : 1);

        // The last row has a folder at the installer path, so the content is compared only where a
        // regular file exists afterwards. A fetched file must have a matching record and count as
        // ready.
        if (! row.ready && installer.existsAsFile())
        {
            EXPECT_EQ (installer.loadFileAsString(), "the real installer");
            EXPECT_TRUE (QRVInstallerFiles::isReady (installer));
        }
    }
}

TEST_F (UpdateRoadTest, AVersionNotNewerThanThisBuildIsRecordedButNotOffered)
{
    // The service names the running version, 1.0.0, as the latest, so equal counts as not newer.
    server.setResponse (latestPath, Response::withStatus (200, recordJson ("1.0.0", "0.0.0", at (installerPath))));

    runCheck();
    // Run without an offer to show that the download job compares the versions itself and does not
    // rely on the check.
    runDownload();

    EXPECT_EQ (getLastKnownVersion (processor.get()), "1.0.0");
    // Not even the version's folder is created, so no change log is written for it.
    EXPECT_FALSE (getInstallerFile ("1.0.0").getParentDirectory().exists());
    EXPECT_EQ (notices().getNumIssues(), 0);
    EXPECT_TRUE (server.getRequestsFor (installerPath).empty());
}

TEST_F (UpdateRoadTest, AFileThatCannotBeDeletedRaisesOneDiskPermissionsNotice)
{
    server.setResponse (latestPath, Response::withStatus (200, recordJson ("1.2.0", "0.9.0", at (installerPath))));
    const auto folder = getInstallerFile ("1.2.0").getParentDirectory();
    folder.createDirectory();
    // Something for the check to clear away; the folder being read-only makes that deletion fail.
    folder.getChildFile ("old.log").replaceWithText ("x");
    auto readOnly = std::make_unique<ScopedReadOnlyFolder> (folder);

    // Some accounts and file systems ignore the read-only state. The failure cannot be produced
    // there, so the test is skipped.
    if (! readOnly->refusesWrites())
        GTEST_SKIP() << "no way to make a folder read-only here: " << readOnly->whyNot();

    runCheck();
    // Write access comes back before the assertions, so a failing one does not leave a locked
    // folder behind.
    readOnly.reset();

    const auto found = queued<QRVIssues::DiskPermissionsFailed>();
    ASSERT_EQ (found.size(), 1u);
    // The notice names the folder, not the file that could not be deleted.
    EXPECT_EQ (found[0]->getPath(), folder);
    // The permissions notice is the only one: the check queues no download offer after this
    // failure.
    EXPECT_EQ (notices().getNumIssues(), 1);
    EXPECT_FALSE (folder.getChildFile ("Changelog.txt").exists());
}

// An installer that cannot be written is not fetched at all, for root as for anyone else.
TEST_F (UpdateRoadTest, AnInstallerDownloadIntoAReadOnlyFolderFailsWithoutConnecting)
{
    server.setResponse (latestPath, Response::withStatus (200, recordJson ("1.2.0", "0.9.0", at (installerPath))));
    server.setResponse (installerPath, Response::withStatus (200, installerBytes()));
    const auto folder = getInstallerFile ("1.2.0").getParentDirectory();
    folder.createDirectory();
    auto readOnly = std::make_unique<ScopedReadOnlyFolder> (folder);

    if (! readOnly->refusesWrites())
        GTEST_SKIP() << "no way to make a folder read-only here: " << readOnly->whyNot();

    // No check runs first, so the job meets the read-only folder itself. It still requests the
    // record; only the installer request must be absent.
    runDownload();
    readOnly.reset();

    EXPECT_TRUE (server.getRequestsFor (installerPath).empty());
    EXPECT_EQ (countLogLines ("Status code: -2"), 1) << "reported as a permissions failure";
    EXPECT_FALSE (getInstallerFile ("1.2.0").exists());
    EXPECT_TRUE (queued<QRVIssues::InstallNewVersion>().empty());
}

TEST_F (UpdateRoadTest, StoppingThePoolsEndsAHangingDownloadAtOnceAndKeepsTheOldInstaller)
{
    server.setResponse (latestPath, Response::withStatus (200, recordJson ("1.2.0", "0.9.0", at (installerPath))));
    server.setResponse (installerPath, Response::stall ("partial"));

    const auto installer = getInstallerFile ("1.2.0");
    installer.getParentDirectory().createDirectory();
    installer.replaceWithText (previousInstaller);

    // Goes through the pool, unlike runDownload, because the test thread has to stay free to stop
    // the job.
    processor->pools->addJob (std::make_shared<QRVDownloadUpdateJob> (processor.get()), {}, {});
    // The first request is for the record and the second for the installer, so from here on the
    // transfer has begun.
    ASSERT_TRUE (server.waitForRequests (2));
    // Gives the job time to settle into waiting for the rest of the body, which is the state the
    // stop has to interrupt.
    juce::Thread::sleep (200);

    const auto start = juce::Time::getMillisecondCounter();
    processor->pools->stopAllJobs();
    // Both readings are unsigned 32-bit values, so the difference stays right even if the counter
    // wraps between them.
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    // Finishing at least half a second before the connection timeout shows that the stop ended the
    // wait and not the timeout.
    EXPECT_LT (elapsed, (juce::uint32) QRVRequestBase::connectionTimeoutMs - 500) << elapsed << " ms";
    EXPECT_EQ (installer.loadFileAsString(), previousInstaller);
    // The old installer is the only file left, so the partial body has been removed as well.
    EXPECT_EQ (installer.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1)
        << "no temporary file left";
    EXPECT_TRUE (queued<QRVIssues::InstallNewVersion>().empty());
    EXPECT_FALSE (processor->requestManager->isConnectionStateKnown()) << "a stopped download does not report";
}
