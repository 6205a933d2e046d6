#include "gui/styles/QRVSliderHorizontalMeterLargeTrack.h"

QRVSliderHorizontalMeterLargeTrack::QRVSliderHorizontalMeterLargeTrack (QRVProcessorInterface* processorInterface,
                                                                        QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, false)
{
}

void QRVSliderHorizontalMeterLargeTrack::paint (juce::Graphics& g)
{
    if (! isDarkMode())
        return;

    // One strip per channel along the top and bottom edge of the track, in whole pixels.
    const auto x = (int) area.getX();
    const auto y = (int) area.getY();
    const auto width = (int) area.getWidth();

    g.setColour (trackColour);
    g.fillRect (x, y, width, 5);
    g.fillRect (x, (int) (area.getY() + area.getHeight() - 5.0f), width, 5);
}

void QRVSliderHorizontalMeterLargeTrack::resized() { meter.setBounds (getLocalBounds()); }
