#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/styles/QRVSliderLayerBase.h"

/**
    The layer of a linear slider look that shows the bound parameter's value as a bar along the
    track and, while the knob's owner shows a modulator connection, the modulation over it: the
    modulation bar from the value position, and for a depth-modulated connection the range it
    sweeps with its end marks.

    The value bar is drawn from the parameter's normalised value, so it follows the host at once,
    also while the user drags the knob; nothing is drawn for a knob without a parameter. The
    overlay needs the knob's owner to be a QRVModulationSlotDisplay (a knob container).

    Threads: message thread only.
*/
class QRVSliderModulationLines : public QRVSliderLayerBase
{
public:
    /** The look's fixed settings; `area` (the track the lines refer to) is set with setArea. */
    struct Settings
    {
        float lineThickness = 3.0f;  ///< thickness of the modulation bars, pixels
        float lineCornerSize = 1.5f; ///< corner size of the modulation bars, pixels
        float cornerSize = 3.0f;     ///< corner size of the value bar and the track outline, pixels
        bool clipToStrip = false;    ///< clip modulation to a strip across the knob, not the track; no outline
        bool vertical = false;       ///< runs bottom (0) to top (1) instead of left to right
        bool centredLines = false;   ///< modulation bars along the track's middle instead of 2 px outside it
        bool roundedValueBar = true; ///< the value bar has corner size cornerSize instead of square corners
        juce::Colour darkColour;     ///< value bar colour in dark mode
        juce::Colour lightColour;    ///< value bar colour in light mode
    };

    QRVSliderModulationLines (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob);

    void setSettings (const Settings& newSettings)
    {
        settings = newSettings;
        repaint();
    }
    const Settings& getSettings() const noexcept { return settings; }

    void paint (juce::Graphics& g) override;

private:
    /** Where one modulator connection of the bound parameter goes. */
    struct Connection
    {
        int parameterIndex = -1;
        int slot = -1;
        bool depthModulated = false; ///< the node's input flag of the slot's channel
    };

    /** The bar of a length along the slider from a value proportion (the track's coordinates);
        bipolar bars are centred on it, others run away from it in the direction of the sign. */
    juce::Rectangle<float> barAt (float proportion, float signedLength, bool centred) const;

    void clipToModulationArea (juce::Graphics& g) const;
    bool findConnection (Connection& connection) const;
    void drawValueBar (juce::Graphics& g, float normalisedValue) const;
    void drawModulationBar (juce::Graphics& g, const Connection& c, juce::Colour colour, juce::Path& outline) const;
    juce::Path drawModulationRange (juce::Graphics& g, const Connection& c, juce::Colour colour) const;
    void strokeTrackOutline (juce::Graphics& g, const juce::Path& outline) const;

    Settings settings;
    float valueProportion = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderModulationLines)
};
