#pragma once

#include <juce_core/juce_core.h>
#include <cstdlib>

/** Keeps the product folder of the benchmarks in a temporary folder, away from the user's own:
    points HOME and XDG_CONFIG_HOME at it on first use and deletes it when the program ends. */
struct TemporaryDataRoot
{
    TemporaryDataRoot()
    {
        char pattern[] = "/tmp/tarvex-bench-XXXXXX";

        if (const char* made = ::mkdtemp (pattern))
        {
            root = juce::File (made);
            ::setenv ("XDG_CONFIG_HOME", made, 1);
            ::setenv ("HOME", made, 1);
        }
    }

    ~TemporaryDataRoot() { root.deleteRecursively(); }

    juce::File root;
};

inline TemporaryDataRoot& dataRoot()
{
    static TemporaryDataRoot instance;
    return instance;
}
