#include "BuiltPlugins.h"

#include <gtest/gtest.h>

#include <cmath>

namespace BuiltPlugins
{
    namespace
    {
        std::unique_ptr<juce::AudioPluginFormat> makeFormat (Format format)
        {
            if (format == Format::vst3)
                return std::make_unique<juce::VST3PluginFormat>();

            return std::make_unique<juce::VSTPluginFormat>();
        }

        juce::String pathOf (Format format) { return format == Format::vst3 ? TARVEX_BUILT_VST3 : TARVEX_BUILT_VST2; }
    }

    juce::PluginDescription describe (Format format)
    {
        const auto pluginFormat = makeFormat (format);
        juce::OwnedArray<juce::PluginDescription> types;
        pluginFormat->findAllTypesForFile (types, pathOf (format));

        if (types.size() != 1)
        {
            ADD_FAILURE() << "expected one plug-in in " << pathOf (format) << ", found " << types.size();
            return {};
        }

        return *types[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize)
    {
        const auto description = describe (format);

        if (description.fileOrIdentifier.isEmpty())
            return nullptr;

        juce::String error;
        auto instance = makeFormat (format)->createInstanceFromDescription (description, sampleRate, blockSize, error);

        if (instance == nullptr)
        {
            ADD_FAILURE() << "cannot load " << pathOf (format) << ": " << error;
            return nullptr;
        }

        instance->enableAllBuses();
        instance->prepareToPlay (sampleRate, blockSize);
        return instance;
    }

    juce::AudioBuffer<float> makeSignal (int numSamples)
    {
        juce::AudioBuffer<float> signal (2, numSamples);
        juce::Random random (17);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto tone = 0.3f * std::sin (0.031f * (float) i);
            signal.setSample (0, i, tone + 0.2f * (random.nextFloat() - 0.5f));
            signal.setSample (1, i, 0.7f * tone + 0.2f * (random.nextFloat() - 0.5f));
        }

        return signal;
    }

    juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance,
                                     const juce::AudioBuffer<float>& signal,
                                     const std::vector<int>& blockLengths)
    {
        auto output = signal;
        juce::MidiBuffer midi;
        int start = 0;

        while (start < output.getNumSamples())
        {
            for (const auto length : blockLengths)
            {
                const auto n = juce::jmin (length, output.getNumSamples() - start);

                if (n <= 0)
                    break;

                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, n);
                midi.clear();
                instance.processBlock (block, midi);
                start += n;
            }
        }

        return output;
    }

    void* getVst3Component (juce::AudioPluginInstance& instance)
    {
        struct : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

            void* component = nullptr;
        } visitor;

        instance.getExtensions (visitor);
        return visitor.component;
    }
}
