#pragma once

#include <juce_core/juce_core.h>

/*
    The entry functions that the fuzzers drive (tools/fuzz/) and that the normal test build replays
    over the seed corpus (tests/fuzz/corpus/). Each hands outside bytes to one product processor
    that lives for the whole run, and then checks what must hold whatever the bytes were: the
    processor's state, saved, restored and saved again, comes out the same. They need JUCE's
    message manager (made on first use when there is none) and call everything on that thread.
*/
namespace StateFuzzEntries
{
    /** The bytes as a host state blob: setStateInformation. Empty when all held, otherwise what did
        not. */
    juce::String restoreHostState (const void* data, size_t numBytes);

    /** The bytes as a preset file's content: read, tags taken, loaded as an editor load. Empty when
        all held, otherwise what did not. */
    juce::String loadPresetText (const void* data, size_t numBytes);

    /** Destroys the processor (the next call makes a new one). A caller that shuts JUCE down
        itself calls this first. */
    void releaseProcessor();
}
