#include "gui/controls/QRVComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "gui/drawing/QRVComponentShadow.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

namespace
{
    /** The frame interval while no settings store can be reached: 60 frames per second. */
    constexpr double fallbackFrameIntervalMs = 1000.0 / 60.0;
}

QRVComponent::QRVComponent (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface),
      QRVMessageListener (processorInterface),
      shadow (std::make_unique<QRVComponentShadow> (processorInterface))
{
    shadow->setTarget (*this);
}

QRVComponent::~QRVComponent()
{
    vBlankAttachment.reset();
    shadow.reset();
}

void QRVComponent::setCallVBlankCallback (bool shouldCall)
{
    if (shouldCall == callVBlankCallback)
        return;

    if (shouldCall)
    {
        auto attachment = std::make_unique<juce::VBlankAttachment> (this, [this] { _handleVerticalBlank(); });
        std::swap (vBlankAttachment, attachment);
    }
    else
    {
        vBlankAttachment.reset();
    }

    callVBlankCallback = shouldCall;
}

void QRVComponent::_handleVerticalBlank()
{
    auto* services = getProcessorInterface();
    auto* settings = services != nullptr ? services->getGlobalInfo() : nullptr;
    const auto interval = settings != nullptr ? settings->getFrameIntervalMs() : fallbackFrameIntervalMs;

    if (frameThrottle.isFrameDue (interval))
        vBlankCallback();
}

void QRVComponent::enablementChanged() { setAlpha (isEnabled() ? 1.0f : 0.75f); }

juce::Rectangle<float> QRVComponent::getBoundsInEditor() const
{
    // The plug-in editor is the one processor editor above any framework component.
    auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();

    if (editor == nullptr)
        return {};

    // The editor's top-left corner seen from here, through every transform on the way (the editor
    // scales its whole content by its scale factor), gives this component's logical position. Its
    // size in editor pixels times that same factor is its own width and height, so those are taken
    // as they are: no settings read, and a damaged stored factor cannot distort the result.
    const auto editorOrigin = getLocalPoint (editor, juce::Point<float>());
    return { -editorOrigin.x, -editorOrigin.y, (float) getWidth(), (float) getHeight() };
}
