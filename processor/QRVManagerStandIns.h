#pragma once

#include <JuceHeader.h>
#include <map>
#include <memory>
#include <vector>

#include "QRVProcessorAccess.h"

/*
    Small stand-ins for the processor's managers and helpers whose own code has not been written
    yet. Each block below carries the real class name and only the members the processor itself
    uses; when the real class arrives, its block goes and processor/QRVManagers.h includes the real
    header instead. None of them runs background work.
*/

//==============================================================================
// QRVAudioGraphManagerInterface, QRVAudioGraphManager, createProcessingGraph
//==============================================================================

class QRVAudioGraphManagerInterface
{
public:
    virtual ~QRVAudioGraphManagerInterface() = default;
};

/** An empty graph: a processor that leaves the buffer as it is. */
class QRVAudioGraphManager : public juce::AudioProcessor,
                             public QRVAudioGraphManagerInterface,
                             public QRVProcessorAccess
{
public:
    explicit QRVAudioGraphManager (QRVProcessorInterface* p) : QRVProcessorAccess (p) {}

    const juce::String getName() const override { return "Graph"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    JUCE_DECLARE_NON_COPYABLE (QRVAudioGraphManager)
};

/** Builds the product's processing graph; the stand-in graph stays empty. */
void createProcessingGraph (QRVAudioGraphManager* graphManager);

//==============================================================================
// QRVPresetManagerInterface, QRVPresetManager
//==============================================================================

class QRVPresetManagerInterface
{
public:
    virtual ~QRVPresetManagerInterface() = default;
};

class QRVPresetManager : public QRVPresetManagerInterface, public QRVProcessorAccess
{
public:
    explicit QRVPresetManager (QRVProcessorInterface* p) : QRVProcessorAccess (p) {}
    JUCE_DECLARE_NON_COPYABLE (QRVPresetManager)
};

//==============================================================================
// QRVModulationManager
//==============================================================================

class QRVModulationManager : public QRVProcessorAccess
{
public:
    explicit QRVModulationManager (QRVProcessorInterface* p) : QRVProcessorAccess (p) {}
    JUCE_DECLARE_NON_COPYABLE (QRVModulationManager)
};

//==============================================================================
// QRVThemeManagerInterface, QRVGlobalThemeManager
//==============================================================================

class QRVThemeManagerInterface
{
public:
    virtual ~QRVThemeManagerInterface() = default;
};

class QRVGlobalThemeManager : public QRVProcessorAccess, public QRVThemeManagerInterface
{
public:
    explicit QRVGlobalThemeManager (QRVProcessorInterface* p) : QRVProcessorAccess (p) {}
    JUCE_DECLARE_NON_COPYABLE (QRVGlobalThemeManager)
};

//==============================================================================
// QRVOversampler, QRVInputCopy
//==============================================================================

class QRVOversampler : public QRVProcessorAccess
{
public:
    explicit QRVOversampler (QRVProcessorInterface* p) : QRVProcessorAccess (p) {}
    int factor = 1;
    JUCE_DECLARE_NON_COPYABLE (QRVOversampler)
};

class QRVInputCopy : public QRVProcessorAccess
{
public:
    explicit QRVInputCopy (QRVProcessorInterface* p) : QRVProcessorAccess (p) {}
    juce::AudioBuffer<float> buffer { 2, 0 };
    JUCE_DECLARE_NON_COPYABLE (QRVInputCopy)
};
