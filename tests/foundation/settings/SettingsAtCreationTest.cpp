/*
 * Creates processors over prepared product folders and compares what global.settings holds on disk
 * before and after. Each test starts from a reset product folder, puts its own starting state in
 * place and only then creates the processor. Where a FileReplacementCounter is used it is built
 * between those two steps: earlier it could count the preparation as well, later it would miss the
 * write made during creation.
 */
#include <gtest/gtest.h>

#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/platform/QRVProductFolders.h"
#include "tests/support/FileReplacementCounter.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"

// What creating an instance does to global.settings: the managers' defaults go into memory, and
// the file is written once at the end, however many of them were missing and however large it is.

namespace
{
    juce::File createdSettingsFile() { return getProductFolder().getChildFile ("global.settings"); }

    /** The names of the settings file's attributes, in the file's order. */
    juce::StringArray settingsAttributeNames (const juce::File& file)
    {
        juce::StringArray names;

        if (auto xml = juce::parseXML (file))
            for (int i = 0; i < xml->getNumAttributes(); ++i)
                names.add (xml->getAttributeName (i));

        return names;
    }

    // The order is part of the expectation: StringArray equality compares position by position, so
    // a default that is added earlier or later than listed here fails the first test.
    const juce::StringArray managerDefaults { "FRAME_RATE_INDEX",
                                              "CRASH_LOG",
                                              "ENABLE_OPEN_GL",
                                              "LOG_LEVEL",
                                              "DARK_MODE_ACTIVE" };
}

TEST (SettingsAtCreation, TheMissingDefaultsOfEveryManagerAreWrittenOnce)
{
    struct Case
    {
        const char* name;
        // -1 leaves the file out, 0 gives a root element without attributes, and a positive count
        // gives it that many attributes.
        int numOwnKeys;
    };

    for (const auto& c : { Case { "no file", -1 }, Case { "no defaults", 0 }, Case { "many keys of its own", 5000 } })
    {
        LogFileLines::resetProductFolder();
        juce::StringArray ownKeys;

        if (c.numOwnKeys >= 0)
        {
            juce::String text ("<GLOBAL_INFO");

            // Counts down, so the file starts with KEY_4999 and ends with KEY_0. A rewrite that
            // sorted the keys would no longer match.
            for (int i = c.numOwnKeys; --i >= 0;)
                ownKeys.add ("KEY_" + juce::String (i));

            for (const auto& key : ownKeys)
                text << ' ' << key << "=\"" << key.length() << '"';

            createdSettingsFile().replaceWithText (text + "/>");
        }

        FileReplacementCounter writes (createdSettingsFile());
        // Resetting the returned pointer destroys the instance at once, so a write made on
        // destruction counts too.
        createTarvexProcessor().reset();

        EXPECT_EQ (writes.count(), 1) << c.name;

        auto expected = ownKeys;
        expected.addArray (managerDefaults);
        EXPECT_EQ (settingsAttributeNames (createdSettingsFile()), expected) << c.name;
    }
}

TEST (SettingsAtCreation, AFileWithEveryDefaultIsNotWritten)
{
    LogFileLines::resetProductFolder();
    createTarvexProcessor().reset();
    // The first instance has filled in the defaults, so this text is the baseline the second must
    // leave alone.
    const auto written = createdSettingsFile().loadFileAsString();

    FileReplacementCounter writes (createdSettingsFile());
    createTarvexProcessor().reset();

    EXPECT_EQ (writes.count(), 0);
    EXPECT_EQ (createdSettingsFile().loadFileAsString(), written);
}

TEST (SettingsAtCreation, AFolderInTheFilesPlaceIsLeftAsItIs)
{
    LogFileLines::resetProductFolder();
    ASSERT_TRUE (createdSettingsFile().createDirectory());
    createdSettingsFile().getChildFile ("mine.txt").replaceWithText ("keep");

    auto processor = createTarvexProcessor();

    EXPECT_TRUE (createdSettingsFile().isDirectory());
    EXPECT_EQ (createdSettingsFile().getChildFile ("mine.txt").loadFileAsString(), "keep");
    EXPECT_EQ (createdSettingsFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (getProductFolder().getNumberOfChildFiles (juce::File::findFiles, "*.settings"), 0)
        << "no temporary file is left behind";
    // The fallback is -1, so reading 2 shows that the default reached memory although the file
    // could not be written.
    EXPECT_EQ ((int) processor->getGlobalInfo()->getProperty ("FRAME_RATE_INDEX", -1), 2);
}
