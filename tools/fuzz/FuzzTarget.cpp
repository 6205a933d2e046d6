#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/StateFuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

/** libFuzzer's entry: one input through the entry function this target was built for; a broken
    invariant aborts, so libFuzzer keeps the input. */
extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
#if TARVEX_FUZZ_KIND_state
    const auto problem = StateFuzzEntries::restoreHostState (data, size);
#else
    const auto problem = StateFuzzEntries::loadPresetText (data, size);
#endif

    if (problem.isNotEmpty())
    {
        std::fprintf (stderr, "%s\n", problem.toRawUTF8());
        std::abort();
    }

    return 0;
}
