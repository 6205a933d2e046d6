#pragma once

#include "gui/controls/QRVButtonStyleBase.h"

/** The button looks, chosen by number. */
enum class QRVButtonStyleNumber
{
    neumorphicText = 0,
    neumorphicTextRed = 1,
    neumorphicTextAlt1 = 2,
    neumorphicTextAlt2 = 3,
    flatSVG = 4,
    flatSVGAlt = 5,
    flatSVGPrimaryColor = 6,
    flatDualSVG = 7
};

/** Creates the style of the given number for the button; any number outside 1 to 7 gives
    QRVBS_NeumorphicText. */
std::unique_ptr<QRVButtonStyleBase> createButtonStyle (int number, QRVButton& owner);

/**
    A pill-shaped text button drawn from gradients, with a soft component shadow attached to the
    owner. The fill, stroke and text colour depend on theme mode, toggle state and highlight;
    the down flag is ignored.
*/
class QRVBS_NeumorphicText : public QRVButtonStyleBase
{
public:
    explicit QRVBS_NeumorphicText (QRVButton& owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    void buttonResized() override;

    /** The capsule the style fills and strokes, in the owner's coordinates. */
    juce::Path outline;

protected:
    /** What the capsule is painted with. */
    struct Look
    {
        juce::FillType fill, stroke;
        juce::Colour text;
    };

    /** The look for the given theme, toggle state and highlight at the owner's size. */
    virtual Look getLook (bool dark, bool on, bool highlighted) const;

    /** Gives the shadow the outline and marks its cache stale. */
    void outlineChanged();

    /** Sets the shadow presets and attaches it to the owner. */
    void attachShadow (int lightPreset, int darkPreset);

    /** Gradients across the owner: top to bottom, and from (2, 2) to (width - 4, height - 4). */
    juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom) const;
    juce::ColourGradient diagonal (juce::Colour from, juce::Colour to) const;
};

/** QRVBS_NeumorphicText with a red-to-orange on state. */
class QRVBS_NeumorphicTextRed : public QRVBS_NeumorphicText
{
public:
    explicit QRVBS_NeumorphicTextRed (QRVButton& owner);

protected:
    Look getLook (bool dark, bool on, bool highlighted) const override;
};

/** A track-and-lens look: a flat track when off, a gradient track with a lens when on. */
class QRVBS_NeumorphicTextAlt1 : public QRVBS_NeumorphicText
{
public:
    explicit QRVBS_NeumorphicTextAlt1 (QRVButton& owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
    void buttonResized() override;
};

/** The dark look of QRVBS_NeumorphicText in both theme modes, with a solid off fill. */
class QRVBS_NeumorphicTextAlt2 : public QRVBS_NeumorphicText
{
public:
    explicit QRVBS_NeumorphicTextAlt2 (QRVButton& owner);

protected:
    Look getLook (bool dark, bool on, bool highlighted) const override;
};

/** A recoloured icon at the button's centre, its colour from the style's colour table. */
class QRVBS_FlatSVG : public QRVButtonStyleBase
{
public:
    explicit QRVBS_FlatSVG (QRVButton& owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;

protected:
    /** The colour-table entry for the theme, toggle state and mouse state. */
    juce::Colour pickColour (bool highlighted, bool down) const;
};

/** QRVBS_FlatSVG in light neutral and yellow. */
class QRVBS_FlatSVGAlt : public QRVBS_FlatSVG
{
public:
    explicit QRVBS_FlatSVGAlt (QRVButton& owner);
};

/** A flat icon in fixed palette colours; the colour table is not read. */
class QRVBS_FlatSVGPrimaryColor : public QRVButtonStyleBase
{
public:
    explicit QRVBS_FlatSVGPrimaryColor (QRVButton& owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};

/** QRVBS_FlatSVG drawing secondIcon while on and icon while off. */
class QRVBS_FlatDualSVG : public QRVBS_FlatSVG
{
public:
    explicit QRVBS_FlatDualSVG (QRVButton& owner);

    void paint (juce::Graphics& g, bool highlighted, bool down) override;
};
