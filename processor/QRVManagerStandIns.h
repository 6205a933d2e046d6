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
// QRVParameterDefinition, makeNodeParameterDefinition, QRVParameter
//==============================================================================

struct QRVParameterDefinition
{
    juce::String id, name;
    int versionHint = 1;
    float defaultValue = 0.0f;
};

/** The definitions of Depth (0), Tone (1) and Mix (2); any other index gives an empty one. */
QRVParameterDefinition makeNodeParameterDefinition (int index);

class QRVParameter : public juce::AudioProcessorParameterWithID, public QRVProcessorAccess
{
public:
    QRVParameter (QRVProcessorInterface* p, QRVParameterDefinition d, int index);

    float getValue() const override { return normalisedValue.load(); }
    void setValue (float newValue) override { normalisedValue.store (juce::jlimit (0.0f, 1.0f, newValue)); }
    float getDefaultValue() const override { return definition.defaultValue; }
    juce::String getText (float value, int) const override { return juce::String (juce::roundToInt (value * 100.0f)) + "%"; }
    float getValueForText (const juce::String& text) const override { return text.getFloatValue() / 100.0f; }

    const int productIndex;

private:
    QRVParameterDefinition definition;
    std::atomic<float> normalisedValue;
    JUCE_DECLARE_NON_COPYABLE (QRVParameter)
};

//==============================================================================
// QRVParameterManagerInterface, QRVParameterManager
//==============================================================================

class QRVParameterManagerInterface
{
public:
    virtual ~QRVParameterManagerInterface() = default;
    virtual QRVParameter* getParameter (int index) = 0;
};

class QRVParameterManager : public QRVParameterManagerInterface, public QRVProcessorAccess
{
public:
    explicit QRVParameterManager (QRVProcessorInterface* p) : QRVProcessorAccess (p) { parameters.resize (3); }
    QRVParameter* getParameter (int index) override { return parameters[(size_t) index]; }

    std::vector<QRVParameter*> parameters;
    std::map<juce::String, QRVParameter*> parametersById;

    JUCE_DECLARE_NON_COPYABLE (QRVParameterManager)
};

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
