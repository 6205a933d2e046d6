#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/*
    The product's log file and its records. A record is one or more physical lines, each starting
    with the prefix "[" time ":Tarvex" [":" wrapper] [":" logger id] "][" LEVEL "]", then a blank and
    one line of the message. Every append opens, writes and closes the file under LoggerLock, and
    writes the record in one append, so records of all instances, threads and processes never
    interleave.
*/

/** "Logs/Tarvex.log" in the product folder. Creates neither the "Logs" folder nor the file (the
    product folder itself is created on demand). */
juce::File getLogFile();

/** Builds a record without its final line feed: CR LF pairs become LF, every line gets the full
    prefix, white space at both ends of the record is trimmed, and an empty message gives the
    prefix alone. The wrapper text and the logger ID appear only when given. */
juce::String formatLogLine (const juce::String& text,
                            int level,
                            std::optional<juce::String> wrapper,
                            std::optional<juce::String> loggerId);

/** Appends the record and one line feed to the log file (UTF-8) under LoggerLock, in one append
    that no other process can cut into; makes the "Logs" folder when it is missing. It waits for no
    other process beyond a short bound (see QRVPlatformLogAppend). A record that cannot be written
    whole is lost, leaving nothing of it in the file, or, when another process held the file's lock,
    nothing that the next record could join, but not silently (see reportLogFileFailure); no
    threshold applies here. A record that takes the file past
    logFileTrimThreshold trims it as trimLogFile does; a trim that fails is logged once, until an
    append leaves the file within the limit again. */
void appendLogLine (const juce::String& record);

/** The END LOG footer: the rule, the END LOG text and the rule, each followed by a line feed. */
juce::String writeLogFooter();

/** The BEGIN LOG, END LOG and rule lines of the banners, 61 characters each. */
namespace QRVLogBanner
{
    extern const char* const rule;
    extern const char* const beginLog;
    extern const char* const endLog;
}

/** Writes the crash record "Crash: <local time>\n<stack backtrace>" as an ERROR record without
    wrapper or logger ID. Called by the crash hook when CRASH_LOG is set. */
void logCrashReport();

/** Size above which the log file is trimmed (by the append that takes it there, and by a starting
    logger), and how much of its tail a trim keeps. */
constexpr juce::int64 logFileTrimThreshold = 10 * 1024 * 1024;
constexpr int logFileKeptTail = 1024 * 1024;

/**
    When the file is larger than sizeLimit, cuts it to its last bytesToKeep bytes, from the first
    whole line in them on, so that no record of another process is cut in half; when no line starts
    in them, from their first byte that does not continue a UTF-8 sequence. It holds the file's
    lock, which appends of every process take as well; when another process keeps that lock past a
    short wait, the file is left for the next append that gets the lock to trim. A file that is
    missing or not a plain file is left unchanged; a file that cannot be read or rewritten is left
    as it is and the failure logged. Returns true when the file was cut. The caller holds
    LoggerLock.
*/
bool trimLogFile (const juce::File& logFile,
                  juce::int64 sizeLimit = logFileTrimThreshold,
                  int bytesToKeep = logFileKeptTail);

/** Notes that the log file could not be made or written, for the reason given: the first of a run
    of such failures goes to juce::Logger (standard error when the host sets no logger), and the
    next record that reaches the file is preceded by one saying how many were lost and why. The
    caller holds LoggerLock. */
void reportLogFileFailure (const juce::String& reason);
