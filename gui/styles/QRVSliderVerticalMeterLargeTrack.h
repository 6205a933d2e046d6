#pragma once

#include "gui/styles/QRVSliderLayerBase.h"
#include "gui/styles/QRVSliderMeter.h"

/**
    The track of the large vertical meter slider: the backgrounds of the two channel bars, in dark
    mode only, under a level meter child that covers the whole layer and draws the bars.

    Threads: message thread only.
*/
class QRVSliderVerticalMeterLargeTrack : public QRVSliderLayerBase
{
public:
    QRVSliderVerticalMeterLargeTrack (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    /** The backgrounds of the left and right bar, knob coordinates. */
    void setStripAreas (juce::Rectangle<float> left, juce::Rectangle<float> right);

    /** The level meter (a child of this layer once the look is built). */
    QRVSliderMeter& getMeter() noexcept { return meter; }

    void paint (juce::Graphics& g) override;

    /** The meter covers the whole layer. */
    void resized() override;

private:
    juce::Rectangle<float> leftStripArea, rightStripArea;
    QRVSliderMeter meter { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderVerticalMeterLargeTrack)
};
