#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/*
    The product's log file and its records. A record is one or more physical lines, each starting
    with the prefix "[" time ":Tarvex" [":" wrapper] [":" logger id] "][" LEVEL "]", then a blank and
    one line of the message. Every append opens, writes and closes the file under LoggerLock, so
    records of all instances and threads of this library never interleave.
*/

/** "Logs/Tarvex.log" in the product folder. Creates neither the "Logs" folder nor the file (the
    product folder itself is created on demand). */
juce::File getLogFile();

/** Builds a record without its final line feed: CR LF pairs become LF, every line gets the full
    prefix, white space at both ends of the record is trimmed, and an empty message gives the
    prefix alone. The wrapper text and the logger ID appear only when given. */
juce::String formatLogLine (const juce::String& text, int level,
                            std::optional<juce::String> wrapper, std::optional<juce::String> loggerId);

/** Appends the record and one line feed to the log file (UTF-8) under LoggerLock. A file that cannot
    be opened or written is skipped silently; no threshold applies here. */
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

/** Size above which a starting logger trims the log file, and how much of its tail it keeps. */
constexpr juce::int64 logFileTrimThreshold = 10 * 1024 * 1024;
constexpr int logFileKeptTail = 1024 * 1024;

/**
    When the file is larger than sizeLimit, replaces it with its last bytesToKeep bytes (through
    a hidden temporary file beside it). A file that is missing, not a plain file, or cannot be read
    is left unchanged. Returns true when the file was replaced. The caller holds LoggerLock.
*/
bool trimLogFile (const juce::File& logFile, juce::int64 sizeLimit = logFileTrimThreshold,
                  int bytesToKeep = logFileKeptTail);

/**
    Replaces the target with at most numBytes bytes read from the source starting at startPosition,
    writing exactly the bytes that were read. Leaves the target unchanged and returns false when
    nothing could be read or the replacement failed.
*/
bool replaceWithTail (const juce::File& target, juce::InputStream& source, juce::int64 startPosition, int numBytes);
