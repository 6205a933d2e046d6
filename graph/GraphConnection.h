#pragma once

#include <juce_core/juce_core.h>

namespace CorvaneAudio
{
    /** The MIDI pseudo-channel of a graph node: a MIDI connection carries it on both ends. */
    static constexpr juce::int32 midiChannelIndex = 0x1000;

    /** The node ID that names no node (all bits set). */
    static constexpr juce::uint32 noNodeID = 0xffffffffu;

    /**
        One channel-level connection of the audio graph. Two records are equal when all four fields
        are equal; they sort by source node, destination node (both unsigned), source channel, then
        destination channel.
    */
    struct GraphConnection
    {
        juce::uint32 sourceNodeID = 0;
        juce::int32 sourceChannel = 0;
        juce::uint32 destinationNodeID = 0;
        juce::int32 destinationChannel = 0;

        bool operator== (const GraphConnection& other) const noexcept
        {
            return sourceNodeID == other.sourceNodeID && sourceChannel == other.sourceChannel
                   && destinationNodeID == other.destinationNodeID && destinationChannel == other.destinationChannel;
        }

        bool operator!= (const GraphConnection& other) const noexcept { return ! operator== (other); }

        bool operator<(const GraphConnection& other) const noexcept
        {
            if (sourceNodeID != other.sourceNodeID)
                return sourceNodeID < other.sourceNodeID;
            if (destinationNodeID != other.destinationNodeID)
                return destinationNodeID < other.destinationNodeID;
            if (sourceChannel != other.sourceChannel)
                return sourceChannel < other.sourceChannel;
            return destinationChannel < other.destinationChannel;
        }
    };
}
