#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** What a probe program (bench/load) printed: each line split into its fields at white space. */
struct ProbeOutput
{
    bool ok = false; ///< it started, ended within its time and exited with 0
    std::vector<juce::StringArray> lines;
};

/** Runs a probe in a new process (arguments[0] is the program) and collects its standard output. */
inline ProbeOutput runProbeProgram (const juce::StringArray& arguments, int timeoutMs)
{
    ProbeOutput result;
    juce::ChildProcess probe;

    if (! probe.start (arguments, juce::ChildProcess::wantStdOut))
        return result;

    const auto output = probe.readAllProcessOutput();
    result.ok = probe.waitForProcessToFinish (timeoutMs) && probe.getExitCode() == 0;

    for (const auto& line : juce::StringArray::fromLines (output))
        result.lines.push_back (juce::StringArray::fromTokens (line, false));

    return result;
}
