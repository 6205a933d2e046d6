/*
 * Owns a knob's stacked layers and keeps them sized to the group.
 */
#include "gui/controls/QRVKnobLayerGroupBase.h"

QRVKnobLayerGroupBase::QRVKnobLayerGroupBase() { setInterceptsMouseClicks (false, false); }

QRVKnobLayerGroupBase::~QRVKnobLayerGroupBase()
{
    // A vector's own destructor guarantees no element order, so popping enforces it.
    while (! layers.empty())
        layers.pop_back();
}

void QRVKnobLayerGroupBase::resized()
{
    for (auto& layer : layers)
        layer->setBounds (getLocalBounds());
}

void QRVKnobLayerGroupBase::repaintLayers()
{
    for (auto& layer : layers)
        layer->repaint();
}

QRVKnobLayerBase* QRVKnobLayerGroupBase::getLayer (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) layers.size()) ? layers[(size_t) index].get() : nullptr;
}

void QRVKnobLayerGroupBase::_addLayer (std::unique_ptr<QRVKnobLayerBase> layer)
{
    jassert (layer != nullptr);
    addAndMakeVisible (*layer);
    // Sized here because resized() runs only when the group's own size changes.
    layer->setBounds (getLocalBounds());
    layers.push_back (std::move (layer));
}
