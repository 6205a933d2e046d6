/*
 * Checks the notices themselves, without a queue: their texts, icons, flags, identifiers and
 * button actions. Most tests walk a table that pairs a notice with what it should show or do, and
 * use the NoticeChecks helpers to read captions or press a button by its caption. Actions that
 * open a page or reveal a file go to a RecordingDesktopShell, which has to exist while the button
 * is pressed. The disk permission test works on real temporary files, because that notice's text
 * depends on what exists.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/notices/NoticeChecks.h"
#include "notices/QRVIssueConnectionFailed.h"
#include "notices/QRVIssueDiskPermissionsFailed.h"
#include "notices/QRVIssueInstallNewVersionConfirm.h"
#include "notices/QRVIssueMaintenanceMode.h"
#include "notices/QRVIssueNoDiskAccess.h"
#include "notices/QRVIssueNotification.h"
#include "notices/QRVIssueUnknownContent.h"
#include "notices/QRVIssueYesNo.h"
#include "foundation/settings/QRVServiceEndpoints.h"
#include "tests/support/RecordingDesktopShell.h"
#include "tests/support/TestEnvironment.h"

using namespace QRVIssues;
using NoticeChecks::captions;
using NoticeChecks::expectFace;
using NoticeChecks::Face;
using NoticeChecks::press;

TEST (Notices, EachClassShowsItsOwnTextsIconFlagsAndButtons)
{
    struct Row
    {
        std::shared_ptr<IssueBase> issue;
        Face face;
    };

    // The captions are compared in display order, so YesNo must list "No" before "Yes" although
    // its constructor takes them the other way round. Only the connection and maintenance notices
    // are not forced.
    const Row rows[] = {
        { std::make_shared<NoDiskAccess> (nullptr),
          { "Missing Support Directory",
            "The required support directory is unavailable.",
            "Please quit and re-install the plugin to resolve the issue.",
            WarningIcon,
            true,
            { "Download Installer" } } },
        { std::make_shared<Notification> (nullptr,
                                          BellIcon,
                                          "Update Required",
                                          "Needs 2.0.0",
                                          "Please update and try again."),
          { "Update Required", "Needs 2.0.0", "Please update and try again.", BellIcon, true, { "Dismiss" } } },
        { std::make_shared<YesNo> (
              nullptr,
              "Error Loading Preset",
              "\"x\" is broken",
              "Would you like to reveal the file?",
              [] {},
              nullptr,
              "Yes",
              "No",
              WarningIcon),
          { "Error Loading Preset",
            "\"x\" is broken",
            "Would you like to reveal the file?",
            WarningIcon,
            true,
            { "No", "Yes" } } },
        { std::make_shared<ConnectionFailed> (nullptr),
          { "Connection Failed", "Please check your internet connection.", "", WarningIcon, false, { "Dismiss" } } },
        { std::make_shared<MaintenanceMode> (nullptr),
          { "Maintenance Mode",
            "We're in maintenance mode, please try again later.",
            "",
            WarningIcon,
            false,
            { "Dismiss" } } },
    };

    for (const auto& row : rows)
    {
        expectFace (*row.issue, row.face);
        SCOPED_TRACE (row.face.title);
        EXPECT_TRUE (row.issue->shouldShow());
        EXPECT_FALSE (row.issue->isUpdateIssue());
        // The queue sets the hash when a notice is added. Nothing is queued here, so it is still
        // 0.
        EXPECT_EQ (row.issue->identifierHash, 0u);
    }
}

TEST (Notices, IdentifierIsTitleThenMessageExceptForTheMissingFolderNotice)
{
    Notification preset (nullptr,
                         WarningIcon,
                         "Unable To Locate Preset File",
                         "\"a\"",
                         "Please check if preset exists and try again.");
    // Title and message are joined without a separator, and the question plays no part: 28
    // characters of title and 3 of message, quotes included, make the 31 checked below.
    EXPECT_EQ (preset.getIdentifier(), std::string ("Unable To Locate Preset File\"a\""));
    EXPECT_EQ (preset.getIdentifier().size(), 31u);

    // A fixed text rather than title and message, so rewording this notice does not change which
    // notices count as its duplicates.
    EXPECT_EQ (NoDiskAccess (nullptr).getIdentifier(), "NO_DISK_ACCESS");
    EXPECT_NE (ConnectionFailed (nullptr).getIdentifier(), MaintenanceMode (nullptr).getIdentifier());

    // Non-ASCII titles contribute their UTF-8 bytes.
    Notification accented (nullptr, WarningIcon, juce::String::fromUTF8 ("Pr\xc3\xa9set"), "", "");
    // The accented letter takes two bytes, so six characters give an identifier of seven bytes. In
    // the literal the letter s ends the hex escape; a following character from a to f or a digit
    // would be read as part of it.
    EXPECT_EQ (accented.getIdentifier(), std::string ("Pr\xc3\xa9set"));
}

TEST (Notices, YesNoButtonsRunTheirActionsAndAnEmptyNoActionIsHarmless)
{
    int yes = 0, no = 0;
    YesNo withBoth (
        nullptr,
        "T",
        "M",
        "Q",
        [&] { ++yes; },
        [&] { ++no; },
        "Yes",
        "No",
        WarningIcon);
    // The actions are called through their index below: 0 is "No" and 1 is "Yes", in display order
    // and not in the order of the constructor arguments.
    auto buttons = withBoth.getButtonDescriptions();
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_TRUE (buttons[0].action());
    // Checks both counters after the first press, so actions attached to the wrong buttons would
    // show.
    EXPECT_EQ (no, 1);
    EXPECT_EQ (yes, 0);
    EXPECT_TRUE (buttons[1].action());
    EXPECT_EQ (yes, 1);

    YesNo withoutNo (
        nullptr,
        "T",
        "M",
        "Q",
        [&] { ++yes; },
        nullptr,
        "Yes",
        "No",
        WarningIcon);
    // A null action must not be called, yet the button still answers true. The counter stays at 1
    // from the first notice, so the press did not run the yes action instead.
    EXPECT_TRUE (withoutNo.getButtonDescriptions()[0].action());
    EXPECT_EQ (yes, 1);
}

TEST (Notices, DiskPermissionsNoticeNamesTheNearestPlaceThatExists)
{
    const auto root = TestEnvironment::makeTempFolder ("permissions");
    const auto existingFile = root.getChildFile ("present.txt");
    existingFile.replaceWithText ("x");

    // The notice names the given path if it exists and its parent otherwise, climbing one level
    // only: for gone/x the answer is gone, although that is missing too, and not root. The kind is
    // "Folder" only for a folder that exists, so the missing gone is called a "File", as is the
    // empty path.
    struct Row
    {
        const char* label;
        juce::File given;
        juce::File named;
        const char* kind;
    };

    // clang-format off
    const Row rows[] = {
        { "existing folder", root, root, "Folder" },
        { "existing file", existingFile, existingFile, "File" },
        { "missing file, folder there", root.getChildFile ("missing.exe"), root, "Folder" },
        { "missing file and folder", root.getChildFile ("gone").getChildFile ("x"), root.getChildFile ("gone"),
          "File" },
        { "empty path", juce::File(), juce::File(), "File" },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        DiskPermissionsFailed issue (nullptr, row.given);
        EXPECT_EQ (issue.getPath(), row.named);
        EXPECT_EQ (issue.getKindText(), row.kind);
        EXPECT_EQ (issue.getTitle(), juce::String ("Incorrect ") + row.kind + " Permissions");
        EXPECT_EQ (issue.getMessage(), "Please add user write access permissions to:\n" + row.named.getFullPathName());
        EXPECT_EQ (issue.getQuestion(), "What would you like to do?");
        // The caption follows the kind of the named path and not of the given one: a missing file
        // in an existing folder offers "Open Folder".
        EXPECT_EQ (captions (issue), juce::StringArray (juce::String ("Dismiss"), juce::String ("Open ") + row.kind));
    }
}

TEST (Notices, EachButtonThatLeavesForTheDesktopGoesThroughTheDesktopShell)
{
    const auto folder = TestEnvironment::makeTempFolder ("shell-buttons");
    const auto installer = folder.getChildFile ("Tarvex Installer.exe");
    installer.replaceWithText ("x");

    struct Row
    {
        std::shared_ptr<IssueBase> issue;
        const char* button;
        juce::StringArray openedUrls, revealedFiles;
    };

    // Each row expects one entry in one list and none in the other, so an action that both opened
    // a page and revealed a file would fail. The expected address passes through juce::URL to get
    // the escaped form that toString (true) gives.
    const Row rows[] = {
        { std::make_shared<NoDiskAccess> (nullptr),
          "Download Installer",
          { juce::URL (QRVServiceEndpoints::getProductDownloadPageUrl()).toString (true) },
          {} },
        { std::make_shared<DiskPermissionsFailed> (nullptr, folder), "Open Folder", {}, { folder.getFullPathName() } },
        { std::make_shared<InstallNewVersionConfirm> (nullptr, installer, "1.2.0", false),
          "Continue",
          {},
          { installer.getFullPathName() } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.button);
        // A new recorder for each row starts with empty lists, so a row sees only its own press.
        // It must be in place before the button is pressed.
        RecordingDesktopShell desktop;
        // The result is not checked here, but a caption that does not exist already fails the test
        // inside press().
        press (*row.issue, row.button);
        EXPECT_EQ (desktop.openedUrls, row.openedUrls);
        EXPECT_EQ (desktop.revealedFiles, row.revealedFiles);
    }
}

TEST (Notices, ContentNoticesOfTheTwoKindsAreDistinct)
{
    // Both notices have the same name and differ only in the content type. With equal identifiers
    // the queue would drop the second one as a duplicate.
    UnknownContent<QRVDBSample> sample (nullptr, "Kick");
    UnknownContent<QRVDBWavetable> wavetable (nullptr, "Kick");
    EXPECT_NE (sample.getIdentifier(), wavetable.getIdentifier());
    EXPECT_FALSE (sample.isForced());
}

TEST (Notices, IconsAreWhiteSvgDocumentsOfTheirCanvasSize)
{
    struct Row
    {
        const char* label;
        IssueIcon icon;
        int width, height;
    };
    // clang-format off
    const Row rows[] = {
        { "warning", WarningIcon, 330, 70 },
        { "bell", BellIcon, 330, 70 },
        { "paper plane", PaperPlaneIcon, 330, 70 },
        { "small warning", SmallWarningIcon, 48, 45 },
        { "small bell", SmallBellIcon, 38, 45 },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        // The pointer is read right below, so a null one must end the test here; the remaining
        // rows are then not checked.
        ASSERT_NE (row.icon.svgData, nullptr);
        // The length is passed along, so the text is read by its stated size and numBytes is
        // tested together with the data.
        const auto text = juce::String::fromUTF8 (row.icon.svgData, (int) row.icon.numBytes);
        auto svg = juce::parseXML (text);
        ASSERT_NE (svg, nullptr);
        EXPECT_TRUE (svg->hasTagName ("svg"));
        // For the warning icon this is "0 0 330 70": the origin must be zero and the numbers
        // whole, as the attribute is compared as text.
        EXPECT_EQ (svg->getStringAttribute ("viewBox"),
                   "0 0 " + juce::String (row.width) + " " + juce::String (row.height));
        EXPECT_TRUE (text.contains ("fill=\"white\""));
        // Well-formed XML is not enough: JUCE must also be able to build a drawable from it.
        EXPECT_NE (juce::Drawable::createFromSVG (*svg), nullptr);
    }
}
