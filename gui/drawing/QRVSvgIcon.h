#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    One monochrome SVG icon: its document, the drawable made from it, a colour and a rotation.

    The icon is recoloured at run time by rewriting the colour and opacity attributes of the
    document's elements (the root's children and grandchildren) and rebuilding the drawable.
    recolour returns at once while the colour is unchanged, so callers may call it from paint.
    A document that does not parse leaves the drawable empty and writes one WARN line to the
    product's log file, once per load (recolouring it logs nothing more); draw then draws nothing.

    Threading: message thread only. Held by value; not copyable.
*/
class QRVSvgIcon
{
public:
    /** Which attributes recolour rewrites. */
    enum RecolourMode
    {
        fillOnly = 0,     ///< "fill" and "fill-opacity"
        strokeOnly = 1,   ///< "stroke" and "stroke-opacity"
        fillAndStroke = 2 ///< all four
    };

    QRVSvgIcon() = default;
    ~QRVSvgIcon() = default;

    /** Replaces the document by the UTF-8 text of the given bytes and rebuilds the drawable; the
        same address as the last load is ignored. A recoloured icon keeps its colour. */
    void load (const void* data, size_t sizeInBytes);

    /** Rewrites the document's colours to the given colour and rebuilds the drawable. Runs only
        when (recolourOnChange and (the colour differs or force)) or alwaysRecolour. */
    void recolour (juce::Colour newColour, bool force);

    /** Draws the icon centred on (centreX, centreY), its own size times scale, rotated by
        rotation radians about the centre. Draws nothing for an empty or unparsable document. */
    void draw (juce::Graphics& g, float centreX, float centreY, float scale) const;

    /** The document in use (after recolouring, the rewritten one). */
    const juce::String& getSvgText() const noexcept { return svgText; }
    /** The drawable made from the document, or null. */
    juce::Drawable* getDrawable() const noexcept { return drawable.get(); }
    /** The last colour given to a recolour that ran (pink before that). */
    juce::Colour getColour() const noexcept { return colour; }
    /** True once recolour has run. */
    bool isRecoloured() const noexcept { return recoloured; }

    /** Rotation in radians, clockwise, about the drawing centre. */
    float rotation = 0.0f;
    /** The attributes recolour rewrites. */
    RecolourMode recolourMode = fillAndStroke;
    /** recolour also runs when the colour is unchanged and not forced. */
    bool alwaysRecolour = false;
    /** recolour runs when the colour changed or is forced. */
    bool recolourOnChange = true;

    /** The colour text written into colour attributes: "#" and six upper-case hex digits. */
    static juce::String colourText (juce::Colour c);
    /** The opacity text written into opacity attributes: alpha / 255 with no fixed decimals. */
    static juce::String opacityText (juce::Colour c);

private:
    void rebuildDrawable();

    juce::String svgText;
    std::unique_ptr<juce::Drawable> drawable;
    const void* loadedData = nullptr;
    bool unparsable = false; // the loaded document does not parse: recolour leaves it alone
    bool recoloured = false;
    juce::Colour colour { juce::Colours::pink };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSvgIcon)
};
