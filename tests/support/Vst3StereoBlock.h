#pragma once

// The arguments of one IAudioProcessor::process call for the small hosts of the tests and
// benchmarks that call a VST3 component directly: a realtime block of 32-bit samples, one stereo
// bus in and one out, over channels the caller owns. Header only.

#include <pluginterfaces/vst/ivstaudioprocessor.h>

struct Vst3StereoBlock
{
    Vst3StereoBlock (float** inputChannels, float** outputChannels, int numSamples)
    {
        input.numChannels = output.numChannels = 2;
        input.channelBuffers32 = inputChannels;
        output.channelBuffers32 = outputChannels;

        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
    }

    // data points at the buses: the block stays where it was made.
    Vst3StereoBlock (const Vst3StereoBlock&) = delete;
    Vst3StereoBlock& operator= (const Vst3StereoBlock&) = delete;

    Steinberg::Vst::AudioBusBuffers input {}, output {};
    Steinberg::Vst::ProcessData data {};
};
