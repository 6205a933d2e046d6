#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/platform/QRVPlatformLogAppend.h"
#include "foundation/platform/QRVProductFolders.h"
#include "foundation/logging/LoggerLock.h"

#include <utility>

namespace QRVLogBanner
{
    const char* const rule = "=============================================================";
    const char* const beginLog = "====================      BEGIN LOG      ====================";
    const char* const endLog = "====================       END LOG       ====================";
}

juce::File getLogFile()
{
    return getProductFolder().getChildFile ("Logs").getChildFile (juce::String (JucePlugin_Name) + ".log");
}

juce::String formatLogLine (const juce::String& text,
                            int level,
                            std::optional<juce::String> wrapper,
                            std::optional<juce::String> loggerId)
{
    juce::String prefix;
    prefix.preallocateBytes (80);
    prefix << "[" << juce::Time::getCurrentTime().toISO8601 (true) << ":" << JucePlugin_Name;

    if (wrapper.has_value())
        prefix << ":" << *wrapper;

    if (loggerId.has_value())
        prefix << ":" << *loggerId;

    prefix << "][" << QRVLogLevel::getText (level) << "]";

    const auto message = text.replace ("\r\n", "\n");
    auto remaining = message.getCharPointer();
    juce::String result;

    while (! remaining.isEmpty())
    {
        auto lineEnd = remaining;

        while (! lineEnd.isEmpty() && *lineEnd != '\n')
            ++lineEnd;

        result << prefix << " " << juce::String (remaining, lineEnd);

        if (lineEnd.isEmpty())
            break;

        result << "\n";
        remaining = lineEnd + 1;
    }

    result = result.trim();
    return result.isEmpty() ? prefix : result;
}

namespace
{
    using AppendOutcome = QRVPlatformLogAppend::AppendOutcome;

    /** The records lost since the log file last took one, and why; guarded by LoggerLock. */
    struct LostRecords
    {
        int count = 0;
        juce::String reason;
    };

    LostRecords& lostRecords()
    {
        // Never destroyed, as LoggerLock: a record may come in while the process ends.
        static auto* const lost = new LostRecords();
        return *lost;
    }

    /** Whether a trim that failed after an append has been told since the last append that left
        the file within its limit; guarded by LoggerLock. */
    bool& untrimmedReported()
    {
        static bool reported = false;
        return reported;
    }

    AppendOutcome appendBytes (const juce::File& logFile, const juce::String& record, juce::String& reason)
    {
        // One write per record: with the line feed in the same append, no other process's record
        // can land between the two.
        juce::MemoryOutputStream bytes (record.getNumBytesAsUTF8() + 1);
        bytes.writeText (record, false, false, nullptr);
        bytes.writeByte ('\n');

        const auto append = [&] {
            return QRVPlatformLogAppend::append (logFile,
                                                 bytes.getData(),
                                                 bytes.getDataSize(),
                                                 logFileTrimThreshold,
                                                 logFileKeptTail,
                                                 reason);
        };

        const auto outcome = append();

        if (outcome != AppendOutcome::failed)
            return outcome;

        // A record written before the "Logs" folder exists (a settings file set aside on the very
        // first start) makes the folder rather than being lost.
        const auto folder = logFile.getParentDirectory();

        if (folder.isDirectory() || ! folder.createDirectory().wasOk())
            return outcome;

        return append();
    }

    /** Tells once, until a later append leaves the file within its limit, that it stays above. */
    void reportUntrimmed (const juce::File& logFile, AppendOutcome outcome, const juce::String& reason)
    {
        auto& reported = untrimmedReported();

        if (outcome != AppendOutcome::writtenUntrimmed)
        {
            reported = false;
            return;
        }

        if (std::exchange (reported, true))
            return;

        juce::String ignored;
        appendBytes (logFile,
                     formatLogLine ("COULD NOT TRIM THE LOG FILE " + logFile.getFullPathName() + ": " + reason,
                                    QRVLogLevel::error,
                                    std::nullopt,
                                    std::nullopt),
                     ignored);
    }
}

void reportLogFileFailure (const juce::String& reason)
{
    auto& lost = lostRecords();

    // Nobody sees the log now, so the first loss of a run of them goes where a developer or the
    // host's own log looks (standard error, or the host's juce::Logger).
    if (lost.count++ == 0)
        juce::Logger::writeToLog (juce::String (JucePlugin_Name) + ": the log file " + getLogFile().getFullPathName()
                                  + " cannot be written (" + reason + "); its records are lost until it can");

    lost.reason = reason;
}

void appendLogLine (const juce::String& record)
{
    const juce::ScopedLock sl (getLoggerLock());

    const auto logFile = getLogFile();
    auto& lost = lostRecords();
    juce::String reason;

    if (lost.count > 0)
    {
        const auto note = formatLogLine ("THE LOG FILE COULD NOT BE WRITTEN " + juce::String (lost.count)
                                             + " TIME(S) BEFORE THIS RECORD: " + lost.reason,
                                         QRVLogLevel::warn,
                                         std::nullopt,
                                         std::nullopt);

        if (appendBytes (logFile, note, reason) != AppendOutcome::failed)
            lost = {};
    }

    const auto outcome = appendBytes (logFile, record, reason);

    if (outcome == AppendOutcome::failed)
        reportLogFileFailure (reason);
    else
        reportUntrimmed (logFile, outcome, reason);
}

juce::String writeLogFooter()
{
    return juce::String (QRVLogBanner::rule) + "\n" + QRVLogBanner::endLog + "\n" + QRVLogBanner::rule + "\n";
}

void logCrashReport()
{
    const auto text =
        "Crash: " + juce::Time::getCurrentTime().toString (true, true) + "\n" + juce::SystemStats::getStackBacktrace();

    appendLogLine (formatLogLine (text, QRVLogLevel::error, std::nullopt, std::nullopt));
}

bool trimLogFile (const juce::File& logFile, juce::int64 sizeLimit, int bytesToKeep)
{
    juce::String reason;
    const auto outcome = QRVPlatformLogAppend::trim (logFile, sizeLimit, bytesToKeep, reason);

    if (outcome == QRVPlatformLogAppend::TrimOutcome::failed)
        appendLogLine (formatLogLine ("COULD NOT TRIM THE LOG FILE " + logFile.getFullPathName() + ": " + reason,
                                      QRVLogLevel::error,
                                      std::nullopt,
                                      std::nullopt));

    return outcome == QRVPlatformLogAppend::TrimOutcome::trimmed;
}
