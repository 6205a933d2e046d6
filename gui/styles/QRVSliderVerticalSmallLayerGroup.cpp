/*
 * Supplies the fixed measures of an upright slider and builds its look: the constructor hands the
 * layout to the base, and createFor names the track and thumb classes that makeThreeLayerLook
 * combines for one knob.
 */
#include "gui/styles/QRVSliderVerticalSmallLayerGroup.h"

#include "gui/styles/QRVSliderVerticalSmallThumb.h"
#include "gui/styles/QRVSliderVerticalSmallTrack.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    const juce::Rectangle<int> verticalSmallBounds { 0, 0, 34, 92 };
}

QRVSliderVerticalSmallLayerGroup::QRVSliderVerticalSmallLayerGroup()
    : QRVSliderLayerGroupBase ({ juce::Slider::LinearVertical,
                                 verticalSmallBounds,
                                 { 0, 6, 34, 72 },
                                 { 1, 8, 12, 12 },
                                 { 1, 20, 12, 12 },
                                 0.8f,
                                 0,
                                 ThemeFonts::F1,
                                 juce::Justification::centredBottom,
                                 LabelPlacement::centredOnControl })
{
}

// Both rectangles are 4 wide at x 15, which leaves 15 on either side of the 34 width. The corner
// of 2 is half of that 4; the track and the thumb paint with their own 2.0, so the three values
// have to change together.
std::unique_ptr<QRVKnobLayerGroupBase> QRVSliderVerticalSmallLayerGroup::createFor (QRVParameterKnob& knob)
{
    // Modulation lines: line thickness, line corner, corner, clip to strip, vertical, centred
    // lines, rounded value bar, dark and light value bar colours.
    return makeThreeLayerLook<QRVSliderVerticalSmallLayerGroup,
                              QRVSliderVerticalSmallTrack,
                              QRVSliderVerticalSmallThumb> (
        knob,
        { 15.0f, 0.0f, 4.0f, 70.0f },
        { 15.0f, 0.0f, 4.0f, 70.0f },
        { 2.0f, 1.0f, 2.0f, true, true, true, true, ThemePalette::P32, ThemePalette::P32 });
}
