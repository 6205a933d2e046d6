/*
 * Runs stored input files through the fuzz entry functions as ordinary tests. An entry returns an
 * empty string when its checks held, so any other text is the failure message.
 */
#include <gtest/gtest.h>

#include "tests/fuzz/StateFuzzEntries.h"
#include "tests/support/BuildPaths.h"

namespace
{
    using Entry = juce::String (*) (const void*, size_t);

    void replay (const char* folderName, Entry entry)
    {
        const auto folder = juce::File (BuildPaths::fuzzCorpusDir()).getChildFile (folderName);
        const auto files = folder.findChildFiles (juce::File::findFiles, false);
        // Without this, an empty or missing folder would pass with nothing replayed.
        ASSERT_FALSE (files.isEmpty()) << folder.getFullPathName();

        for (const auto& file : files)
        {
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
            EXPECT_EQ (entry (bytes.getData(), bytes.getSize()), juce::String()) << file.getFileName();
        }

        // Both tests share the processor's static slot, so releasing it gives the next replay a
        // new one.
        StateFuzzEntries::releaseProcessor();
    }
}

TEST (FuzzCorpus, EveryStateSeedRestoresAndSavesStably) { replay ("state", StateFuzzEntries::restoreHostState); }

TEST (FuzzCorpus, EveryPresetSeedLoadsAndSavesStably) { replay ("preset", StateFuzzEntries::loadPresetText); }
