/*
 * Answers a host's questions about the product name, the bus layouts it may use and the text ID of
 * a parameter. getParameterID() takes that ID from the processor's own parameter list and passes
 * it through makeAaxParameterId() only when the AAX wrapper is running.
 */
#include "processor/processing/QRVProcessorOverrides.h"

QRVProcessorOverrides::QRVProcessorOverrides (const BusesProperties& ioLayouts) : juce::AudioProcessor (ioLayouts) {}

const juce::String QRVProcessorOverrides::getName() const { return JucePlugin_Name; }

bool QRVProcessorOverrides::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();

    // A disabled main input has an empty channel set, which equals neither of these, so it is
    // refused too.
    if (input != juce::AudioChannelSet::mono() && input != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::String QRVProcessorOverrides::getParameterID (int index)
{
    const auto& parameters = getParameters();

    if (juce::isPositiveAndBelow (index, parameters.size()))
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters.getUnchecked (index)))
        {
            if (wrapperType == wrapperType_AAX)
                return makeAaxParameterId (withId->paramID);

            return withId->paramID;
        }
    }

    return juce::String (index);
}

juce::String QRVProcessorOverrides::makeAaxParameterId (const juce::String& parameterId)
{
    // Reversing code points keeps every multi-byte character whole; reversing the UTF-8 bytes
    // would hand the host invalid text for any ID that is not plain ASCII.
    std::vector<juce::juce_wchar> characters;

    for (auto p = parameterId.getCharPointer(); ! p.isEmpty(); ++p)
        characters.push_back (*p);

    std::reverse (characters.begin(), characters.end());
    // The cut comes after the reversal, so the end of the ID survives: a 40-character ID loses its
    // first 9 characters.
    characters.resize (juce::jmin (characters.size(), (size_t) maximumAaxParameterIdLength));
    // The UTF-32 pointer carries no length; the string is read up to this zero.
    characters.push_back (0);

    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}
