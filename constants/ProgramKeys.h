#pragma once

#include <juce_core/juce_core.h>

/*
    The eleven program-wide keys. Like every family of this module they are defined once for the
    library, built when it loads and never changed.
*/

/** Keys of one record in the graph's saved "Connections" section. */
namespace GraphConnectionIds
{
    extern const juce::Identifier Connection;         ///< "Connection": type of one connection record
    extern const juce::Identifier SourceNode;         ///< "SourceNode": name of the source node
    extern const juce::Identifier SourceChannel;      ///< "SourceChannel"
    extern const juce::Identifier DestinationNode;    ///< "DestinationNode": name of the destination node
    extern const juce::Identifier DestinationChannel; ///< "DestinationChannel"
}

namespace ProgramKeys
{
    /** "Global_Properties" property: number of 2x oversampling stages, 0 to 2. */
    extern const juce::Identifier OversamplingFactor;
    /** "Global_Properties" property: index of the graph's internal block size, 0 to 5. */
    extern const juce::Identifier InternalBlockSize;
    /** Type of the session-info tree and tag of its element in the saved state (a text, not an identifier). */
    extern const juce::String SessionInfo;
    /** Global setting: developer-features switch. */
    extern const juce::Identifier DevFeaturesMode;
    /** Child tree of the global settings holding developer switches. */
    extern const juce::Identifier DevFeaturesValueTree;
    /** Global setting: frame-rate index 0 to 2. */
    extern const juce::Identifier FrameRateIndex;
}
