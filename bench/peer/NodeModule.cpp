/*
 * Puts the compressor node behind three C functions that share a BareNode as an opaque pointer.
 * Create builds the node, sets its parameters and prepares it once; process then points a buffer
 * at the caller's channels, so the node renders in place without a copy here.
 */
#include "NodeModule.h"

#include "graph/QRVNodeHandler_Parameters.h"
#include "graph/QRVNodeParameterDefinitions.h"
#include "product/graph/QRVTarvexCompressorNode.h"
#include "parameters/QRVParameter.h"

#include <array>
#include <memory>

namespace
{
    /** The node with its parameters and a buffer that refers to the caller's channels. */
    struct BareNode
    {
        BareNode (double sampleRate, int maxBlockSize, const std::array<float, 3>& values) : node (nullptr)
        {
            for (int i = 0; i < 3; ++i)
            {
                // The same index selects the definition, the handler's slot and the value, so
                // values must come in the order 0 Depth, 1 Tone, 2 Mix. The handler gets a bare
                // pointer; ownership stays in parameters.
                parameters[(size_t) i] = std::make_unique<QRVParameter> (nullptr, makeNodeParameterDefinition (i), i);
                node.parameterHandler->setParameter (i, parameters[(size_t) i].get());
                parameters[(size_t) i]->setValue (values[(size_t) i]);
            }

            // JUCE's prepareToPlay does not record these itself; without this call getSampleRate()
            // and getBlockSize() would still return 0.
            node.setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
            node.prepareToPlay (sampleRate, maxBlockSize);
            midi.ensureSize (256);
        }

        QRVTarvexCompressorNode node;
        std::array<std::unique_ptr<QRVParameter>, 3> parameters;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };
}

extern "C"
{
    __attribute__ ((visibility ("default"))) void* tarvexPeerNodeCreate (double sampleRate,
                                                                         int maxBlockSize,
                                                                         float depth,
                                                                         float tone,
                                                                         float mix)
    {
        return new BareNode (sampleRate, maxBlockSize, { depth, tone, mix });
    }

    __attribute__ ((visibility ("default"))) void tarvexPeerNodeProcess (void* node,
                                                                         float* left,
                                                                         float* right,
                                                                         int numSamples)
    {
        auto& bare = *static_cast<BareNode*> (node);
        float* channels[] { left, right };
        bare.buffer.setDataToReferTo (channels, 2, numSamples); // no allocation for two channels
        // Drops any events the last block left, keeping the reserved storage.
        bare.midi.clear();
        bare.node.processBlock (bare.buffer, bare.midi);
    }

    __attribute__ ((visibility ("default"))) void tarvexPeerNodeDestroy (void* node)
    {
        // The cast restores the type that create allocated, so the members' destructors run; a
        // null pointer is ignored.
        delete static_cast<BareNode*> (node);
    }
}
