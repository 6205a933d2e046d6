#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/logging/LoggerLock.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogger.h"
#include "tests/support/FakeProcessorInterface.h"
#include "tests/support/LockHoldingProcess.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/PollFor.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ScopedRefusingFileSystem.h"
#include "tests/support/UserNamespaceRerun.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Another process holds the log file's lock and does not let go: stopped while it held it (Ctrl-Z
// of a terminal host, a debugger) or running on without releasing it. Nothing this process logs,
// and no instance it starts or ends, may wait for that process; records written meanwhile stay
// whole lines, and the trim the log needs is done once the lock is free again.

namespace
{
    using Mode = LockHoldingProcess::Mode;
    using State = LockHoldingProcess::State;

    /** How long a call may run before the test takes it for hung: far beyond the short wait the
        log allows itself, so it only ever fails a test that hangs, never decides a pass. */
    constexpr auto hangBound = std::chrono::seconds (10);

    /** Runs the call on this thread while the holder holds the lock. False when it had not
        returned after hangBound: a watchdog then kills the holder, which lets the call go on, so
        the test ends either way. */
    bool returnsWhileHeld (const std::function<void()>& call, const LockHoldingProcess& holder)
    {
        std::mutex mutex;
        std::condition_variable returned;
        bool done = false, hung = false;

        std::thread watchdog ([&] {
            std::unique_lock<std::mutex> lock (mutex);

            if (! returned.wait_for (lock, hangBound, [&] { return done; }))
            {
                hung = true;
                holder.interrupt();
            }
        });

        call();

        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        returned.notify_all();
        watchdog.join();
        return ! hung;
    }

    juce::String record (const juce::String& text)
    {
        return formatLogLine (text, QRVLogLevel::info, std::nullopt, std::nullopt);
    }

    const juce::String oldRecord = record ("an old record") + "\n";

    /** Fills the log with whole old records until it is just above the size limit. */
    void writeOversizeLog()
    {
        const auto count = (int) (logFileTrimThreshold / oldRecord.getNumBytesAsUTF8()) + 1;
        ASSERT_TRUE (
            getLogFile().replaceWithText (juce::String::repeatedString (oldRecord, count), false, false, nullptr));
        ASSERT_GT (getLogFile().getSize(), logFileTrimThreshold);
    }

    /** Every line of the log but the old records, each of which must be whole. */
    juce::StringArray newLinesAllWhole()
    {
        const auto oldLine = oldRecord.trimEnd();
        juce::StringArray lines;

        for (const auto& line : LogFileLines::read())
        {
            if (line == oldLine)
                continue;

            EXPECT_TRUE (LogFileLines::isWholeLine (line)) << line.substring (0, 200);
            lines.add (line);
        }

        return lines;
    }

    bool anyEndsWith (const juce::StringArray& lines, const juce::String& end)
    {
        for (const auto& line : lines)
            if (line.endsWith (end))
                return true;

        return false;
    }

    /** The log holds its last mebibyte or less: it was trimmed. */
    void expectTrimmed() { EXPECT_LE (getLogFile().getSize(), (juce::int64) logFileKeptTail + 4096); }

    /** What the test does while the lock is held, and what it then checks once it is free. */
    enum class Operation
    {
        append,
        loggerStart,
        loggerEnd,
        trim,
        loggerStartOnAnOversizeLog,
        instanceLife
    };

    const char* describe (Operation operation)
    {
        switch (operation)
        {
            case Operation::append: return "an append";
            case Operation::loggerStart: return "a logger's start";
            case Operation::loggerEnd: return "a logger's end";
            case Operation::trim: return "a trim";
            case Operation::loggerStartOnAnOversizeLog: return "a logger's start on an oversize log";
            case Operation::instanceLife: return "an instance's creation and deletion";
        }

        return "?";
    }
}

TEST (LogLockHeldElsewhere, NoLogCallWaitsForAnotherProcessThatKeepsTheLock)
{
    const juce::String heldRecord = "written while another process held the lock";
    const juce::String afterRecord = "written once the lock was free again";

    for (const auto mode : { Mode::exclusive, Mode::shared })
    {
        for (const auto state : { State::stopped, State::running })
        {
            for (const auto operation : { Operation::append,
                                          Operation::loggerStart,
                                          Operation::loggerEnd,
                                          Operation::trim,
                                          Operation::loggerStartOnAnOversizeLog,
                                          Operation::instanceLife })
            {
                SCOPED_TRACE (juce::String (LockHoldingProcess::describe (mode)) + " lock, holder "
                              + LockHoldingProcess::describe (state) + ", " + describe (operation));
                LogFileLines::resetProductFolder();

                FakeProcessorInterface fake;
                std::unique_ptr<QRVLogger> logger, laterLogger;

                if (operation == Operation::loggerEnd)
                    logger = std::make_unique<QRVLogger> (&fake);

                if (operation == Operation::trim || operation == Operation::loggerStartOnAnOversizeLog)
                    writeOversizeLog();

                LockHoldingProcess holder (getLogFile(), mode, state);
                ASSERT_TRUE (holder.isHolding()) << holder.whyNot();

                bool trimmedWhileHeld = false;

                const auto returned = returnsWhileHeld (
                    [&] {
                        switch (operation)
                        {
                            case Operation::append: appendLogLine (record (heldRecord)); break;
                            case Operation::loggerStart: logger = std::make_unique<QRVLogger> (&fake); break;
                            case Operation::loggerEnd: logger.reset(); break;
                            case Operation::trim: trimmedWhileHeld = trimLogFile (getLogFile()); break;
                            case Operation::loggerStartOnAnOversizeLog:
                                logger = std::make_unique<QRVLogger> (&fake);
                                break;
                            case Operation::instanceLife: createTarvexProcessor().reset(); break;
                        }
                    },
                    holder);

                EXPECT_TRUE (returned) << "the call waited for the process that holds the log's lock";
                holder.release();

                // Once the lock is free, the trim left while it was held is done by the next
                // append or the next logger's start.
                if (operation == Operation::trim)
                {
                    EXPECT_FALSE (trimmedWhileHeld);
                    EXPECT_GT (getLogFile().getSize(), logFileTrimThreshold);
                    appendLogLine (record (afterRecord));
                    expectTrimmed();
                }
                else if (operation == Operation::loggerStartOnAnOversizeLog)
                {
                    EXPECT_GT (getLogFile().getSize(), logFileTrimThreshold);
                    laterLogger = std::make_unique<QRVLogger> (&fake);
                    expectTrimmed();
                }

                laterLogger.reset();
                logger.reset();

                const auto lines = newLinesAllWhole();
                const auto begins = lines.size() == 0 ? 0 : [&] {
                    int count = 0;

                    for (const auto& line : lines)
                        count += line.endsWith (QRVLogBanner::beginLog) ? 1 : 0;

                    return count;
                }();

                switch (operation)
                {
                    case Operation::append: EXPECT_TRUE (anyEndsWith (lines, "] " + heldRecord)); break;
                    case Operation::trim: EXPECT_TRUE (anyEndsWith (lines, "] " + afterRecord)); break;
                    case Operation::loggerStartOnAnOversizeLog: EXPECT_GE (begins, 1); break;
                    case Operation::loggerStart:
                    case Operation::loggerEnd:
                    case Operation::instanceLife:
                        EXPECT_EQ (begins, 1);
                        EXPECT_TRUE (anyEndsWith (lines, QRVLogBanner::endLog));
                        break;
                }
            }
        }
    }
}

TEST (LogLockHeldElsewhere, ARecordTheFullDiskCutsShortWithoutTheLockEndsItsLineAndIsReported)
{
    if (UserNamespaceRerun::ranTheTestThere())
        return;

    const juce::String lostRecord =
        "a record too long for what is left of the disk: " + juce::String::repeatedString ("x", 6000);
    const juce::String recordAfterTheLoss = "the next record, once there is room again";

    for (const auto mode : { Mode::exclusive, Mode::shared })
    {
        SCOPED_TRACE (juce::String (LockHoldingProcess::describe (mode)) + " lock");
        LogFileLines::resetProductFolder();
        appendLogLine (record ("an earlier record"));
        const auto logs = getLogFile().getParentDirectory();

        // A 64 KiB tmpfs on the log's folder, full but for the rest of the log file's last page.
        // The holder, forked from this thread, sees the same file.
        ScopedRefusingFileSystem full (logs, ScopedRefusingFileSystem::Refusal::full, {});

        if (! full.isActive())
            GTEST_SKIP() << "no full file system here: " << full.whyNot();

        ASSERT_NE (getLogFile().getSize() % 4096, 0) << "the log's last page has room for part of a record";

        LockHoldingProcess holder (getLogFile(), mode, State::stopped);
        ASSERT_TRUE (holder.isHolding()) << holder.whyNot();

        EXPECT_TRUE (returnsWhileHeld ([&] { appendLogLine (record (lostRecord)); }, holder));

        // Room again, as when another program frees some, while the holder still holds the lock.
        ASSERT_TRUE (logs.getChildFile (ScopedRefusingFileSystem::fillerName).deleteFile());
        EXPECT_TRUE (returnsWhileHeld ([&] { appendLogLine (record (recordAfterTheLoss)); }, holder));
        holder.release();

        const auto lines = LogFileLines::readWithoutTime();
        ASSERT_EQ (lines.size(), 4) << lines.joinIntoString ("\n").substring (0, 1000);
        EXPECT_EQ (lines[0], "[T:Tarvex][INFO ] an earlier record");

        // What the disk took of the lost record is a line of its own, the start of the record...
        const auto cutShort = lines[1];
        const auto wholeRecord = "[T:Tarvex][INFO ] " + lostRecord;
        EXPECT_GT (cutShort.length(), 100) << cutShort.substring (0, 200);
        EXPECT_LT (cutShort.length(), wholeRecord.length());
        EXPECT_TRUE (wholeRecord.startsWith (cutShort)) << cutShort.substring (0, 200);

        // ... and the loss is told by the next record that reaches the log, on a line of its own.
        EXPECT_EQ (lines[2],
                   "[T:Tarvex][WARN ] THE LOG FILE COULD NOT BE WRITTEN 1 TIME(S) BEFORE THIS RECORD: No space left "
                   "on device; what was written of it stays in the log, ended by a line feed");
        EXPECT_EQ (lines[3], "[T:Tarvex][INFO ] " + recordAfterTheLoss);
    }
}

namespace
{
    /** Runs the call with writes of this process to any file limited to the first limit bytes, and
        handler (installed for SIGXFSZ) run on the writing thread by the first write that would
        pass it: a point where the log's code is inside its write, holding what it holds then. */
    void callWithFileSizeLimit (juce::int64 limit, void (*handler) (int), const std::function<void()>& call)
    {
        struct sigaction action
        {};
        struct sigaction previousAction
        {};
        action.sa_handler = handler;
        sigemptyset (&action.sa_mask);
        ASSERT_EQ (::sigaction (SIGXFSZ, &action, &previousAction), 0);

        rlimit previous {};
        ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &previous), 0);
        rlimit limited = previous;
        limited.rlim_cur = (rlim_t) limit;
        ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);

        call();

        EXPECT_EQ (::setrlimit (RLIMIT_FSIZE, &previous), 0);
        EXPECT_EQ (::sigaction (SIGXFSZ, &previousAction, nullptr), 0);
    }

    /** The child forked at the limit, and the pipe it waits on until the test lets it end. */
    std::atomic<int> forkedChild { 0 };
    int childWaitsOn[2] = { -1, -1 };

    /** Forks once, as a thread of a host may while another one logs: the child (no exec) shares
        every descriptor open then, and lives on until the test closes its end of the pipe. */
    extern "C" void forkAtTheLimit (int)
    {
        const int savedErrno = errno;

        if (forkedChild.load() == 0)
        {
            const auto pid = ::fork();

            if (pid == 0)
            {
                ::close (childWaitsOn[1]);
                char byte = 0;

                while (::read (childWaitsOn[0], &byte, 1) < 0 && errno == EINTR) {}

                ::_exit (0);
            }

            forkedChild.store (pid);
        }

        errno = savedErrno;
    }

    /** Whether a process that opens the log now can have its lock at once. */
    bool logLockIsFree()
    {
        const int fd = ::open (getLogFile().getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        const bool free = fd >= 0 && ::flock (fd, LOCK_EX | LOCK_NB) == 0;

        if (fd >= 0)
            ::close (fd);

        return free;
    }
}

TEST (LogLockHeldElsewhere, AChildForkedWhileTheLogIsWrittenDoesNotKeepItsLock)
{
    enum class Writing
    {
        append,
        trim
    };

    for (const auto writing : { Writing::append, Writing::trim })
    {
        SCOPED_TRACE (writing == Writing::append ? "forked during an append" : "forked during a trim");
        LogFileLines::resetProductFolder();
        appendLogLine (record ("an earlier record"));

        if (writing == Writing::trim)
            writeOversizeLog();

        ASSERT_EQ (::pipe (childWaitsOn), 0);
        forkedChild.store (0);

        // The append stops at the log's end at once; the trim after its first kilobyte.
        const auto limit = writing == Writing::append ? getLogFile().getSize() : (juce::int64) 1024;

        callWithFileSizeLimit (limit, forkAtTheLimit, [&] {
            if (writing == Writing::append)
                appendLogLine (record ("a record written while a child is forked"));
            else
                trimLogFile (getLogFile());
        });

        const auto child = forkedChild.load();
        ::close (childWaitsOn[0]);
        ASSERT_GT (child, 0) << "the write did not reach the limit";

        // The child still lives, sharing the descriptor the log was written through.
        EXPECT_TRUE (logLockIsFree()) << "the forked child keeps the log's lock";

        ::close (childWaitsOn[1]);
        int status = 0;
        EXPECT_EQ (::waitpid (child, &status, 0), child);
        EXPECT_TRUE (logLockIsFree());
    }
}

namespace
{
    /** A record another process appends without the lock (it found the lock held), written from
        the handler below: prepared beforehand, since the handler may only call plain system calls. */
    std::string recordWrittenMeanwhile;
    int descriptorOfTheOtherWriter = -1;
    rlimit fileSizeLimitBefore {};

    /** Lifts the limit again and appends the other writer's record: it lands behind what the
        failing write has put there so far. */
    extern "C" void appendAnotherRecordAtTheLimit (int)
    {
        const int savedErrno = errno;

        if (descriptorOfTheOtherWriter >= 0)
        {
            ::setrlimit (RLIMIT_FSIZE, &fileSizeLimitBefore);
            [[maybe_unused]] const auto written =
                ::write (descriptorOfTheOtherWriter, recordWrittenMeanwhile.data(), recordWrittenMeanwhile.size());
            descriptorOfTheOtherWriter = -1;
        }

        errno = savedErrno;
    }
}

TEST (LogLockHeldElsewhere, AFailedAppendKeepsWhatAnotherWriterAppendedBehindIt)
{
    const juce::String lostRecord =
        "a record the file takes no more of than the limit allows, " + juce::String::repeatedString ("y", 300);
    const juce::String earlierRecord = "an earlier record";
    recordWrittenMeanwhile = record ("appended meanwhile without the lock").toStdString() + "\n";

    struct Case
    {
        const char* name;
        int bytesTaken; // of the failing record
    };

    for (const auto& testCase : { Case { "nothing of it taken", 0 }, Case { "part of it taken", 40 } })
    {
        SCOPED_TRACE (testCase.name);
        LogFileLines::resetProductFolder();
        appendLogLine (record (earlierRecord));

        descriptorOfTheOtherWriter =
            ::open (getLogFile().getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE (descriptorOfTheOtherWriter, 0);
        const int otherWriter = descriptorOfTheOtherWriter;
        ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &fileSizeLimitBefore), 0);

        // Made once: the record carries the time, which may tick on before it is compared.
        const auto failingRecord = record (lostRecord);

        callWithFileSizeLimit (getLogFile().getSize() + testCase.bytesTaken, appendAnotherRecordAtTheLimit, [&] {
            appendLogLine (failingRecord);
        });

        ::close (otherWriter);
        ASSERT_EQ (descriptorOfTheOtherWriter, -1) << "the append did not reach the limit";

        const auto lines = LogFileLines::read();
        const auto numLines = lines.size();

        // The other writer's record is there, whole, and what the failed record left is a line of
        // its own before it (or nothing), behind the earlier record (and the note of the loss of
        // the case before).
        const int leftOfTheFailedRecord = testCase.bytesTaken > 0 ? 1 : 0;
        ASSERT_GE (numLines, 2 + leftOfTheFailedRecord) << lines.joinIntoString ("\n");
        EXPECT_EQ (lines[numLines - 1] + "\n", juce::String (recordWrittenMeanwhile));
        EXPECT_TRUE (lines[numLines - 2 - leftOfTheFailedRecord].endsWith (earlierRecord))
            << lines.joinIntoString ("\n");

        if (testCase.bytesTaken > 0)
        {
            EXPECT_EQ (lines[numLines - 2].length(), testCase.bytesTaken - 1);
            EXPECT_TRUE (failingRecord.startsWith (lines[numLines - 2])) << lines[numLines - 2];
        }
    }
}

namespace
{
    /** Whether the child ends by itself within hangBound; a child still there then is killed, so
        the test ends either way. The bound only ever fails a test that hangs. */
    bool endsByItself (pid_t child, int& status)
    {
        const auto boundMs = (int) std::chrono::duration_cast<std::chrono::milliseconds> (hangBound).count();

        if (pollFor ([&] { return ::waitpid (child, &status, WNOHANG) == child; }, boundMs))
            return true;

        ::kill (child, SIGKILL);
        ::waitpid (child, &status, 0);
        return false;
    }
}

TEST (LogLockHeldElsewhere, AChildForkedWhileAnotherThreadHoldsTheLoggerLockStillLogs)
{
    const juce::String childRecord = "written by a child forked while another thread held the logger's lock";
    LogFileLines::resetProductFolder();

    // Another thread holds the library's logger lock, as one appending a record does, while this
    // one forks: the child has no such thread to let go of it.
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false, forked = false;

    std::thread holder ([&] {
        const juce::ScopedLock sl (LoggerLock);
        std::unique_lock<std::mutex> lock (mutex);
        holding = true;
        changed.notify_all();
        changed.wait (lock, [&] { return forked; });
    });

    {
        std::unique_lock<std::mutex> lock (mutex);
        changed.wait (lock, [&] { return holding; });
    }

    const auto child = ::fork();

    if (child == 0)
    {
        appendLogLine (record (childRecord));
        ::_exit (0);
    }

    {
        const std::lock_guard<std::mutex> lock (mutex);
        forked = true;
    }

    changed.notify_all();
    holder.join();
    ASSERT_GT (child, 0) << std::strerror (errno);

    int status = 0;
    EXPECT_TRUE (endsByItself (child, status)) << "the child's append waited for a thread it does not have";
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    EXPECT_TRUE (anyEndsWith (newLinesAllWhole(), "] " + childRecord));
}
