/*
 * Drives a real plug-in processor, made by the product's own factory function, through its public
 * host calls so that tests can save, restore and compare its state. A test usually saves or builds
 * a blob, restores it, then compares snapshots or reads the recorded messages. The product's
 * managers are all reached through services(), which views the same processor object through
 * another interface. Load messages are gathered only after recordLoadMessages() has been called.
 */
#include "tests/support/StateTestInstance.h"

#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/services/QRVMessage.h"
#include "foundation/services/QRVMessageListener.h"
#include "processor/presets/QRVPresetMessageIds.h"
#include "foundation/state/QRVStateBlob.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "processor/presets/QRVLoadedPresetInfo.h"
#include "foundation/interfaces/QRVPresetManagerInterface.h"
#include "foundation/session/QRVSessionInfo.h"

StateTestInstance::StateTestInstance() : audioProcessor (createPluginFilter()) {}

StateTestInstance::~StateTestInstance()
{
    // The listener was built with a pointer to the processor's services, so it goes while the
    // processor still exists.
    listener.reset();
    audioProcessor.reset();
}

QRVProcessorInterface& StateTestInstance::services()
{
    // Relies on the factory's processor also implementing QRVProcessorInterface; the cast finds
    // that side of the same object at run time.
    return *dynamic_cast<QRVProcessorInterface*> (audioProcessor.get());
}

juce::AudioProcessorParameter& StateTestInstance::parameter (int index)
{
    return *audioProcessor->getParameters()[index];
}

juce::MemoryBlock StateTestInstance::save()
{
    juce::MemoryBlock blob;
    audioProcessor->getStateInformation (blob);
    return blob;
}

void StateTestInstance::restore (const juce::MemoryBlock& blob)
{
    audioProcessor->setStateInformation (blob.getData(), (int) blob.getSize());
}

std::unique_ptr<juce::XmlElement> StateTestInstance::saveAsXml()
{
    const auto blob = save();
    return QRVStateBlob::read (blob.getData(), (int) blob.getSize()).element;
}

juce::String StateTestInstance::snapshot()
{
    juce::String text;

    // Six decimals, so 0.5 reads "0.500000;" and a change well under a millionth does not show.
    for (auto* p : audioProcessor->getParameters())
        text << juce::String (p->getValue(), 6) << ";";

    const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    text << services().getGlobalProperties()->tree.toXmlString (format)
         << services().getSessionInfo()->tree.toXmlString (format);

    const auto& record = *services().getPresetManager()->getLoadedPresetInfo();
    text << record.presetFile.getFullPathName() << "|" << record.name << "|" << record.uid << "|" << record.pack << "|"
         << record.version;
    return text;
}

juce::StringArray StateTestInstance::noticeTitles()
{
    juce::StringArray titles;

    for (const auto& issue : services().getActionableIssueManager()->getIssues())
        titles.add (issue->getTitle());

    return titles;
}

void StateTestInstance::recordLoadMessages()
{
    listener = std::make_unique<QRVMessageListener> (&services());
    // The handler is in place before the first subscription, so no message can meet an empty one.
    listener->handler = [this] (const QRVMessage* message) {
        if (message->messageId == QRVPresetMessageIds::presetLoadStarted)
            loadMessages.add ("STARTED");
        else if (message->messageId == QRVPresetMessageIds::presetLoadPreFinishHook)
            loadMessages.add ("PRE_FINISH");
        else
            loadMessages.add ("FINISHED:" + message->value1.toString());
    };

    // Only these three ids are subscribed, which lets the handler's last branch take anything else
    // as the finish.
    listener->subscribe (QRVPresetMessageIds::presetLoadStarted);
    listener->subscribe (QRVPresetMessageIds::presetLoadPreFinishHook);
    listener->subscribe (QRVPresetMessageIds::presetLoadFinished);
}

// Writes through the same QRVStateBlob that saveAsXml() reads with, so its XML can be edited and
// given back to restore().
juce::MemoryBlock makeBlob (const juce::XmlElement& xml)
{
    juce::MemoryBlock blob;
    QRVStateBlob::write (xml, blob);
    return blob;
}
