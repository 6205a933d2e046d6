#pragma once

#include <juce_core/juce_core.h>

/** Helpers for tests that read what the framework wrote to the log file. */
namespace LogFileLines
{
    /** Deletes the whole product folder and recreates an empty "Logs" folder in it, so a test
        starts from no settings and an empty log. */
    void resetProductFolder();

    /** The log file's physical lines (without line feeds); empty when there is no file. */
    juce::StringArray read();

    /** The line with its time replaced by "T": "[T:Tarvex...". Lines without a valid time prefix
        are returned unchanged. */
    juce::String withoutTime (const juce::String& line);

    /** Every physical line of the log, each withoutTime. */
    juce::StringArray readWithoutTime();

    /** True when the line has the full record prefix (time, product, optional wrapper and logger
        ID, level) and, if anything, a blank and text after it: no record was cut into it. */
    bool isWholeLine (const juce::String& line);
}
