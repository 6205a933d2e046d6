/*
 * Serves the fixed geometry and label settings of two rotary layouts from one table and assembles
 * a control's two layers. The constructor stores only the layout; the getters that depend on it
 * look their value up through valuesFor, so bounds, label width and ring geometry stay together
 * per layout. A derived look creates the face, gets matching rings from makeRings and passes both
 * to addLayers. The pointers recorded there are what the header's layer getters return and what
 * repaintOverlay works on.
 */
#include "gui/styles/QRVRotaryKnobLayerGroup.h"

#include "gui/controls/QRVParameterKnob.h"
#include "gui/styles/QRVRotaryModulationRings.h"
#include "gui/styles/QRVRotarySteelMiniKnob.h"
#include "theme/ThemeFonts.h"

namespace
{
    using Layout = QRVRotaryKnobLayerGroup::Layout;

    /** Where the parts of a rotary control go and how its label looks. */
    struct LayoutValues
    {
        // The two modulation controls are stacked without a gap: in the gear layout the slider
        // starts at y 13 and is 15 high, so the dropdown starts at 28; in the steel mini layout 8
        // + 15 gives 23.
        juce::Rectangle<int> total, knob, modulationSlider, modulationDropdown;
        float labelWidthRatio;
        // Relative to the knob area, not to the total bounds: the steel mini centre (23, 23) is
        // the middle of its 46 x 46 knob rectangle, wherever that rectangle sits.
        QRVRotaryModulationRings::Geometry rings;
    };

    // The tables are function-local statics, built on the first call and alive until the program
    // ends, so the returned reference stays valid for callers.
    const LayoutValues& valuesFor (Layout layout)
    {
        static const LayoutValues gear { { 0, 0, 110, 89 },
                                         { 0, 0, 110, 72 },
                                         { 7, 13, 15, 15 },
                                         { 7, 28, 15, 15 },
                                         0.8f,
                                         { { 55.0f, 42.0f }, 3.0f, 1.0f, 2.0f, 42.0f, 27.0f } };
        static const LayoutValues steelMini { { 0, 0, 88, 66 },
                                              { 21, 7, 46, 46 },
                                              { 6, 8, 15, 15 },
                                              { 6, 23, 15, 15 },
                                              0.85f,
                                              { { 23.0f, 23.0f }, 2.5f, 0.0f, 1.5f, 32.0f, 20.0f } };
        return layout == Layout::gear ? gear : steelMini;
    }
}

QRVRotaryKnobLayerGroup::QRVRotaryKnobLayerGroup (Layout l) : layout (l) {}

QRVRotaryKnobLayerGroup::~QRVRotaryKnobLayerGroup() = default;

void QRVRotaryKnobLayerGroup::addLayers (std::unique_ptr<QRVKnobLayerBase> face,
                                         std::unique_ptr<QRVRotaryModulationRings> rings)
{
    // The face lets clicks through to what lies behind it, for itself and for its children.
    face->setInterceptsMouseClicks (false, false);
    // The face is drawn from a cached image, so a change of its look shows only after repaint() is
    // called on the face itself.
    face->setBufferedToImage (true);
    // The move empties the unique_ptr, so the pointer that addLayer returns is the only handle
    // kept here.
    knobLayer = addLayer (std::move (face));
    modulationRingsLayer = addLayer (std::move (rings));
}

std::unique_ptr<QRVRotaryModulationRings> QRVRotaryKnobLayerGroup::makeRings (QRVParameterKnob& knob) const
{
    auto rings = std::make_unique<QRVRotaryModulationRings> (knob);
    // The default geometry is all zero, so the rings need these values before their first paint.
    rings->setGeometry (valuesFor (layout).rings);
    return rings;
}

void QRVRotaryKnobLayerGroup::writeSteelMiniSettings (QRVRotarySteelMiniKnob& face)
{
    // Same centre as the steel mini rings. The diameter of 30 is 2 less than the rings'
    // faceDiameter of 32, which leaves 1 pixel between the disc's edge at radius 15 and the depth
    // ring's inner edge at 16.
    face.setKnobCentre ({ 23.0f, 23.0f });
    face.setKnobDiameter (30.0f);
    face.getOuterShadowA().addShadow ({ juce::Colour (0x73000000), 3, 5, 5 });
    face.getOuterShadowB().addShadow ({ juce::Colour (0x73000000), 4, 6, 9 });
    face.getCapShadow().addShadow ({ juce::Colour (0xa6000000), 2, 2, 6 });
}

//==================================================================================================
void QRVRotaryKnobLayerGroup::repaintOverlay()
{
    // The pointer is null until addLayers has run, so an earlier call does nothing.
    if (modulationRingsLayer != nullptr)
        modulationRingsLayer->repaint();
}

juce::Slider::SliderStyle QRVRotaryKnobLayerGroup::getSliderStyle() const { return juce::Slider::LinearVertical; }
juce::Rectangle<int> QRVRotaryKnobLayerGroup::getTotalBounds() const { return valuesFor (layout).total; }
juce::Rectangle<int> QRVRotaryKnobLayerGroup::getKnobBounds() const { return valuesFor (layout).knob; }
juce::Rectangle<int> QRVRotaryKnobLayerGroup::getModulationSliderBounds() const
{
    return valuesFor (layout).modulationSlider;
}
juce::Rectangle<int> QRVRotaryKnobLayerGroup::getModulationDropdownBounds() const
{
    return valuesFor (layout).modulationDropdown;
}
bool QRVRotaryKnobLayerGroup::hasFixedSize() const { return true; }
bool QRVRotaryKnobLayerGroup::showsValueLabel() const { return true; }
float QRVRotaryKnobLayerGroup::getLabelWidthRatio() const { return valuesFor (layout).labelWidthRatio; }
int QRVRotaryKnobLayerGroup::getLabelY() const { return 0; }

juce::Font QRVRotaryKnobLayerGroup::getLabelFont() const
{
    return layout == Layout::gear ? ThemeFonts::F0.get() : ThemeFonts::F1.get();
}

juce::Justification QRVRotaryKnobLayerGroup::getLabelJustification() const
{
    return juce::Justification::centredBottom;
}

QRVKnobLayerGroupBase::LabelPlacement QRVRotaryKnobLayerGroup::getLabelPlacement() const
{
    return LabelPlacement::centredOnControl;
}
