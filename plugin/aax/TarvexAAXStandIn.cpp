/*
    Tarvex.aaxplugin: the stand-in for the AAX build (see TarvexAAXStandIn.h).

    Like JUCE's AAX wrapper it records the AAX wrapper type before calling createPluginFilter(),
    creates and deletes one processor while it describes the effect, re-prepares the processor
    when a block is longer than every earlier one, and hands the processor's getParameterID()
    to the host as the parameter ID.
*/

#include "plugin/aax/TarvexAAXStandIn.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstring>

namespace
{
    constexpr const char* pluginIdentifier = JUCE_STRINGIFY (JucePlugin_AAXIdentifier);

    // Startups not yet matched by a successful shutdown. JUCE is initialised on the step from 0 to
    // 1 and shut down on the step from 1 to 0.
    std::atomic<int> startupCount { 0 };
    // Instances the host holds. The short-lived processor of describeComponent() is not counted,
    // so describing the effect does not hold up unloading.
    std::atomic<int> liveInstances { 0 };

    std::unique_ptr<juce::AudioProcessor> createProcessor()
    {
        // The AudioProcessor constructor copies this into wrapperType, so it must be set before
        // createPluginFilter() and put back afterwards, or the next processor made on this thread
        // would take the AAX type too.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    // Answers the full UTF-8 length without the terminator, however much was copied. "Gain"
    // answers 4 and needs a buffer of 5 bytes; a null buffer just asks for the length.
    int32_t copyString (const juce::String& text, char* buffer, int32_t bufferSize)
    {
        const auto length = (int32_t) text.getNumBytesAsUTF8();

        if (buffer != nullptr && bufferSize > 0)
            text.copyToUTF8 (buffer, (size_t) bufferSize);

        return length;
    }

    bool isStarted() noexcept { return startupCount.load() > 0; }
}

//==============================================================================
/** One processor as the host sees it, with the buffers that processing needs. */
struct TarvexAAXInstance
{
    explicit TarvexAAXInstance (std::unique_ptr<juce::AudioProcessor> p) : processor (std::move (p)) {}

    juce::AudioProcessorParameter* getParameter (int32_t index) const
    {
        return juce::isPositiveAndBelow (index, processor->getParameters().size()) ? processor->getParameters()[index]
                                                                                   : nullptr;
    }

    /** Called from process() as well, so only for a block longer than the prepared maximum. */
    void prepare (double newSampleRate, int newMaxBlockSize)
    {
        // Keeps processBlock() out while the buffers and the processor change; process() takes the
        // same lock around that call.
        const juce::ScopedLock sl (processor->getCallbackLock());

        // The processor works in place, so one buffer serves input and output: 1 in and 2 out
        // needs 2 channels.
        const auto channels =
            juce::jmax (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
        sampleRate = newSampleRate;
        maxBlockSize = newMaxBlockSize;
        buffer.setSize (channels, maxBlockSize, false, true, false);
        // Reserves room up front, so that a few events added during a block need no allocation.
        midi.ensureSize (256);
        // Goes before prepareToPlay(), so that getSampleRate() and getBlockSize() already give the
        // new values inside it.
        processor->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
        processor->prepareToPlay (sampleRate, maxBlockSize);
        prepared = true;
    }

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor; // declared after the processor, so it goes first
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    double sampleRate = 44100.0;
    int maxBlockSize = 0;
    // Set by the first prepare() and not cleared again; process() refuses to run without it, and
    // destroyInstance() calls releaseResources() only with it.
    bool prepared = false;
};

namespace
{
    TarvexAAXInstance* createInstance()
    {
        if (! isStarted())
            return nullptr;

        auto processor = createProcessor();

        if (processor == nullptr)
            return nullptr;

        ++liveInstances;
        return new TarvexAAXInstance (std::move (processor));
    }

    void destroyInstance (TarvexAAXInstance* instance)
    {
        if (instance == nullptr)
            return;

        // The editor refers to its processor, so it goes while the processor is still complete.
        instance->editor.reset();

        if (instance->prepared)
            instance->processor->releaseResources();

        delete instance;
        // Lowered after the delete, so that ACFCanUnloadNow() does not answer OK while the
        // destructor is still running.
        --liveInstances;
    }

    int32_t getWrapperType (TarvexAAXInstance* instance)
    {
        return instance != nullptr ? (int32_t) instance->processor->wrapperType : TarvexAAX_BadArgument;
    }

    int32_t getName (TarvexAAXInstance* instance, char* buffer, int32_t bufferSize)
    {
        return instance != nullptr ? copyString (instance->processor->getName(), buffer, bufferSize)
                                   : TarvexAAX_BadArgument;
    }

    int32_t getNumParameters (TarvexAAXInstance* instance)
    {
        return instance != nullptr ? (int32_t) instance->processor->getParameters().size() : TarvexAAX_BadArgument;
    }

    /** The instance's parameter at that index; null for a null instance or an index out of range. */
    juce::AudioProcessorParameter* findParameter (TarvexAAXInstance* instance, int32_t index)
    {
        return instance != nullptr ? instance->getParameter (index) : nullptr;
    }

    int32_t getParameterID (TarvexAAXInstance* instance, int32_t index, char* buffer, int32_t bufferSize)
    {
        if (findParameter (instance, index) == nullptr)
            return TarvexAAX_BadArgument;

        // The ID an AAX host keys the parameter by: JUCE's AAX wrapper asks the processor the same way.
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        const auto id = instance->processor->getParameterID (index);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        return copyString (id, buffer, bufferSize);
    }

    int32_t getParameterName (TarvexAAXInstance* instance, int32_t index, char* buffer, int32_t bufferSize)
    {
        auto* parameter = findParameter (instance, index);
        return parameter != nullptr ? copyString (parameter->getName (1024), buffer, bufferSize)
                                    : TarvexAAX_BadArgument;
    }

    int32_t getParameterText (TarvexAAXInstance* instance, int32_t index, char* buffer, int32_t bufferSize)
    {
        auto* parameter = findParameter (instance, index);
        return parameter != nullptr ? copyString (parameter->getCurrentValueAsText(), buffer, bufferSize)
                                    : TarvexAAX_BadArgument;
    }

    // A float answer carries no error code: an unknown parameter reads 0, the same as one at the
    // bottom of its range.
    float getParameterValue (TarvexAAXInstance* instance, int32_t index)
    {
        auto* parameter = findParameter (instance, index);
        return parameter != nullptr ? parameter->getValue() : 0.0f;
    }

    int32_t setParameterValue (TarvexAAXInstance* instance, int32_t index, float value)
    {
        auto* parameter = findParameter (instance, index);

        // NaN is refused here because jlimit() would let it through: both of its comparisons are
        // false for NaN.
        if (parameter == nullptr || ! std::isfinite (value))
            return TarvexAAX_BadArgument;

        // The value is normalised, so 1.3 is set as 1.0. The notifying call also tells the
        // parameter's listeners, unlike a plain setValue().
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
        return TarvexAAX_OK;
    }

    int32_t getLatencySamples (TarvexAAXInstance* instance)
    {
        return instance != nullptr ? (int32_t) instance->processor->getLatencySamples() : TarvexAAX_BadArgument;
    }

    int32_t prepare (TarvexAAXInstance* instance, double sampleRate, int32_t maxBlockSize)
    {
        // Written as a negated comparison so that a NaN rate fails too.
        if (instance == nullptr || ! (sampleRate > 0.0) || maxBlockSize <= 0)
            return TarvexAAX_BadArgument;

        instance->prepare (sampleRate, maxBlockSize);
        return TarvexAAX_OK;
    }

    // Runs one block: host inputs are copied to the instance's buffer, processed there in place,
    // and copied out. As the inputs are read before any output is written, the host may pass the
    // same arrays for both.
    int32_t process (TarvexAAXInstance* instance,
                     const float* const* inputs,
                     float* const* outputs,
                     int32_t numChannels,
                     int32_t numSamples)
    {
        if (instance == nullptr || ! instance->prepared || inputs == nullptr || outputs == nullptr || numChannels < 0
            || numSamples < 0)
            return TarvexAAX_BadArgument;

        if (numSamples == 0)
            return TarvexAAX_OK;

        // Prepared for 512, a block of 700 prepares again at the same rate and raises the maximum
        // to 700, so a later block of 600 goes straight through.
        if (numSamples > instance->maxBlockSize)
            instance->prepare (instance->sampleRate, numSamples);

        auto& processor = *instance->processor;
        auto& buffer = instance->buffer;
        const auto hostChannels = juce::jmin ((int) numChannels, buffer.getNumChannels());

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            // A channel without input may still hold the last block's output, so it is cleared.
            // With one host channel and a stereo processor, channel 0 is copied and channel 1 is
            // silent.
            if (ch < processor.getTotalNumInputChannels() && ch < hostChannels && inputs[ch] != nullptr)
                buffer.copyFrom (ch, 0, inputs[ch], numSamples);
            else
                buffer.clear (ch, 0, numSamples);
        }

        // Refers to the buffer's memory without copying, but with this block's length: 300 samples
        // in a buffer of 512 show the processor 300.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
        // Drops events the processor left behind, which would otherwise come back as input.
        instance->midi.clear();

        {
            const juce::ScopedLock sl (processor.getCallbackLock());

            // A suspended processor must not be called; the host gets silence instead.
            if (processor.isSuspended())
                block.clear();
            else
                processor.processBlock (block, instance->midi);
        }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (outputs[ch] == nullptr)
                continue;

            // A mono processor with two host channels fills output 0 and leaves zeros in output 1.
            // The buffer can have more channels than the processor has outputs, so its size alone
            // does not decide.
            if (ch < processor.getTotalNumOutputChannels() && ch < buffer.getNumChannels())
                std::memcpy (outputs[ch], block.getReadPointer (ch), sizeof (float) * (size_t) numSamples);
            else
                std::memset (outputs[ch], 0, sizeof (float) * (size_t) numSamples);
        }

        return TarvexAAX_OK;
    }

    // The host can ask for the size first: a state of 200 bytes with bufferSize 0 sets *size to
    // 200 and answers TarvexAAX_BufferTooSmall. Each call serialises the state anew, so the size
    // may have changed by the second call.
    int32_t getState (TarvexAAXInstance* instance, void* buffer, int32_t bufferSize, int32_t* size)
    {
        if (instance == nullptr || size == nullptr)
            return TarvexAAX_BadArgument;

        juce::MemoryBlock state;
        instance->processor->getStateInformation (state);
        *size = (int32_t) state.getSize();

        if (bufferSize < *size || (buffer == nullptr && *size > 0))
            return TarvexAAX_BufferTooSmall;

        if (*size > 0)
            state.copyTo (buffer, 0, state.getSize());
        return TarvexAAX_OK;
    }

    int32_t setState (TarvexAAXInstance* instance, const void* data, int32_t size)
    {
        if (instance == nullptr || size < 0 || (data == nullptr && size > 0))
            return TarvexAAX_BadArgument;

        instance->processor->setStateInformation (data, (int) size);
        return TarvexAAX_OK;
    }

    int32_t answerEditorSize (const juce::AudioProcessorEditor& editor, int32_t* width, int32_t* height)
    {
        if (width != nullptr)
            *width = (int32_t) editor.getWidth();
        if (height != nullptr)
            *height = (int32_t) editor.getHeight();
        return TarvexAAX_OK;
    }

    int32_t openEditor (TarvexAAXInstance* instance, void* nativeParent, int32_t* width, int32_t* height)
    {
        if (instance == nullptr || nativeParent == nullptr)
            return TarvexAAX_BadArgument;

        // While an editor is open, a further call keeps it and its first parent and just answers
        // the size.
        if (instance->editor == nullptr)
        {
            instance->editor.reset (instance->processor->createEditorIfNeeded());

            if (instance->editor == nullptr)
                return TarvexAAX_Error;

            instance->editor->setTopLeftPosition (0, 0);
            instance->editor->addToDesktop (0, nativeParent);
            instance->editor->setVisible (true);
        }

        return answerEditorSize (*instance->editor, width, height);
    }

    // width and height carry the request in and bring back the size the editor really took, which
    // may differ.
    int32_t resizeEditor (TarvexAAXInstance* instance, int32_t* width, int32_t* height)
    {
        if (instance == nullptr || instance->editor == nullptr || width == nullptr || height == nullptr || *width <= 0
            || *height <= 0)
            return TarvexAAX_BadArgument;

        // The editor's own constrainer decides, as a resize by its corner would.
        auto& editor = *instance->editor;
        auto bounds = editor.getBounds().withSize (*width, *height);

        // The flags say that the bottom and right edges are being dragged, so the constrainer
        // adjusts those and leaves the top left corner in place. The limits span 65536 by 65536.
        // Without a constrainer the request is used unchanged.
        if (auto* constrainer = editor.getConstrainer())
            constrainer->checkBounds (bounds, editor.getBounds(), { 0, 0, 1 << 16, 1 << 16 }, false, false, true, true);

        editor.setSize (bounds.getWidth(), bounds.getHeight());
        return answerEditorSize (editor, width, height);
    }

    int32_t getEditorSize (TarvexAAXInstance* instance, int32_t* width, int32_t* height)
    {
        if (instance == nullptr || instance->editor == nullptr)
            return TarvexAAX_BadArgument;

        return answerEditorSize (*instance->editor, width, height);
    }

    void closeEditor (TarvexAAXInstance* instance)
    {
        if (instance != nullptr)
            instance->editor.reset();
    }

    // Lets JUCE handle pending messages for about 1 ms. Must be called on the message thread, as
    // the dispatch loop requires.
    void idle()
    {
        if (isStarted())
            if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
                mm->runDispatchLoopUntil (1);
    }

    // Filled by position, so the order must follow the struct's fields. Functions of the same
    // signature, such as getParameterName and getParameterText, could be swapped without a compile
    // error.
    const TarvexAAXClassFactory classFactory { sizeof (TarvexAAXClassFactory),
                                               createInstance,
                                               destroyInstance,
                                               getWrapperType,
                                               getName,
                                               getNumParameters,
                                               getParameterID,
                                               getParameterName,
                                               getParameterText,
                                               getParameterValue,
                                               setParameterValue,
                                               getLatencySamples,
                                               prepare,
                                               process,
                                               getState,
                                               setState,
                                               idle,
                                               openEditor,
                                               resizeEditor,
                                               closeEditor,
                                               getEditorSize };

    // Also filled by position. The closing 1 is numComponents, so ACFRegisterComponent() accepts
    // index 0 alone.
    const TarvexAAXPluginDescription pluginDescription { sizeof (TarvexAAXPluginDescription),
                                                         pluginIdentifier,
                                                         JucePlugin_Name,
                                                         JucePlugin_Manufacturer,
                                                         (uint32_t) JucePlugin_ManufacturerCode,
                                                         (uint32_t) JucePlugin_VersionCode,
                                                         1 };

    /** Filled on first use from a processor that is created and deleted right away, as an AAX
        host's registration pass does through JUCE's AAX wrapper. */
    TarvexAAXComponentDescription componentDescription {};

    bool describeComponent()
    {
        // structSize doubles as the filled mark: it is 0 until the assignment below and again
        // after the last shutdown.
        if (componentDescription.structSize != 0)
            return true;

        auto processor = createProcessor();

        if (processor == nullptr)
            return false;

        componentDescription = { sizeof (TarvexAAXComponentDescription),
                                 pluginIdentifier,
                                 JucePlugin_Name,
                                 (uint32_t) JucePlugin_ManufacturerCode,
                                 (uint32_t) JucePlugin_PluginCode,
                                 (int32_t) processor->getMainBusNumInputChannels(),
                                 (int32_t) processor->getMainBusNumOutputChannels() };
        return true;
    }

    int32_t ensureDescribed()
    {
        if (! isStarted())
            return TarvexAAX_NotStarted;

        return describeComponent() ? TarvexAAX_OK : TarvexAAX_Error;
    }
}

//==============================================================================
int32_t ACFStartup (void*)
{
    // The old count is tested, so of several startups in a row just the first initialises JUCE.
    if (startupCount++ == 0)
        juce::initialiseJuce_GUI();

    return TarvexAAX_OK;
}

// With two startups the first shutdown just lowers the count to 1; the second does the work, and
// is refused while instances live. A refused call leaves the count as it was.
int32_t ACFShutdown (void*)
{
    if (! isStarted())
        return TarvexAAX_NotStarted;

    // Shutting JUCE down under live processors would pull their message thread away.
    if (startupCount.load() == 1 && liveInstances.load() > 0)
        return TarvexAAX_Error;

    if (--startupCount == 0)
    {
        // Clears the filled mark, so the next startup describes the effect again. Pointers given
        // out by ACFRegisterComponent() see zeros from here on.
        componentDescription = {};
        juce::shutdownJuce_GUI();
    }

    return TarvexAAX_OK;
}

int32_t ACFRegisterPlugin (void*, const TarvexAAXPluginDescription** description)
{
    if (description == nullptr)
        return TarvexAAX_BadArgument;

    // Builds the component description already, so a processor that cannot be created is reported
    // at this step.
    const auto result = ensureDescribed();

    if (result == TarvexAAX_OK)
        *description = &pluginDescription;

    return result;
}

int32_t ACFRegisterComponent (void*, uint32_t index, const TarvexAAXComponentDescription** description)
{
    if (description == nullptr || index >= pluginDescription.numComponents)
        return TarvexAAX_BadArgument;

    const auto result = ensureDescribed();

    if (result == TarvexAAX_OK)
        *description = &componentDescription;

    return result;
}

int32_t ACFGetClassFactory (void*, const char* componentID, const TarvexAAXClassFactory** factory)
{
    // The plug-in's single component goes by the plug-in's own identifier, so that is the one
    // accepted.
    if (componentID == nullptr || factory == nullptr || std::strcmp (componentID, pluginIdentifier) != 0)
        return TarvexAAX_BadArgument;

    if (! isStarted())
        return TarvexAAX_NotStarted;

    *factory = &classFactory;
    return TarvexAAX_OK;
}

// Looks at instances alone, not at the startup count.
int32_t ACFCanUnloadNow (void*) { return liveInstances.load() == 0 ? TarvexAAX_OK : TarvexAAX_False; }

int32_t ACFGetSDKVersion (uint64_t* version)
{
    if (version == nullptr)
        return TarvexAAX_BadArgument;

    *version = TARVEX_AAX_STANDIN_VERSION;
    return TarvexAAX_OK;
}
