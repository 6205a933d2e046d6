#pragma once

/*
    The C interface of tarvex_peer_node, a small shared module holding Tarvex's compressor node
    alone, outside the plug-in and its framework. The module carries its own copy of the
    framework and of JUCE (configured without plug-in hosting) and exports nothing else, so the
    peer benchmark loads it beside the plug-ins the way a host loads a plug-in module, and times
    the bare node in the same process.

    Threading: create and destroy on one thread; process on one thread at a time, which then
    allocates nothing.
*/

extern "C"
{
    /** A node prepared directly (no graph) at sampleRate for blocks up to maxBlockSize, with its
        three parameters attached at the normalised Depth, Tone and Mix given. */
    typedef void* (*TarvexPeerNodeCreate) (double sampleRate, int maxBlockSize, float depth, float tone, float mix);

    /** Renders numSamples (at most the maxBlockSize) of two channels in place. */
    typedef void (*TarvexPeerNodeProcess) (void* node, float* left, float* right, int numSamples);

    typedef void (*TarvexPeerNodeDestroy) (void* node);
}

/** The exported names of the three functions. */
#define TARVEX_PEER_NODE_CREATE "tarvexPeerNodeCreate"
#define TARVEX_PEER_NODE_PROCESS "tarvexPeerNodeProcess"
#define TARVEX_PEER_NODE_DESTROY "tarvexPeerNodeDestroy"
