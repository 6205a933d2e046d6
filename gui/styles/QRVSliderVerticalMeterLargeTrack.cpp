/*
 * Fills two strips behind a level meter, using areas that setStripAreas supplies: until it is
 * called both are empty and paint shows nothing, while the meter child still follows the layer's
 * size.
 */
#include "gui/styles/QRVSliderVerticalMeterLargeTrack.h"

#include "theme/ThemePalette.h"

QRVSliderVerticalMeterLargeTrack::QRVSliderVerticalMeterLargeTrack (QRVProcessorInterface* processorInterface,
                                                                    QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, false)
{
}

void QRVSliderVerticalMeterLargeTrack::setStripAreas (juce::Rectangle<float> left, juce::Rectangle<float> right)
{
    leftStripArea = left;
    rightStripArea = right;
    repaint();
}

void QRVSliderVerticalMeterLargeTrack::paint (juce::Graphics& g)
{
    if (! isDarkMode())
        return;

    g.setColour (ThemePalette::P29);
    g.fillRect (leftStripArea);
    g.fillRect (rightStripArea);
}

// Local bounds start at 0, 0, so the meter shares this layer's coordinates.
void QRVSliderVerticalMeterLargeTrack::resized() { meter.setBounds (getLocalBounds()); }
