/*
 * Plug-ins are found first and created afterwards: each find call stores one plug-in description
 * in a member, and the matching create call turns that description into an instance. A create call
 * therefore depends on an earlier successful find for the same plug-in. The VST3 lookups share one
 * helper, while the LV2 lookup goes through the format object registered in the constructor. The
 * create calls end in one routine that checks the channel layout and prepares the instance, so
 * what the caller receives is ready for blocks of the given size.
 */
#include "PeerPlugins.h"

PeerPlugins::PeerPlugins()
{
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::LV2PluginFormat());
}

bool PeerPlugins::findTarvex (const juce::File& vst3Bundle, juce::String& error)
{
    return findOneVst3 (vst3Bundle, tarvex, error);
}

bool PeerPlugins::findPassThrough (const juce::File& vst3Bundle, juce::String& error)
{
    return findOneVst3 (vst3Bundle, passThrough, error);
}

bool PeerPlugins::findOneVst3 (const juce::File& vst3Bundle, juce::PluginDescription& description, juce::String& error)
{
    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> found;

    // A missing path or a plain file leaves the list empty and ends in the same error as a bundle
    // without plug-ins, "found 0".
    if (vst3Bundle.isDirectory())
        vst3.findAllTypesForFile (found, vst3Bundle.getFullPathName());

    if (found.size() != 1)
    {
        error =
            "expected one VST3 plug-in in " + vst3Bundle.getFullPathName() + ", found " + juce::String (found.size());
        return false;
    }

    // The description is copied because the array owns its elements and deletes them when this
    // function returns.
    description = *found[0];
    return true;
}

bool PeerPlugins::findZam (juce::String& error)
{
    if (! juce::File (zamBundle).getChildFile ("manifest.ttl").existsAsFile())
    {
        error = juce::String (zamBundle) + " is missing: run tools/setup-bench.sh (Debian's zam-plugins)";
        return false;
    }

    juce::LV2PluginFormat* lv2 = nullptr;

    // The search uses the format object that the manager already holds, the same one that later
    // creates the instance. If none matched, the pointer would stay null and the error below would
    // report 0 plug-ins.
    for (auto* format : formats.getFormats())
        if (auto* candidate = dynamic_cast<juce::LV2PluginFormat*> (format))
            lv2 = candidate;

    juce::OwnedArray<juce::PluginDescription> found;

    if (lv2 != nullptr)
        lv2->findAllTypesForFile (found, zamUri);

    if (found.size() != 1)
    {
        error = "JUCE's LV2 hosting did not find " + juce::String (zamUri) + " (found " + juce::String (found.size())
                + " plug-ins for it)";
        return false;
    }

    zam = *found[0];
    return true;
}

std::unique_ptr<juce::AudioPluginInstance> PeerPlugins::createTarvex (double sampleRate,
                                                                      int blockSize,
                                                                      juce::String& error)
{
    return create (tarvex, sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> PeerPlugins::createZam (double sampleRate,
                                                                   int blockSize,
                                                                   juce::String& error)
{
    return create (zam, sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> PeerPlugins::createPassThrough (double sampleRate,
                                                                           int blockSize,
                                                                           juce::String& error)
{
    return create (passThrough, sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> PeerPlugins::create (const juce::PluginDescription& description,
                                                                double sampleRate,
                                                                int blockSize,
                                                                juce::String& error)
{
    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        // The host's own message is kept when there is one; the general text only fills an empty
        // error.
        if (error.isEmpty())
            error = description.name + " could not be created";

        return nullptr;
    }

    // The totals checked next count the channels of enabled buses, so a plug-in with a stereo main
    // input and a stereo sidechain would report 4 in and be refused.
    instance->enableAllBuses();

    if (instance->getTotalNumInputChannels() != 2 || instance->getTotalNumOutputChannels() != 2)
    {
        error = description.name + " is not stereo in and out (" + juce::String (instance->getTotalNumInputChannels())
                + " in, " + juce::String (instance->getTotalNumOutputChannels()) + " out)";
        return nullptr;
    }

    // The rate and block size are stored first so that the processor's getters already return them
    // while prepareToPlay runs.
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}
