#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/**
    A juce::AudioProcessor that answers everything but processBlock with a neutral default: no
    name, no tail, no editor, one program, no state of its own (a node keeps its state in its
    state tree) and MIDI in and out. A bypassed block passes unchanged.

    It also carries the node's render holds: while one is taken, the graph renders the node as
    JUCE's suspendProcessing makes it render (its channels silent, processBlock not called), but
    the holder never takes the callback lock that the audio thread holds for a whole block, so
    taking a hold never waits for the audio thread. The price is that a hold does not wait for a
    block of the node that had begun before it either: that block runs to its end beside the
    holder (see QRVProcessorNodeBase for what the holder may then write).

    Threads: holds are taken and released on any thread, the render reads them on the audio
    thread; all three are lock-free and never wait.
*/
class QRVProcessorNodeDeepBase : public juce::AudioProcessor
{
public:
    explicit QRVProcessorNodeDeepBase (const BusesProperties& buses);
    ~QRVProcessorNodeDeepBase() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================================
    /** Takes one render hold: from the next block the graph renders the node silent without
        calling it, until every hold taken has been released. Holds nest. Any thread; never
        waits, not even for a block of the node that is under way. */
    void holdRendering() noexcept;

    /** Releases one hold taken by holdRendering(). What the caller wrote before this call is seen
        by the first block that renders the node again. Any thread. */
    void releaseRendering() noexcept;

    /** True while at least one render hold is taken. Any thread. */
    bool isRenderingHeld() const noexcept { return renderHolds.load (std::memory_order_acquire) > 0; }

private:
    std::atomic<int> renderHolds { 0 };


    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVProcessorNodeDeepBase)
};
