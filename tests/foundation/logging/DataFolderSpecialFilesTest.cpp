/*
 * Creates the processor while its settings file or a preset is something that cannot be read
 * normally, and checks that creation finishes, the problem is logged and audio still flows. Each
 * case pairs a path in the product's folders with a maker that puts the odd object there, which
 * must happen before creation starts. Creation runs on a second thread while the test thread pumps
 * messages, so a hang becomes a failed time limit. The fixture removes the object afterwards.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <future>

#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/platform/QRVProductFolders.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestEnvironment.h"

#if ! JUCE_WINDOWS
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace
{
    /** Puts something that is not a readable settings or preset file at the path; false when the
        platform cannot make it. */
    using Maker = std::function<bool (const juce::File&)>;

    bool makeOversizeXml (const juce::File& file)
    {
        // Well-formed, and what it says would be applied if it were read: the padding goes after
        // the outer element, where the reader ignores it.
        juce::FileOutputStream out (file);

        if (! out.openedOk())
            return false;

        // Serves both targets: read as settings it would set OVERSIZE_MARKER, which the test looks
        // for, and read as a preset it would offer a tag.
        out << "<GLOBAL_INFO OVERSIZE_MARKER=\"1\"><Meta TAGS=\"Oversize\"/></GLOBAL_INFO>\n";
        // 65536 spaces, written 160 times, make 10485760 bytes.
        const juce::String padding = juce::String::repeatedString (" ", 1 << 16);

        for (int i = 0; i < 160; ++i) // 10 MiB
            out << padding;

        return out.getStatus().wasOk();
    }

    bool makeDirectory (const juce::File& file) { return file.createDirectory().wasOk(); }

#if ! JUCE_WINDOWS
    // The device never reports an end, so reading it to the end would never finish.
    bool makeLinkToZeroDevice (const juce::File& file)
    {
        return juce::File ("/dev/zero").createSymbolicLink (file, true);
    }
    // Opening a pipe for reading blocks until something opens it for writing, so a plain open
    // would hang here.
    bool makeFifo (const juce::File& file) { return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0; }

    bool makeSocket (const juce::File& file)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = file.getFullPathName().toStdString();

        // Refusing an equal length keeps one zero byte after the path, as the address was zeroed
        // at the start. A long temporary path therefore skips the case instead of overrunning the
        // field.
        if (path.size() >= sizeof (address.sun_path))
            return false;

        std::copy (path.begin(), path.end(), address.sun_path);
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        // Binding is what creates the socket file; nothing ever listens on it.
        const bool bound = fd >= 0 && ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;

        if (fd >= 0)
            ::close (fd); // the socket file stays

        return bound;
    }

    /** A reader stuck opening the pipe is released by a writer that comes and goes. */
    void releaseFifoReaders (const juce::File& file)
    {
        // Without O_NONBLOCK this open would itself wait for a reader; with it, the open fails at
        // once if there is none. Closing again gives the released reader an end of file.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

        if (fd >= 0)
            ::close (fd);
    }
#endif

    enum class Target
    {
        settings,
        preset
    };

    struct SpecialFileCase
    {
        const char* name;
        Target target;
        Maker make;
        const char* logged; // the start of the log line that reports it; empty: nothing to report
    };

    juce::File pathOf (Target target)
    {
        return target == Target::settings ? getProductFolder().getChildFile ("global.settings")
                                          : getPresetsFolder().getChildFile ("Pack").getChildFile ("Odd.xml");
    }

    std::vector<SpecialFileCase> specialFileCases()
    {
        std::vector<SpecialFileCase> cases {
            { "settingsOversize", Target::settings, makeOversizeXml, "SETTINGS FILE IS LARGER THAN" },
            { "settingsDirectory", Target::settings, makeDirectory, "SETTINGS FILE IS NOT A FILE" },
            { "presetOversize", Target::preset, makeOversizeXml, "PRESET SKIPPED BY THE TAG INDEX" },
        };

#if ! JUCE_WINDOWS
        // The settings socket case asks only for the words that the other settings messages share,
        // so it does not fix the reason given.
        const std::vector<SpecialFileCase> posixOnly {
            { "settingsLinkToZeroDevice",
              Target::settings,
              makeLinkToZeroDevice,
              "SETTINGS FILE IS NOT A REGULAR FILE" },
            { "settingsFifo", Target::settings, makeFifo, "SETTINGS FILE IS NOT A REGULAR FILE" },
            { "settingsSocket", Target::settings, makeSocket, "SETTINGS FILE" },
            { "presetLinkToZeroDevice", Target::preset, makeLinkToZeroDevice, "PRESET SKIPPED BY THE TAG INDEX" },
            { "presetFifo", Target::preset, makeFifo, "PRESET SKIPPED BY THE TAG INDEX" },
            { "presetSocket", Target::preset, makeSocket, "" }, // not even listed as a file
        };
        cases.insert (cases.end(), posixOnly.begin(), posixOnly.end());
#endif

        return cases;
    }

    class DataFolderSpecialFile : public ::testing::TestWithParam<SpecialFileCase>
    {
    protected:
        void TearDown() override
        {
            // Runs after skipped and failed tests too. JUCE does not follow links here by default,
            // so the link goes and its target stays.
            pathOf (GetParam().target).deleteRecursively();
            getPresetsFolder().deleteRecursively();
        }
    };
}

TEST_P (DataFolderSpecialFile, CreationCompletesInTimeAndAudioFlows)
{
    const auto& param = GetParam();
    LogFileLines::resetProductFolder();
    const auto file = pathOf (param.target);
    // The makers create only the last path element, so its folder must exist, and it has to be
    // made after the reset above.
    file.getParentDirectory().createDirectory();

    if (! param.make (file))
        GTEST_SKIP() << "cannot make one here";

    // A host creates instances on its message thread; a hang here is a hung scan.
    auto creation = std::async (std::launch::async, [] { return createTarvexProcessor(); });
    // Polls without blocking, so this thread keeps handling messages that creation may wait for.
    const bool created = TestEnvironment::pumpMessagesUntil (
        [&] { return creation.wait_for (std::chrono::seconds (0)) == std::future_status::ready; },
        20000);

#if ! JUCE_WINDOWS
    // Must come before the assertion: leaving the test destroys the future, whose destructor waits
    // for the creation thread, so a reader stuck on the pipe would hang the whole run.
    if (! created)
        releaseFifoReaders (file);
#endif

    ASSERT_TRUE (created) << "creation still runs after 20 s";
    auto processor = creation.get();

    const auto log = LogFileLines::read().joinIntoString ("\n");
    EXPECT_TRUE (log.contains (param.logged)) << log; // an empty text is always contained

    if (param.target == Target::settings)
    {
        // The oversize file is valid XML, so a missing marker shows that its content was not
        // applied.
        EXPECT_FALSE (processor->getGlobalInfo()->getTree().hasProperty ("OVERSIZE_MARKER"));
    }

    WrapperHarness harness (*processor);
    harness.prepare (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    float loudest = 0.0f;

    for (int block = 0; block < 40; ++block)
    {
        // The buffer is refilled for each block because processing overwrites it. The sample index
        // continues across blocks (block 1 starts at 256), so the sine has no jumps.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.5f * std::sin (0.05f * (float) (block * 256 + i)));

        harness.process (buffer);
        // Keeps the peak over all 40 blocks, so a quiet start does not fail the test.
        loudest = juce::jmax (loudest, buffer.getMagnitude (0, buffer.getNumSamples()));
    }

    EXPECT_GT (loudest, 0.01f) << "audio flows";
    processor->releaseResources();
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P (Fixtures,
                          DataFolderSpecialFile,
                          ::testing::ValuesIn (specialFileCases()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
