#pragma once

#include "BuiltPlugins.h"

#include <functional>
#include <memory>
#include <vector>

/**
    The small hosts of the raw-host tables: one instance of the built VST3 or VST2 through the
    module's own interfaces (no JUCE hosting between), at the steady tone's rate, rendering in real
    time or offline as a host bounces a mix.
*/
namespace RawPluginHosts
{
    enum class Rendering
    {
        realtime,
        offline, ///< the VST2 host answers the process level request with offline and sets the
                 ///< precision before it resumes; the VST3 host sets up and processes in kOffline
    };

    /**
        A host's side of one instance of a built module. The activation sets the rate and the
        largest block; the host's bypass goes with each block.
        Threading: everything on the host's thread but process(), which one audio thread calls;
        a host may also give and take the state from its audio thread or another thread of its own.
    */
    class RawHost
    {
    public:
        virtual ~RawHost() = default;

        virtual bool isOpen() const = 0;
        virtual void activate (int largestBlock) = 0;
        virtual void deactivate() = 0;
        /** Tells the instance that no blocks come for now (effStopProcess, setProcessing (false)). */
        virtual void stopProcessing() = 0;
        virtual void startProcessing() = 0;
        virtual void process (float** inputs, float** outputs, int numSamples, bool bypassed) = 0;
        /** From the next block on, the host calls its blocks real time or offline without setting
            the instance up anew: the VST2 host answers the process level request so, the VST3
            host sends each block in that mode (its setup stays as it was). Any thread. */
        virtual void renderAs (Rendering rendering) = 0;
        virtual juce::MemoryBlock getState() = 0;
        virtual void setState (const juce::MemoryBlock& state) = 0;
        virtual int getLatency() = 0;
    };

    /**
        The steady tone played through a host block by block, as its audio thread plays a track:
        the tone from a position of the stream into the block, the block's output into a buffer
        at the same position.
        Threading: the audio thread's.
    */
    class SteadyToneBlocks
    {
    public:
        explicit SteadyToneBlocks (int blockSizeToPlay);

        /** Plays the block that starts at the position; the output has room for it there. */
        void play (RawHost& host, int start, bool bypassed, juce::AudioBuffer<float>& output);

    private:
        const int blockSize;
        std::vector<float> input[2], rendered[2];
    };

    /** A host of the built module of the format; the VST2 host runs answerTimeRequest, when set,
        in its answer to each time request (which comes inside a process call). A module that does
        not open fails the current test, and the host is not open. */
    std::unique_ptr<RawHost> makeHost (BuiltPlugins::Format format,
                                       Rendering rendering,
                                       std::function<void()> answerTimeRequest = {});
}
