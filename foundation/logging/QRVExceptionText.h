#pragma once

#include <juce_core/juce_core.h>

/** What the exception being handled says, for a log line: its what() when it is a std::exception,
    otherwise "an exception that is no std::exception". Call only inside a catch block. */
juce::String describeCurrentException();
