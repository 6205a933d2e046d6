#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/StateFuzzEntries.h"

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

/** libFuzzer's set-up, before the first input makes the processor: its web-service requests go to
    a closed port on this machine, never through a proxy, as in every test, so that a fuzzer run
    neither looks up the service's names nor sends anything off the machine. */
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    ::setenv ("TARVEX_SERVICE_BASE_URL", "http://127.0.0.1:9", 1);
    ::setenv ("no_proxy", "*", 1);
    ::setenv ("NO_PROXY", "*", 1);
    return 0;
}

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
