/*
 * Fixes the layout of the dry/wet slider and assembles its look. The constructor passes size,
 * value font and label placement to the base; createFor builds the group with its track and thumb
 * through makeThreeLayerLook. Registration stores a pointer to createFor, so no look is built
 * until that function is called with a knob.
 */
#include "product/styles/QRVSliderHorizontalTarvexDryWetLayerGroup.h"

#include "gui/styles/QRVKnobStyleFactory.h"
#include "product/styles/QRVSliderHorizontalTarvexDryWetThumb.h"
#include "product/styles/QRVSliderHorizontalTarvexDryWetTrack.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    const juce::Rectangle<int> horizontalTarvexDryWetBounds { 0, 0, 212, 24 };
}

QRVSliderHorizontalTarvexDryWetLayerGroup::QRVSliderHorizontalTarvexDryWetLayerGroup()
    : QRVSliderLayerGroupBase ({ juce::Slider::LinearHorizontal,
                                 horizontalTarvexDryWetBounds,
                                 { 0, 0, 212, 24 },
                                 besideMiddle (horizontalTarvexDryWetBounds, 17),
                                 besideMiddle (horizontalTarvexDryWetBounds, 0),
                                 0.8f,
                                 0,
                                 ThemeFonts::F3,
                                 juce::Justification::centred,
                                 LabelPlacement::centredOnControl })
{
}

// Both 122 pixel strips span x = 40 to 162. That starts 2 pixels after the 38 pixel wide box of
// the track's "DRY" caption and leaves 50 pixels free on the right, so moving a strip means
// checking both neighbours.
std::unique_ptr<QRVKnobLayerGroupBase> QRVSliderHorizontalTarvexDryWetLayerGroup::createFor (QRVParameterKnob& knob)
{
    // Modulation lines: line thickness, line corner, corner, clip to strip, vertical, centred
    // lines, rounded value bar, dark and light value bar colours.
    return makeThreeLayerLook<QRVSliderHorizontalTarvexDryWetLayerGroup,
                              QRVSliderHorizontalTarvexDryWetTrack,
                              QRVSliderHorizontalTarvexDryWetThumb> (
        knob,
        { 40.0f, 9.0f, 122.0f, 6.0f },
        { 40.0f, 8.5f, 122.0f, 6.0f },
        { 3.0f, 1.5f, 3.0f, true, false, false, true, ThemePalette::P32, ThemePalette::P8 });
}

void QRVSliderHorizontalTarvexDryWetLayerGroup::registerWithStyleFactory() noexcept
{
    QRVKnobStyleFactory::setProductLookCreator (&QRVSliderHorizontalTarvexDryWetLayerGroup::createFor);
}
