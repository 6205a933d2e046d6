/*
 * Checks the text of log records and the bytes that reach the log file. The plain tests compare
 * level names, wrapper names and formatted records with literal text. The LogFileTest tests share
 * one real file, the one getLogFile() names, so the product folder is reset before each of them.
 * They put known contents there, call the append, trim, footer or crash functions, and compare
 * what is read back. Small trim examples pass their own limit and tail, while the others rely on
 * the default sizes.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/logging/LoggerLock.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVWrapperTypeName.h"
#include "tests/support/LogFileLines.h"

#include <cstring>
#include <thread>

namespace
{
    class LogFileTest : public ::testing::Test
    {
    protected:
        void SetUp() override { LogFileLines::resetProductFolder(); }
    };

    // Fills a block with a fixed pattern in which line feeds (value 10) turn up at uneven
    // distances, the first two at offsets 38 and 367: 38 * 7 = 266, and 266 & 0xff = 10. The i /
    // 251 term keeps the pattern from repeating every 256 bytes, so a tail copied from a wrong
    // offset does not compare equal by chance.
    juce::MemoryBlock makeNumberedBytes (size_t size)
    {
        juce::MemoryBlock block (size);
        auto* bytes = static_cast<juce::uint8*> (block.getData());

        for (size_t i = 0; i < size; ++i)
            bytes[i] = (juce::uint8) ((i * 7 + i / 251) & 0xff);

        return block;
    }
}

// INFO and WARN carry a padding space so that every level takes five characters and the message
// starts in the same column. Numbers outside 0 to 5 give question marks of the same width.
TEST (LogLevelText, FiveCharactersPerLevelAndQuestionMarksOtherwise)
{
    // clang-format off
    const std::pair<int, const char*> cases[] = {
        { 0, "TRACE" },
        { 1, "DEBUG" },
        { 2, "INFO " },
        { 3, "WARN " },
        { 4, "ERROR" },
        { 5, "FOCUS" },
        { 6, "?????" },
        { -1, "?????" },
        { 1000, "?????" },
    };
    // clang-format on

    for (const auto& [level, text] : cases)
        EXPECT_EQ (QRVLogLevel::getText (level), text) << level;
}

// 9 is one past the last JUCE wrapper type and -1 one before the first; both must give an empty
// name.
TEST (WrapperTypeName, NamesFollowJuceWrapperTypes)
{
    // clang-format off
    const std::pair<int, const char*> cases[] = {
        { juce::AudioProcessor::wrapperType_Undefined, "Undefined" },
        { juce::AudioProcessor::wrapperType_VST, "VST" },
        { juce::AudioProcessor::wrapperType_VST3, "VST3" },
        { juce::AudioProcessor::wrapperType_AudioUnit, "AU" },
        { juce::AudioProcessor::wrapperType_AudioUnitv3, "AUv3" },
        { juce::AudioProcessor::wrapperType_AAX, "AAX" },
        { juce::AudioProcessor::wrapperType_Standalone, "Standalone" },
        { juce::AudioProcessor::wrapperType_Unity, "Unity" },
        { juce::AudioProcessor::wrapperType_LV2, "LV2" },
        { 9, "" },
        { -1, "" },
    };
    // clang-format on

    for (const auto& [type, name] : cases)
        EXPECT_EQ (QRVWrapperTypeName[type], name) << type;
}

TEST (FormatLogLine, EveryLineCarriesTheFullPrefix)
{
    struct Case
    {
        const char* text;
        int level;
        // An absent value leaves its field out together with the colon, while an empty string
        // keeps the colon: an empty wrapper gives "Tarvex::3fa91c0d", an absent one
        // "Tarvex:3fa91c0d".
        std::optional<juce::String> wrapper, loggerId;
        const char* expected;
    };

    // White space is dropped at the end of the whole text but kept at its start, so "  x  "
    // becomes "  x" after the separating space. A blank line inside the text keeps its prefix and
    // trailing space, whereas an empty text ends at the bracket. A carriage return vanishes only
    // as part of a "\r\n" pair.
    const Case cases[] = {
        { "hello", 2, std::nullopt, std::nullopt, "[T:Tarvex][INFO ] hello" },
        { "a\r\nb", 4, std::nullopt, std::nullopt, "[T:Tarvex][ERROR] a\n[T:Tarvex][ERROR] b" },
        { "a\n\nb", 3, std::nullopt, std::nullopt, "[T:Tarvex][WARN ] a\n[T:Tarvex][WARN ] \n[T:Tarvex][WARN ] b" },
        { "", 2, std::nullopt, std::nullopt, "[T:Tarvex][INFO ]" },
        { "   ", 2, std::nullopt, std::nullopt, "[T:Tarvex][INFO ]" },
        { "ends\n", 0, std::nullopt, std::nullopt, "[T:Tarvex][TRACE] ends" },
        { "a\rb", 1, std::nullopt, std::nullopt, "[T:Tarvex][DEBUG] a\rb" },
        { "  x  ", 5, std::nullopt, std::nullopt, "[T:Tarvex][FOCUS]   x" },
        { "m", 7, std::nullopt, std::nullopt, "[T:Tarvex][?????] m" },
        { "m", 2, juce::String ("AAX"), juce::String ("3fa91c0d"), "[T:Tarvex:AAX:3fa91c0d][INFO ] m" },
        { "m", 2, juce::String(), juce::String ("3fa91c0d"), "[T:Tarvex::3fa91c0d][INFO ] m" },
        { "m", 2, std::nullopt, juce::String ("3fa91c0d"), "[T:Tarvex:3fa91c0d][INFO ] m" },
    };

    for (const auto& c : cases)
    {
        const auto record = formatLogLine (juce::String::fromUTF8 (c.text), c.level, c.wrapper, c.loggerId);
        juce::StringArray lines;
        // Empty tokens are kept, so a blank line or a stray line feed at the end of the record
        // would show up in the comparison. The empty quote set keeps quotation marks from joining
        // lines.
        lines.addTokens (record, "\n", "");

        for (auto& line : lines)
            line = LogFileLines::withoutTime (line);

        EXPECT_EQ (lines.joinIntoString ("\n"), c.expected) << "text: " << juce::String (c.text).replace ("\n", "\\n");
    }
}

TEST (FormatLogLine, TimeIsLocalIso8601WithMilliseconds)
{
    const auto record = formatLogLine ("x", 2, std::nullopt, std::nullopt);
    EXPECT_NE (LogFileLines::withoutTime (record), record);
    // After the opening bracket, YYYY-MM-DD fills places 1 to 10, which puts the T at 11; hh:mm:ss
    // fills 12 to 19, which puts the point before the milliseconds at 20.
    EXPECT_EQ (record.substring (11, 12), "T");
    EXPECT_EQ (record.substring (20, 21), ".");
}

TEST_F (LogFileTest, AppendWritesTheRecordAndOneLineFeed)
{
    appendLogLine ("first");
    appendLogLine (juce::String::fromUTF8 ("zwei\xc3\xa9"));

    EXPECT_EQ (getLogFile().loadFileAsString(), juce::String::fromUTF8 ("first\nzwei\xc3\xa9\n"));
}

TEST_F (LogFileTest, AppendToALogPathThatIsAFolderLosesOnlyTheRecord)
{
    getLogFile().createDirectory();
    // A file inside the folder shows that the append does not clear the path to make room for a
    // log.
    getLogFile().getChildFile ("keep.txt").replaceWithText ("user data");

    appendLogLine ("record");

    EXPECT_TRUE (getLogFile().isDirectory());
    EXPECT_EQ (getLogFile().getChildFile ("keep.txt").loadFileAsString(), "user data");
}

TEST_F (LogFileTest, AppendWaitsForTheLibraryWideLock)
{
    std::atomic<bool> holding { false }, released { false };

    std::thread holder ([&] {
        const juce::ScopedLock sl (LoggerLock);
        holding = true;
        juce::Thread::sleep (100);
        // Set while the lock is still held, since sl is released only at the end of the lambda. An
        // append that waited for the lock must therefore find it true.
        released = true;
    });

    // Without this wait the append could take the lock before the holder does and return with
    // released still false.
    while (! holding)
        std::this_thread::yield();

    appendLogLine ("after");
    EXPECT_TRUE (released.load()) << "the append ran while another thread held LoggerLock";
    holder.join();
}

TEST_F (LogFileTest, TrimStartsAboveTenMebibytesAndKeepsTheWholeLinesOfTheLastMebibyte)
{
    struct Case
    {
        juce::int64 size;
        bool trimmed;
    };
    // The limit itself is still allowed; one byte more triggers the trim. The last size is not a
    // round number, so its tail starts at an uneven offset too.
    const Case cases[] = {
        { logFileTrimThreshold - 1, false },
        { logFileTrimThreshold, false },
        { logFileTrimThreshold + 1, true },
        { logFileTrimThreshold + 5 * logFileKeptTail + 17, true },
    };

    for (const auto& c : cases)
    {
        const auto bytes = makeNumberedBytes ((size_t) c.size);
        ASSERT_TRUE (getLogFile().replaceWithData (bytes.getData(), bytes.getSize()));

        EXPECT_EQ (trimLogFile (getLogFile()), c.trimmed) << c.size;

        // A new block for each case, because loadFileAsData appends to what the block already
        // holds.
        juce::MemoryBlock after;
        getLogFile().loadFileAsData (after);

        if (c.trimmed)
        {
            // The kept part starts after the first line feed of the last mebibyte (the numbered
            // bytes hold one every 256 bytes or so), unless the mebibyte itself starts a line.
            const auto* all = static_cast<const char*> (bytes.getData());
            auto start = (size_t) (c.size - logFileKeptTail);

            // A line feed just before the tail means the tail already starts a line and nothing is
            // skipped. Otherwise memchr finds the next one, which the pattern guarantees within
            // 512 bytes, so the result is not null.
            if (all[start - 1] != '\n')
                start = (size_t) (static_cast<const char*> (std::memchr (all + start, '\n', (size_t) logFileKeptTail))
                                  - all)
                        + 1;

            // Must hold before the memcmp below, which would otherwise read past the end of the
            // original bytes.
            ASSERT_EQ (after.getSize(), (size_t) c.size - start) << c.size;
            EXPECT_GT (after.getSize(), (size_t) logFileKeptTail - 512) << c.size;
            EXPECT_EQ (0, std::memcmp (after.getData(), all + start, after.getSize())) << c.size;
        }
        else
        {
            EXPECT_TRUE (after == bytes) << c.size;
        }
    }

    // Counts the log itself, so a temporary file left over from the trim would make it two.
    EXPECT_EQ (getLogFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "no other file is left beside the log";
}

TEST_F (LogFileTest, TrimNeverCutsALineInHalf)
{
    struct Case
    {
        const char* name;
        const char* content;
        const char* kept;
    };

    // Limit 0 and a tail of 10 bytes: "....|" marks where the last 10 bytes begin.
    const Case cases[] = {
        { "tail starts a line", "first one\nsecond 01\n", "second 01\n" },
        { "tail starts inside a line", "first one\nsecond line\nthird\n", "third\n" },
        { "file shorter than the tail", "short\n", "short\n" },
    };

    // In the second case the file has 28 bytes, so the tail starts at offset 18, inside "second
    // line", and the cut moves on to "third". The third case returns true although its content
    // stays the same.
    for (const auto& c : cases)
    {
        // The null line ending keeps "\n" as it is; a conversion to "\r\n" would shift the offsets
        // the cases are built on.
        ASSERT_TRUE (getLogFile().replaceWithText (c.content, false, false, nullptr));
        EXPECT_TRUE (trimLogFile (getLogFile(), 0, 10)) << c.name;
        EXPECT_EQ (getLogFile().loadFileAsString(), c.kept) << c.name;
    }
}

TEST_F (LogFileTest, TrimKeepsTheTailWhenNoLineStartsInItButNeverPartOfACharacter)
{
    struct Case
    {
        const char* name;
        const char* content;
        const char* kept;
    };

    // Limit 0 and a tail of 10 bytes, as above; "\xe2\x82\xac" is three bytes, "\xf0\x9f\x98\x80" four.
    const Case cases[] = {
        { "only line feed at the end", "a single line that is long\n", "t is long\n" },
        { "no line feed", "a single line with no end", "ith no end" },
        { "tail starts on a character's second byte",
          "ab\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac",
          "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac" },
        { "tail starts on a character's third byte",
          "abc\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80",
          "\xf0\x9f\x98\x80\xf0\x9f\x98\x80" },
        { "tail of continuation bytes only",
          "xy\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80",
          "\x80\x80\x80\x80\x80\x80\x80" },
    };

    // At most three bytes are skipped, the most continuation bytes a UTF-8 character can have.
    // With the four-byte characters the file has 15 bytes and the tail starts at offset 5, the
    // third byte of the character at 3, so two bytes go and eight stay. Ten continuation bytes in
    // a row lose three and keep seven.
    for (const auto& c : cases)
    {
        // Written and compared as raw bytes, since the last case is not valid UTF-8 text.
        ASSERT_TRUE (getLogFile().replaceWithData (c.content, std::strlen (c.content)));
        EXPECT_TRUE (trimLogFile (getLogFile(), 0, 10)) << c.name;

        juce::MemoryBlock after;
        getLogFile().loadFileAsData (after);
        EXPECT_EQ (std::string (static_cast<const char*> (after.getData()), after.getSize()), c.kept) << c.name;
    }

    // At full size: one line of two-byte characters whose last mebibyte starts on a second byte.
    const auto line = "a" + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 5 * 1024 * 1024) + "b";
    ASSERT_TRUE (getLogFile().replaceWithText (line, false, false, nullptr));
    // One byte, 5 Mi characters of two bytes and one byte more. Characters start at odd offsets,
    // and the tail starts at 9 MiB + 2, an even one, so exactly one byte has to be skipped.
    ASSERT_EQ (getLogFile().getSize(), logFileTrimThreshold + 2);
    EXPECT_TRUE (trimLogFile (getLogFile()));

    juce::MemoryBlock after;
    getLogFile().loadFileAsData (after);
    ASSERT_EQ (after.getSize(), (size_t) logFileKeptTail - 1);
    EXPECT_EQ (static_cast<const juce::uint8*> (after.getData())[0], 0xc3);
    // The kept bytes are (tail - 2) / 2 whole characters and the final "b".
    EXPECT_TRUE (after.toString() == line.getLastCharacters ((logFileKeptTail - 2) / 2 + 1));
}

TEST_F (LogFileTest, AnAppendThatTakesTheLogPastItsLimitTrimsIt)
{
    for (const bool past : { false, true })
    {
        SCOPED_TRACE (past ? "past the limit" : "up to the limit");
        const juce::String record = "the record that takes it there";
        // The append adds 31 bytes, 30 for the record and one for its line feed. Starting 31 bytes
        // below the limit ends exactly on it, and starting 30 below ends one byte over.
        const auto bytes = makeNumberedBytes ((size_t) (logFileTrimThreshold - record.length() - (past ? 0 : 1)));
        ASSERT_TRUE (getLogFile().replaceWithData (bytes.getData(), bytes.getSize()));

        appendLogLine (record);

        juce::MemoryBlock after;
        getLogFile().loadFileAsData (after);
        const auto size = (juce::int64) after.getSize();
        // Keeps the pointer below inside the block: the file must hold at least the record and its
        // line feed.
        ASSERT_GT (size, record.length());
        const auto tailLength = (size_t) record.length() + 1;
        EXPECT_EQ (std::string (static_cast<const char*> (after.getData()) + after.getSize() - tailLength, tailLength),
                   record + "\n");

        if (past)
        {
            // The new record counts towards the tail, which shows that the trim runs after the
            // write.
            EXPECT_LE (size, (juce::int64) logFileKeptTail);
            EXPECT_GT (size, (juce::int64) logFileKeptTail - 512);
        }
        else
        {
            EXPECT_EQ (size, logFileTrimThreshold);
        }
    }
}

TEST_F (LogFileTest, TrimLeavesAFolderOrAMissingFileAlone)
{
    EXPECT_FALSE (trimLogFile (getLogFile(), 0, 10));
    EXPECT_FALSE (getLogFile().exists());

    getLogFile().createDirectory();
    EXPECT_FALSE (trimLogFile (getLogFile(), 0, 10));
    EXPECT_TRUE (getLogFile().isDirectory());
}

TEST_F (LogFileTest, FooterIsThreeFramedLinesOf61Characters)
{
    const auto lines = juce::StringArray::fromTokens (writeLogFooter(), "\n", "");
    // The line feed that ends the third line yields an empty fourth token.
    ASSERT_EQ (lines.size(), 4);
    EXPECT_EQ (lines[0], juce::String::repeatedString ("=", 61));
    EXPECT_EQ (lines[1],
               juce::String::repeatedString ("=", 20) + "       END LOG       "
                   + juce::String::repeatedString ("=", 20));
    EXPECT_EQ (lines[2], lines[0]);
    EXPECT_TRUE (lines[3].isEmpty());

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (lines[i].length(), 61);
}

TEST_F (LogFileTest, CrashReportIsOneErrorRecordWithTheTime)
{
    logCrashReport();

    const auto lines = LogFileLines::readWithoutTime();
    ASSERT_GE (lines.size(), 1);
    EXPECT_TRUE (lines[0].startsWith ("[T:Tarvex][ERROR] Crash: ")) << lines[0];

    // The number of lines in a report is not fixed, but each must carry the prefix of the one
    // record they belong to.
    for (const auto& line : lines)
        EXPECT_TRUE (line.startsWith ("[T:Tarvex][ERROR] ")) << line;
}
