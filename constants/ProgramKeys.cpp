/*
 * Defines the keys of connection records and of program-wide settings, each from its own literal,
 * so none needs another to be built first.
 */
#include "constants/ProgramKeys.h"

// Declaration order is construction order; destruction runs in reverse ("FRAME_RATE_INDEX" first).
namespace GraphConnectionIds
{
    const juce::Identifier Connection { "Connection" };
    const juce::Identifier SourceNode { "SourceNode" };
    const juce::Identifier SourceChannel { "SourceChannel" };
    const juce::Identifier DestinationNode { "DestinationNode" };
    const juce::Identifier DestinationChannel { "DestinationChannel" };
}

namespace ProgramKeys
{
    const juce::Identifier OversamplingFactor { "OversamplingFactor" };
    const juce::Identifier InternalBlockSize { "InternalBlockSize" };
    // This one is a juce::String, unlike its neighbours, so code that needs an Identifier has to
    // construct one from it.
    const juce::String SessionInfo { "SessionInfo" };
    // From here on the texts are upper case with underscores and differ from the variable names;
    // it is the text that has to match stored data.
    const juce::Identifier DevFeaturesMode { "DEV_FEATURES_MODE" };
    const juce::Identifier DevFeaturesValueTree { "DEV_FEATURES_VALUE_TREE" };
    const juce::Identifier FrameRateIndex { "FRAME_RATE_INDEX" };
}
