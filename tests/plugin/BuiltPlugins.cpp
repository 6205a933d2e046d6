/*
 * Loads the built VST3 or VST2 through JUCE's hosting, feeds it a repeatable signal and edits its
 * saved state. The format picks both the hosting class and the path; describe scans that path,
 * create turns the one description found into an instance, and load also prepares it to play. A
 * failure on the way is recorded as a test failure and comes back as an empty description or a
 * null pointer, which the caller must check. The state edits overwrite single digits inside the
 * blob, and restoreWithOversamplingFactor does the save, the edit and the restore in one call, by
 * a different route for each format.
 */
#include "BuiltPlugins.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <cmath>
#include <cstring>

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

        juce::String pathOf (Format format)
        {
            return format == Format::vst3 ? BuildPaths::builtVst3() : BuildPaths::builtVst2();
        }
    }

    juce::PluginDescription describe (Format format)
    {
        const auto pluginFormat = makeFormat (format);
        juce::OwnedArray<juce::PluginDescription> types;
        pluginFormat->findAllTypesForFile (types, pathOf (format));

        // None found means a missing or unloadable build, and more than one would leave the choice
        // to chance. ADD_FAILURE does not stop the test, so the empty description is what tells
        // create to give up.
        if (types.size() != 1)
        {
            ADD_FAILURE() << "expected one plug-in in " << pathOf (format) << ", found " << types.size();
            return {};
        }

        return *types[0];
    }

    // The buses are enabled in create, before prepareToPlay, so the instance is prepared with the
    // layout it will play in.
    std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize)
    {
        auto instance = create (format, sampleRate, blockSize);

        if (instance != nullptr)
            instance->prepareToPlay (sampleRate, blockSize);

        return instance;
    }

    // Leaves the instance unprepared: a caller that uses this instead of load must call
    // prepareToPlay before it renders.
    std::unique_ptr<juce::AudioPluginInstance> create (Format format, double sampleRate, int blockSize)
    {
        const auto description = describe (format);

        // describe has already recorded the failure, so nothing is added here.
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
        return instance;
    }

    juce::AudioBuffer<float> makeSignal (int numSamples)
    {
        juce::AudioBuffer<float> signal (2, numSamples);
        // The fixed seed gives the same noise on each call, so separate renders can be compared
        // sample by sample.
        juce::Random random (17);

        for (int i = 0; i < numSamples; ++i)
        {
            // The tone peaks at 0.3 and the noise stays within 0.1 either way, so the left channel
            // keeps within 0.4 and the right, with 0.7 of the tone, within 0.31. Each channel
            // draws its own noise, so the two are never just scaled copies.
            const auto tone = 0.3f * std::sin (0.031f * (float) i);
            signal.setSample (0, i, tone + 0.2f * (random.nextFloat() - 0.5f));
            signal.setSample (1, i, 0.7f * tone + 0.2f * (random.nextFloat() - 0.5f));
        }

        return signal;
    }

    // Goes through the block lengths again and again until the signal is used up, with the last
    // block cut to what remains: 1000 samples with lengths 256 and 512 play as 256, 512 and 232.
    // The list must begin with a positive length, since otherwise no pass would move the start on
    // and the loop would not end. The signal needs two channels.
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

                // Refers to the output's own samples from the start position on, without a copy,
                // so processBlock replaces the input there with its result.
                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, n);
                // The plug-in may leave events of its own in the buffer, and they must not come
                // back as input to the next block.
                midi.clear();
                instance.processBlock (block, midi);
                start += n;
            }
        }

        return output;
    }

    namespace
    {
        /** Sets the one-digit value of every `attribute="<digit>"` in the blob to the digit, in
            place; with an element, only within that element's tags (`<element ` up to the tag's
            end). Gives how many it set. */
        int setDigitAttribute (juce::MemoryBlock& state, const char* element, const char* attribute, char digit)
        {
            auto* data = static_cast<char*> (state.getData());
            const auto size = state.getSize();
            const auto key = juce::String (attribute) + "=\"";
            const auto keyLength = (size_t) key.length();
            const auto tag = element != nullptr ? "<" + juce::String (element) + " " : juce::String();
            const auto tagLength = (size_t) tag.length();
            bool withinElement = element == nullptr;
            int replaced = 0;

            // The two extra bytes are the digit and its closing quote, so the tests below never
            // read past the end of the blob.
            for (size_t i = 0; i + keyLength + 2 <= size; ++i)
            {
                if (element != nullptr)
                {
                    // The space at the end of the tag keeps a longer element name with the same
                    // beginning from matching.
                    if (i + tagLength <= size && std::memcmp (data + i, tag.toRawUTF8(), tagLength) == 0)
                        withinElement = true;
                    else if (data[i] == '>')
                        withinElement = false;
                }

                // The quote must follow the digit directly, so a value of "16" is neither changed
                // nor counted. One character replaces one character, which keeps the text's
                // length, and any length stored in the blob, correct.
                if (withinElement && std::memcmp (data + i, key.toRawUTF8(), keyLength) == 0
                    && juce::CharacterFunctions::isDigit (data[i + keyLength]) && data[i + keyLength + 1] == '"')
                {
                    data[i + keyLength] = digit;
                    ++replaced;
                }
            }

            return replaced;
        }
    }

    // The factor must be from 0 to 9, as it becomes one character: 4 gives '4', but 10 would give
    // ':'. A result of 0 means that the blob holds no such attribute.
    int setOversamplingFactor (juce::MemoryBlock& state, int factor)
    {
        return setDigitAttribute (state, nullptr, "OversamplingFactor", (char) ('0' + factor));
    }

    // Limited to the one element because other nodes keep a "Bypassed" attribute too.
    int setCompressorNodeBypassed (juce::MemoryBlock& state, bool bypassed)
    {
        return setDigitAttribute (state, "QRVTarvexCompressorNode_Main", "Bypassed", bypassed ? '1' : '0');
    }

    bool restoreWithOversamplingFactor (juce::AudioPluginInstance& instance, int factor)
    {
        using namespace Steinberg;

        // Null for a VST2, which then takes the second route. A VST3 is saved and restored on its
        // component directly, so the blob is the plug-in's own and the result codes can be
        // checked.
        if (auto* component = static_cast<Vst::IComponent*> (getVst3Component (instance)))
        {
            MemoryStream saved;

            if (component->getState (&saved) != kResultOk)
                return false;

            juce::MemoryBlock state (saved.getData(), (size_t) saved.getSize());

            if (setOversamplingFactor (state, factor) == 0)
                return false;

            // A new stream starts reading at position 0, while the saved one stands at its end
            // after the write. It reads the block's memory in place, so the block must outlive it.
            MemoryStream restored (state.getData(), (TSize) state.getSize());
            return component->setState (&restored) == kResultOk;
        }

        // JUCE's VST2 hosting wraps the effect's chunk, as it is, in an fxb bank.
        juce::MemoryBlock state;
        instance.getStateInformation (state);

        if (setOversamplingFactor (state, factor) == 0)
            return false;

        // This call returns nothing, so true here means only that the factor was found and the
        // state handed over.
        instance.setStateInformation (state.getData(), (int) state.getSize());
        return true;
    }

    // The pointer is borrowed from the instance and must not be used after it is gone. JUCE calls
    // visitVST3Client only for a VST3, so for other formats the visitor's initial null is
    // returned.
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
