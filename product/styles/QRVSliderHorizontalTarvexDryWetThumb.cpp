/*
 * Paints the slider's pill at the knob's current value, working out its place again on each paint.
 * The colours are set once in the constructor; paint moves just the end points of the two
 * gradients.
 */
#include "product/styles/QRVSliderHorizontalTarvexDryWetThumb.h"

namespace
{
    constexpr float pillTop = 3.5f, pillWidth = 6.0f, pillHeight = 17.0f, pillCorner = 3.0f;

    // Leaves point1 and point2 unset because they depend on the pill's position; paint must set
    // them before the gradient is used.
    juce::ColourGradient twoStops (juce::uint32 start, juce::uint32 end)
    {
        juce::ColourGradient gradient;
        gradient.isRadial = false;
        gradient.addColour (0.0, juce::Colour (start));
        gradient.addColour (1.0, juce::Colour (end));
        return gradient;
    }
}

QRVSliderHorizontalTarvexDryWetThumb::QRVSliderHorizontalTarvexDryWetThumb (QRVProcessorInterface* processorInterface,
                                                                            QRVParameterKnob* owner)
    : QRVSliderLayerBase (processorInterface, owner, false),
      fillGradient (twoStops (0xff8d7aff, 0xff4f45da)),
      outlineGradient (twoStops (0xffb5a8ff, 0xff3a2fd5))
{
}

// Half the width is taken off to centre the pill: a value position of 101 gives 98, so it covers
// 98 to 104.
float QRVSliderHorizontalTarvexDryWetThumb::getPillX() const { return getHorizontalValuePosition() - pillWidth * 0.5f; }

void QRVSliderHorizontalTarvexDryWetThumb::paint (juce::Graphics& g)
{
    const auto x0 = getPillX();

    fillGradient.point1 = { x0, pillTop };
    fillGradient.point2 = { x0 + pillWidth, pillTop + pillHeight };
    g.setGradientFill (fillGradient);
    g.fillRoundedRectangle (x0, pillTop, pillWidth, pillHeight, pillCorner);

    outlineGradient.point1 = { x0 + 1.0f, pillTop };
    outlineGradient.point2 = { x0 + pillWidth + 1.0f, pillTop + pillHeight };
    g.setGradientFill (outlineGradient);
    // JUCE centres a stroke on its outline, so the half pixel inset keeps the 1 pixel rim inside
    // the 6 x 17 fill.
    g.drawRoundedRectangle (x0 + 0.5f, pillTop + 0.5f, pillWidth - 1.0f, pillHeight - 1.0f, pillCorner, 1.0f);
}
