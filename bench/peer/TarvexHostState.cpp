/*
 * The oversampling setting is reached by peeling the host state layer by layer: the outer XML, the
 * base64 text in one of its elements, and the plug-in's own binary XML inside that. Both public
 * functions start with the same unwrapping step, which also checks that the properties element
 * exists. The getter reads one attribute from the result, and the setter changes it, rebuilds the
 * layers in reverse order and hands the whole state back to the instance.
 */
#include "TarvexHostState.h"

namespace
{
    const juce::String componentTag ("IComponent");
    const juce::String globalPropertiesTag ("Global_Properties");
    const juce::String oversamplingAttribute ("OversamplingFactor");

    /** The host state unwrapped: JUCE's VST3 XML, the plug-in's state XML, and whatever followed
        the plug-in's blob in the component state. */
    struct Unwrapped
    {
        std::unique_ptr<juce::XmlElement> hostXml, pluginXml;
        juce::MemoryBlock trailer;
    };

    // Searches depth first, starting with the root itself, and returns the first match in document
    // order. The pointer belongs to the tree, so it is valid only as long as the tree lives.
    juce::XmlElement* findElement (juce::XmlElement& root, const juce::String& tag)
    {
        if (root.hasTagName (tag))
            return &root;

        for (auto* child : root.getChildIterator())
            if (auto* found = findElement (*child, tag))
                return found;

        return nullptr;
    }

    // On failure the state may be partly filled, so callers use it only after a true result.
    bool unwrap (juce::AudioPluginInstance& tarvex, Unwrapped& state, juce::String& error)
    {
        juce::MemoryBlock hostState;
        tarvex.getStateInformation (hostState);
        state.hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        auto* component = state.hostXml != nullptr ? state.hostXml->getChildByName (componentTag) : nullptr;
        juce::MemoryBlock componentState;

        // The decoder reads JUCE's own base64 form, which begins with the byte count, so the text
        // must also be written by JUCE's encoder.
        if (component == nullptr || ! componentState.fromBase64Encoding (component->getAllSubText()))
        {
            error = "the host state has no readable " + componentTag;
            return false;
        }

        // The plug-in's blob: "VC2!", a 32-bit little-endian text length, the text, one zero byte.
        if (componentState.getSize() < 9 || std::memcmp (componentState.getData(), "VC2!", 4) != 0)
        {
            error = "the component state does not start with the plug-in's binary XML";
            return false;
        }

        // The 9 covers the 4-byte mark, the 4-byte length and the final zero. A text length of 200
        // gives a blob of 209 bytes, so a component state of 300 bytes leaves a trailer of 91.
        const auto blobSize = (size_t) juce::ByteOrder::littleEndianInt (componentState.begin() + 4) + 9;

        if (blobSize > componentState.getSize())
        {
            error = "the component state is shorter than its binary XML says";
            return false;
        }

        state.pluginXml = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) blobSize);
        state.trailer = juce::MemoryBlock (componentState.begin() + blobSize, componentState.getSize() - blobSize);

        // Both callers use the result of findElement without a null check and rely on this test.
        if (state.pluginXml == nullptr || findElement (*state.pluginXml, globalPropertiesTag) == nullptr)
        {
            error = "the plug-in's state has no " + globalPropertiesTag;
            return false;
        }

        return true;
    }
}

int TarvexHostState::getOversamplingStages (juce::AudioPluginInstance& tarvex, juce::String& error)
{
    Unwrapped state;

    if (! unwrap (tarvex, state, error))
        return -1;

    // A state without the attribute reads as 0 stages; only an unreadable state gives -1.
    return findElement (*state.pluginXml, globalPropertiesTag)->getIntAttribute (oversamplingAttribute, 0);
}

bool TarvexHostState::setOversamplingStages (juce::AudioPluginInstance& tarvex, int stages, juce::String& error)
{
    Unwrapped state;

    if (! unwrap (tarvex, state, error))
        return false;

    findElement (*state.pluginXml, globalPropertiesTag)->setAttribute (oversamplingAttribute, stages);

    juce::MemoryBlock componentState;
    // The blob is written first, with a freshly computed length, and the trailer follows it
    // unchanged, as in the state that was read.
    juce::AudioProcessor::copyXmlToBinary (*state.pluginXml, componentState);
    componentState.append (state.trailer.getData(), state.trailer.getSize());

    auto* component = state.hostXml->getChildByName (componentTag);
    // The old text has to go first, since getAllSubText joins all text in the element and would
    // return the old and new base64 together.
    component->deleteAllTextElements();
    component->addTextElement (componentState.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (*state.hostXml, hostState);
    // This call returns nothing, so true means the state was handed over, not that the plug-in
    // accepted it; reading the stages back shows that.
    tarvex.setStateInformation (hostState.getData(), (int) hostState.getSize());
    return true;
}
