#pragma once

#include "gui/styles/QRVSliderLayerBase.h"
#include "gui/styles/QRVSliderMeter.h"

/**
    The track of the large horizontal meter slider: two thin strips, one per output channel, in
    dark mode only, under a level meter child that covers the whole layer and draws the bars.

    Threads: message thread only.
*/
class QRVSliderHorizontalMeterLargeTrack : public QRVSliderLayerBase
{
public:
    QRVSliderHorizontalMeterLargeTrack (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    /** The strips' colour. */
    void setTrackColour (juce::Colour colour)
    {
        trackColour = colour;
        repaint();
    }

    /** The level meter (a child of this layer once the look is built). */
    QRVSliderMeter& getMeter() noexcept { return meter; }

    void paint (juce::Graphics& g) override;

    /** The meter covers the whole layer. */
    void resized() override;

private:
    juce::Colour trackColour;
    QRVSliderMeter meter { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderHorizontalMeterLargeTrack)
};
