#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "tests/support/StateTestInstance.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/BuildPaths.h"

/*
    The bytes a processor saves are what hosts and preset files keep. data/ holds two state blobs
    written by an earlier build of this version: a fresh instance's, and one of an instance set up
    as edit() does. A change that is not meant to change the format must leave both identical,
    byte for byte.
*/
namespace
{
    juce::MemoryBlock readKeptState (const char* name)
    {
        juce::MemoryBlock block;
        const auto file =
            juce::File (BuildPaths::testsDir()).getChildFile ("processor/processing/data").getChildFile (name);
        EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
        return block;
    }

    void edit (StateTestInstance& instance)
    {
        instance.parameter (0).setValueNotifyingHost (0.3f);
        instance.parameter (1).setValueNotifyingHost (0.8f);
        instance.parameter (2).setValueNotifyingHost (0.55f);
        instance.services().getGlobalProperties()->setOversamplingFactor (1);
        instance.services().getGlobalProperties()->setInternalBlockSize (3);
    }

    struct KeptState
    {
        const char* file;
        bool edited;
    };

    class SavedStateBytes : public ::testing::TestWithParam<KeptState>
    {};
}

TEST_P (SavedStateBytes, AreTheKeptBytes)
{
    StateTestInstance instance;
    if (GetParam().edited)
        edit (instance);

    EXPECT_EQ (instance.save(), readKeptState (GetParam().file));
}

INSTANTIATE_TEST_SUITE_P (Kept,
                          SavedStateBytes,
                          ::testing::Values (KeptState { "fresh-state.bin", false },
                                             KeptState { "edited-state.bin", true }),
                          [] (const auto& caseInfo) {
                              return caseInfo.param.edited ? std::string ("Edited") : std::string ("Fresh");
                          });
