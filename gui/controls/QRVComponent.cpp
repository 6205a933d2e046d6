#include "gui/controls/QRVComponent.h"

#include "processor/QRVGlobalInfoInterface.h"
#include "processor/QRVProcessorInterface.h"

#include "gui/editor/QRVEditorBase.h"
#include "gui/styles/QRVComponentShadow.h"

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

void QRVComponent::enablementChanged()
{
    setAlpha (isEnabled() ? 1.0f : 0.75f);
}

juce::Rectangle<float> QRVComponent::getBoundsInEditor() const
{
    auto* editor = findParentComponentOfClass<QRVEditorBase>();

    if (editor == nullptr)
        return {};

    // The editor's top-left corner seen from here, through every transform on the way (the editor
    // scales its whole content); the width and height come back in editor pixels, so scaling them
    // by the editor's factor gives this component's own logical size.
    auto area = getLocalArea (editor, juce::Rectangle<float> ((float) getWidth(), (float) getHeight()));
    const auto scale = (float) editor->getEditorScaleFactor();

    return { -area.getX(), -area.getY(), area.getWidth() * scale, area.getHeight() * scale };
}
