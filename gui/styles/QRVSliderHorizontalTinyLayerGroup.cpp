/*
 * Defines a look with the modulation boxes left of the knob: the constructor gives the base class
 * its fixed geometry, and createFor has the shared three-layer template build the layers for one
 * knob.
 */
#include "gui/styles/QRVSliderHorizontalTinyLayerGroup.h"

#include "gui/styles/QRVSliderHorizontalTinyThumb.h"
#include "gui/styles/QRVSliderHorizontalTinyTrack.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    const juce::Rectangle<int> horizontalTinyBounds { 0, 0, 130, 22 };
}

// From left to right the control holds the dropdown (x 0 to 15), the modulation slider (16 to 31)
// and the knob (37 to 130).
QRVSliderHorizontalTinyLayerGroup::QRVSliderHorizontalTinyLayerGroup()
    : QRVSliderLayerGroupBase ({ juce::Slider::LinearHorizontal,
                                 horizontalTinyBounds,
                                 { 37, 0, 93, 10 },
                                 { 16, 4, 15, 15 },
                                 { 0, 4, 15, 15 },
                                 0.7f,
                                 10,
                                 ThemeFonts::F1,
                                 juce::Justification::centred,
                                 LabelPlacement::centredOnKnob })
{
}

// The areas span the full 93 pixels of the knob and its lower half, y 5 to 10. The corner 2.5 is
// half the height, which gives round ends, and matches the corner the track and thumb use.
std::unique_ptr<QRVKnobLayerGroupBase> QRVSliderHorizontalTinyLayerGroup::createFor (QRVParameterKnob& knob)
{
    // Modulation lines: line thickness, line corner, corner, clip to strip, vertical, centred
    // lines, rounded value bar, dark and light value bar colours.
    return makeThreeLayerLook<QRVSliderHorizontalTinyLayerGroup,
                              QRVSliderHorizontalTinyTrack,
                              QRVSliderHorizontalTinyThumb> (
        knob,
        { 0.0f, 5.0f, 93.0f, 5.0f },
        { 0.0f, 5.0f, 93.0f, 5.0f },
        { 3.0f, 1.5f, 2.5f, true, false, false, false, ThemePalette::P32, ThemePalette::P8 });
}
