/*
 * Defines a compact slider look: the constructor gives the base class its fixed geometry, and
 * createFor lets the shared three-layer template build track, modulation lines and thumb for one
 * knob.
 */
#include "gui/styles/QRVSliderHorizontalSmallLayerGroup.h"

#include "gui/styles/QRVSliderHorizontalSmallThumb.h"
#include "gui/styles/QRVSliderHorizontalSmallTrack.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    const juce::Rectangle<int> horizontalSmallBounds { 0, 0, 115, 46 };
}

// The two 15 pixel modulation boxes sit 4 pixels from either side: the right one starts at 115 -
// 19 = 96 and ends at 111.
QRVSliderHorizontalSmallLayerGroup::QRVSliderHorizontalSmallLayerGroup()
    : QRVSliderLayerGroupBase ({ juce::Slider::LinearHorizontal,
                                 horizontalSmallBounds,
                                 { 0, 4, 115, 20 },
                                 { 4, 24, 15, 15 },
                                 { horizontalSmallBounds.getWidth() - 19, 24, 15, 15 },
                                 0.7f,
                                 20,
                                 ThemeFonts::F0,
                                 juce::Justification::centredBottom,
                                 LabelPlacement::centredOnControl })
{
}

// Track and thumb need the same horizontal extent, as each finds positions from its own area. Here
// the value runs from x 9 to 106, and the thumb, 4 pixels to each side, stays within 5 to 110 of
// the 115 wide knob.
std::unique_ptr<QRVKnobLayerGroupBase> QRVSliderHorizontalSmallLayerGroup::createFor (QRVParameterKnob& knob)
{
    // Modulation lines: line thickness, line corner, corner, clip to strip, vertical, centred
    // lines, rounded value bar, dark and light value bar colours.
    return makeThreeLayerLook<QRVSliderHorizontalSmallLayerGroup,
                              QRVSliderHorizontalSmallTrack,
                              QRVSliderHorizontalSmallThumb> (
        knob,
        { 9.0f, 4.0f, 97.0f, 9.0f },
        { 9.0f, 4.0f, 97.0f, 9.0f },
        { 3.75f, 1.875f, 4.0f, false, false, true, true, ThemePalette::P28, ThemePalette::P8 });
}
