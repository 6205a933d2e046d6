#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

#include "gui/controls/QRVKnobLayerBase.h"

/**
    A transparent component that stacks the layers of one knob or slider look and tells the knob
    container how the control is laid out: its total size, where knob, modulation slider, drop-down
    and label go, and which drag style the knob gets.

    The group owns its layers; they are stacked in the order they are added, the first at the
    bottom, each filling the group, and deleted top layer first. Neither the group nor its layers
    take mouse clicks, so all mouse input reaches the knob.

    Threads: message thread only.
*/
class QRVKnobLayerGroupBase : public juce::Component
{
public:
    /** How the knob container places the value label. */
    enum class LabelPlacement
    {
        centredOnControl = 0, ///< centred across the whole control
        centredOnKnob = 1,    ///< centred across the knob bounds
        leftEdge = 2          ///< at the control's left edge
    };

    QRVKnobLayerGroupBase();

    /** Deletes the layers, top layer first. */
    ~QRVKnobLayerGroupBase() override;

    /** Gives every layer the group's whole local bounds. */
    void resized() override;

    //==============================================================================================
    /** Repaints the layers that show modulation. */
    virtual void repaintOverlay() = 0;

    /** Repaints every layer; the knob calls it when its value changes. */
    virtual void repaintLayers();

    /** The drag style the knob gets: LinearHorizontal or LinearVertical (rotary looks drag
        vertically). */
    virtual juce::Slider::SliderStyle getSliderStyle() const = 0;

    /** The size of the whole control, with its label and modulation controls. */
    virtual juce::Rectangle<int> getTotalBounds() const = 0;

    /** Where the knob sits inside the control; the knob is given this size. */
    virtual juce::Rectangle<int> getKnobBounds() const = 0;

    /** Where the modulation-depth slider sits inside the control. */
    virtual juce::Rectangle<int> getModulationSliderBounds() const = 0;

    /** Where the modulation drop-down sits inside the control. */
    virtual juce::Rectangle<int> getModulationDropdownBounds() const = 0;

    /** Whether the control keeps its size whatever the container's size. */
    virtual bool hasFixedSize() const = 0;

    /** Whether the control shows its value label. */
    virtual bool showsValueLabel() const = 0;

    /** The label's width as a share of the control's width. */
    virtual float getLabelWidthRatio() const = 0;

    /** The label's top in the control; 0 lets the container put the label at its bottom. */
    virtual int getLabelY() const = 0;

    virtual juce::Font getLabelFont() const = 0;
    virtual juce::Justification getLabelJustification() const = 0;

    /** How the container places the label. */
    virtual LabelPlacement getLabelPlacement() const = 0;

    //==============================================================================================
    /** Adds a layer on top of the present ones and takes ownership of it; returns it. */
    template <typename LayerType>
    LayerType* addLayer (std::unique_ptr<LayerType> layer)
    {
        auto* raw = layer.get();
        _addLayer (std::move (layer));
        return raw;
    }

    /** The number of layers. */
    int getNumLayers() const noexcept { return (int) layers.size(); }

    /** A layer by stacking position, 0 at the bottom; null when out of range. */
    QRVKnobLayerBase* getLayer (int index) const noexcept;

private:
    void _addLayer (std::unique_ptr<QRVKnobLayerBase> layer);

    std::vector<std::unique_ptr<QRVKnobLayerBase>> layers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVKnobLayerGroupBase)
};
