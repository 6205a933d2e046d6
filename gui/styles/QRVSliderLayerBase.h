#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVKnobLayerBase.h"
#include "gui/drawing/QRVShadowRenderer.h"

/**
    A layer of a linear slider look: it draws inside `area`, the part of the knob the slider
    occupies (knob coordinates), at the owner knob's value position.

    Layers that draw a soft shadow keep one renderer whose image is rebuilt only when the shadow's
    preset, shape or the layer's size changes, so repaints of an unchanged layer reuse it.

    Threads: message thread only.
*/
class QRVSliderLayerBase : public QRVKnobLayerBase
{
public:
    QRVSliderLayerBase (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob, bool cached);

    /** The slider's rectangle in knob coordinates (written once by the style). */
    void setArea (juce::Rectangle<float> newArea)
    {
        area = newArea;
        repaint();
    }

    /** The owner knob's value as a proportion of its range: 0 at the left (bottom) end, 1 at the
        right (top) end; 0 without an owner. */
    float getValueProportion() const;

protected:
    /** Whether the look draws its dark variant now. */
    bool isDarkMode() const;

    /** p x area width + area x: the horizontal value position. */
    float getHorizontalValuePosition() const;

    /** area y + area height - p x area height: the vertical value position. */
    float getVerticalValuePosition() const;

    /** `area` as a rounded rectangle. */
    juce::Path getRoundedArea (float cornerSize) const;

    /** Fills `area`, rounded, in a colour and lays the faint inner shadow (preset 17) over it: the
        sunken track of the small looks. */
    void fillSunkenTrack (juce::Graphics& g, float cornerSize, juce::Colour colour);

    /** Fills one tab of a meter slider's thumb (corner size 2 at the corners asked for) with a
        gradient between ff616c80 and ff909cb3 from one point to another (the darker first unless
        reversed) and rims it 1 pixel wide in ff2f353f. */
    static void drawMeterThumbTab (juce::Graphics& g,
                                   juce::Rectangle<float> tab,
                                   bool topLeft,
                                   bool topRight,
                                   bool bottomLeft,
                                   bool bottomRight,
                                   juce::Point<float> from,
                                   juce::Point<float> to,
                                   bool reversed);

    /** Draws the shadow preset (0..32) of the shape into the layer's whole bounds. */
    void drawShadow (juce::Graphics& g, int preset, const juce::Path& shape);

    juce::Rectangle<float> area;

private:
    QRVShadowRenderer shadow;
    juce::Path shadowShape;
    juce::Rectangle<int> shadowBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderLayerBase)
};
