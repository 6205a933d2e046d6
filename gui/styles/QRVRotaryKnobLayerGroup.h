#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVKnobLayerGroupBase.h"

class QRVParameterKnob;
class QRVRotaryModulationRings;
class QRVRotarySteelMiniKnob;

/**
    The common part of the rotary looks: a knob face at the bottom and the modulation rings on top,
    dragged vertically, with a fixed layout and a value label centred at the bottom of the control.

    A rotary look is one of two layouts: the gear knob's (110 x 89, knob 110 x 72) or the steel
    mini knobs' (88 x 66, knob 46 x 46 at (21, 7)). The concrete groups build their layers in
    createFor.

    Threads: message thread only.
*/
class QRVRotaryKnobLayerGroup : public QRVKnobLayerGroupBase
{
public:
    /** The two layouts of the rotary looks. */
    enum class Layout
    {
        gear,
        steelMini
    };

    explicit QRVRotaryKnobLayerGroup (Layout layout);
    ~QRVRotaryKnobLayerGroup() override;

    /** The face layer (bottom) and the rings layer (top); null until the look's createFor set them. */
    QRVKnobLayerBase* getKnobLayer() const noexcept { return knobLayer; }
    QRVRotaryModulationRings* getModulationRingsLayer() const noexcept { return modulationRingsLayer; }

    //==============================================================================================
    /** Repaints the rings. */
    void repaintOverlay() override;
    juce::Slider::SliderStyle getSliderStyle() const override;
    juce::Rectangle<int> getTotalBounds() const override;
    juce::Rectangle<int> getKnobBounds() const override;
    juce::Rectangle<int> getModulationSliderBounds() const override;
    juce::Rectangle<int> getModulationDropdownBounds() const override;
    bool hasFixedSize() const override;
    bool showsValueLabel() const override;
    float getLabelWidthRatio() const override;
    int getLabelY() const override;
    juce::Font getLabelFont() const override;
    juce::Justification getLabelJustification() const override;
    LabelPlacement getLabelPlacement() const override;

protected:
    /** Adds the face and then the rings on top of it, takes both and records them. The face is
        made click-transparent and buffered to an image here. */
    void addLayers (std::unique_ptr<QRVKnobLayerBase> face, std::unique_ptr<QRVRotaryModulationRings> rings);

    /** Rings for the knob with the layout's settings. */
    std::unique_ptr<QRVRotaryModulationRings> makeRings (QRVParameterKnob& knob) const;

    /** Writes the fixed settings of a steel mini knob's face: centre, diameter and shadows. */
    static void writeSteelMiniSettings (QRVRotarySteelMiniKnob& face);

private:
    Layout layout;
    QRVKnobLayerBase* knobLayer = nullptr;
    QRVRotaryModulationRings* modulationRingsLayer = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVRotaryKnobLayerGroup)
};
