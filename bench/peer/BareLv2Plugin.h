#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <string>
#include <vector>

/**
    A stereo LV2 effect run straight through its LV2 interface (lilv, as JUCE bundles it), with no
    plug-in wrapper in between: what the plug-in's own processing costs, for comparing with the
    same plug-in behind JUCE's LV2 hosting and with Tarvex's bare compressor node.

    The host side is the least an LV2 effect needs: a URID map, the block-length and sample-rate
    options, and one float per control port, each at its default. The ports are connected once;
    process() copies the block in and out of the plug-in's own audio buffers around its run call.

    Threading: create, setControl and destroy on one thread; process on one thread at a time
    (it does not allocate).
*/
class BareLv2Plugin
{
public:
    /** Loads the bundle (a folder path), instantiates the plug-in with that URI at sampleRate for
        blocks up to maxBlockSize, every control input at its default, and activates it. On failure
        isReady() is false and getError() says why. */
    BareLv2Plugin (const juce::String& bundlePath, const juce::String& uri, double sampleRate, int maxBlockSize);
    ~BareLv2Plugin();

    bool isReady() const noexcept { return instance != nullptr; }
    const juce::String& getError() const noexcept { return error; }

    /** Sets the control input with that LV2 symbol; false when the plug-in has none. */
    bool setControl (const juce::String& symbol, float value);

    /** Runs the first two channels of buffer (at most maxBlockSize samples) through the plug-in in place. */
    void process (juce::AudioBuffer<float>& buffer);

private:
    struct World;
    std::unique_ptr<World> world;
    void* instance = nullptr;

    std::vector<float> controls; ///< one value per port; audio ports leave theirs unused
    juce::StringArray symbols;   ///< each port's LV2 symbol
    std::vector<std::vector<float>> inputs, outputs;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BareLv2Plugin)
};
