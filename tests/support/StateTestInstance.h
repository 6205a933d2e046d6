#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

#include "foundation/services/QRVMessageListener.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

/**
    A product processor for state and preset tests, with short ways to its services, to its state
    as a blob and as XML, and to the bus messages a load posts.
*/
class StateTestInstance
{
public:
    StateTestInstance();
    ~StateTestInstance();

    QRVProcessorInterface& services();
    juce::AudioProcessor& processor() { return *audioProcessor; }

    /** The parameter at a product index (0 Depth, 1 Tone, 2 Mix). */
    juce::AudioProcessorParameter& parameter (int index);

    juce::MemoryBlock save();
    void restore (const juce::MemoryBlock& blob);

    /** The saved state as XML, parsed back from a blob. */
    std::unique_ptr<juce::XmlElement> saveAsXml();

    /** Everything a load may change, as text: parameter values, global properties, session info
        and the loaded-preset record. Two equal snapshots mean nothing observable changed. */
    juce::String snapshot();

    /** Titles of the queued notices, in queue order. */
    juce::StringArray noticeTitles();

    /** Starts recording the three load messages: "STARTED", "PRE_FINISH" and "FINISHED:<value1>". */
    void recordLoadMessages();
    juce::StringArray loadMessages;

private:
    std::unique_ptr<juce::AudioProcessor> audioProcessor;
    std::unique_ptr<QRVMessageListener> listener;
};

/** The blob of an element, in the host state's layout. */
juce::MemoryBlock makeBlob (const juce::XmlElement& xml);
