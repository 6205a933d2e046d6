/*
 * Builds log records, appends them to the product's log file and cuts an oversized file down to
 * its end. formatLogLine turns text into prefixed lines, and appendLogLine writes a record under
 * LoggerLock, opening the file afresh each time; logCrashReport chains the two. trimLogFile
 * decides whether the limit is passed, and replaceWithTail then swaps in the kept part through a
 * temporary file.
 */
#include "processor/logging/QRVLogFile.h"
#include "processor/logging/QRVLogLevel.h"
#include "processor/platform/QRVProductFolders.h"
#include "constants/LoggerLock.h"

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

juce::String formatLogLine (const juce::String& text, int level,
                            std::optional<juce::String> wrapper, std::optional<juce::String> loggerId)
{
    juce::String prefix;
    prefix.preallocateBytes (80);
    prefix << "[" << juce::Time::getCurrentTime().toISO8601 (true) << ":" << JucePlugin_Name;

    // An absent part adds no colon, so the prefix has no empty fields.
    if (wrapper.has_value())
        prefix << ":" << *wrapper;

    if (loggerId.has_value())
        prefix << ":" << *loggerId;

    prefix << "][" << QRVLogLevel::getText (level) << "]";

    const auto message = text.replace ("\r\n", "\n");
    auto remaining = message.getCharPointer();
    juce::String result;

    // Every line gets the prefix, so "a\nb" becomes two prefixed lines. A final newline adds no
    // bare prefix, since nothing remains after it.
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

    // Drops the newline left by text that ends in one, as appendLogLine adds its own. Empty text
    // never enters the loop and yields the prefix alone.
    result = result.trim();
    return result.isEmpty() ? prefix : result;
}

void appendLogLine (const juce::String& record)
{
    const juce::ScopedLock sl (LoggerLock);

    // JUCE positions the stream at the end of an existing file, so this appends. The stream is
    // destroyed, and so flushed, before the lock is released.
    juce::FileOutputStream out (getLogFile(), 1024);

    if (! out.openedOk())
        return;

    out.writeText (record, false, false, nullptr);
    out.writeByte ('\n');
}

juce::String writeLogFooter()
{
    return juce::String (QRVLogBanner::rule) + "\n" + QRVLogBanner::endLog + "\n" + QRVLogBanner::rule + "\n";
}

void logCrashReport()
{
    const auto text = "Crash: " + juce::Time::getCurrentTime().toString (true, true) + "\n"
                      + juce::SystemStats::getStackBacktrace();

    appendLogLine (formatLogLine (text, QRVLogLevel::error, std::nullopt, std::nullopt));
}

bool trimLogFile (const juce::File& logFile, juce::int64 sizeLimit, int bytesToKeep)
{
    if (! logFile.existsAsFile())
        return false;

    const auto size = logFile.getSize();

    if (size <= sizeLimit)
        return false;

    juce::FileInputStream in (logFile);

    if (! in.openedOk())
        return false;

    // For a file of 1000 bytes with 300 to keep, reading starts at 700. A file shorter than
    // bytesToKeep would give a negative start, which jmax turns into 0.
    return replaceWithTail (logFile, in, juce::jmax ((juce::int64) 0, size - bytesToKeep), bytesToKeep);
}

bool replaceWithTail (const juce::File& target, juce::InputStream& source, juce::int64 startPosition, int numBytes)
{
    // Like any allocation failure, a buffer that cannot be had ends the logger start with std::bad_alloc.
    juce::HeapBlock<char, true> buffer ((size_t) numBytes);

    if (! source.setPosition (startPosition))
        return false;

    const auto bytesRead = source.read (buffer.get(), numBytes);

    // An empty read leaves the target alone, while a short one is accepted and only bytesRead
    // bytes are written.
    if (bytesRead <= 0)
        return false;

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);

    {
        // The inner scope closes this stream before the temporary file replaces the target. Until
        // then the target is untouched, so a failed write loses nothing.
        juce::FileOutputStream out (temp.getFile(), 8192);

        if (! out.openedOk() || ! out.write (buffer.get(), (size_t) bytesRead))
            return false;

        // Buffered bytes may only reach the disk here, so the status is checked after the flush.
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}
