/*
 * Draws the text and icon looks of a button, each an object bound to one button and made by
 * createButtonStyle. The text styles keep a capsule path that buttonResized rebuilds and hands to
 * the shadow, so a resize has to come before paint or there is nothing to fill. Their shared paint
 * asks the virtual getLook for colours; two variants override that, a third paints for itself. The
 * icon styles keep no geometry: each paint picks a colour from theme, toggle and mouse state,
 * recolours the icon and draws it.
 */
#include "gui/styles/QRVButtonStyles.h"

#include "gui/controls/QRVAttributedText.h"
#include "gui/controls/QRVButton.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

using namespace ThemePalette;

std::unique_ptr<QRVButtonStyleBase> createButtonStyle (int number, QRVButton& owner)
{
    // The enum's underlying type is int, so casting an arbitrary number is well defined: 3 gives
    // QRVBS_NeumorphicTextAlt2, while 0, 8 and -1 all end in QRVBS_NeumorphicText.
    switch (static_cast<QRVButtonStyleNumber> (number))
    {
        case QRVButtonStyleNumber::neumorphicTextRed: return std::make_unique<QRVBS_NeumorphicTextRed> (owner);
        case QRVButtonStyleNumber::neumorphicTextAlt1: return std::make_unique<QRVBS_NeumorphicTextAlt1> (owner);
        case QRVButtonStyleNumber::neumorphicTextAlt2: return std::make_unique<QRVBS_NeumorphicTextAlt2> (owner);
        case QRVButtonStyleNumber::flatSVG: return std::make_unique<QRVBS_FlatSVG> (owner);
        case QRVButtonStyleNumber::flatSVGAlt: return std::make_unique<QRVBS_FlatSVGAlt> (owner);
        case QRVButtonStyleNumber::flatSVGPrimaryColor: return std::make_unique<QRVBS_FlatSVGPrimaryColor> (owner);
        case QRVButtonStyleNumber::flatDualSVG: return std::make_unique<QRVBS_FlatDualSVG> (owner);
        case QRVButtonStyleNumber::neumorphicText:
        default: return std::make_unique<QRVBS_NeumorphicText> (owner);
    }
}

//==============================================================================
QRVBS_NeumorphicText::QRVBS_NeumorphicText (QRVButton& o) : QRVButtonStyleBase (o) { attachShadow (0, 10); }

// Runs in the QRVBS_NeumorphicText constructor, so a derived constructor finds the target already
// set and needs to replace just the two presets.
void QRVBS_NeumorphicText::attachShadow (int lightPreset, int darkPreset)
{
    shadow->setTarget (owner);
    shadow->setDrawsShadow (true);
    shadow->setHideWhenTargetDisabled (true);
    shadow->setLightStyle (lightPreset);
    shadow->setDarkStyle (darkPreset);
}

void QRVBS_NeumorphicText::buttonResized()
{
    // Half a pixel of inset puts the 1-pixel stroke on whole pixels: a 100 x 31 button gets a path
    // from 0.5 to 99.5 across and 0.5 to 30.5 down, with radius 15. The clamp stops an empty
    // button from giving a negative size.
    const auto w = (float) juce::jmax (owner.getWidth() - 1, 0);
    const auto h = (float) juce::jmax (owner.getHeight() - 1, 0);
    outline.clear();
    outline.addRoundedRectangle (0.5f, 0.5f, w, h, h * 0.5f, h * 0.5f, true, true, true, true);
    outlineChanged();
}

void QRVBS_NeumorphicText::outlineChanged() { shadow->setCustomOutline (outline); }

juce::ColourGradient QRVBS_NeumorphicText::vertical (juce::Colour top, juce::Colour bottom) const
{
    const auto x = (float) (owner.getWidth() / 2);
    return { top, x, 0.0f, bottom, x, (float) owner.getHeight(), false };
}

juce::ColourGradient QRVBS_NeumorphicText::diagonal (juce::Colour from, juce::Colour to) const
{
    return { from, 2.0f, 2.0f, to, (float) owner.getWidth() - 4.0f, (float) owner.getHeight() - 4.0f, false };
}

namespace
{
    /** The same gradient with its two colours swapped. */
    juce::FillType reversed (const juce::FillType& fill)
    {
        // The fill must hold a gradient, since a solid-colour FillType has a null pointer here.
        // Working on a copy leaves the caller's fill as it was.
        auto gradient = *fill.gradient;
        const auto first = gradient.getColour (0);
        gradient.setColour (0, gradient.getColour (1));
        gradient.setColour (1, first);
        return gradient;
    }
}

QRVBS_NeumorphicText::Look QRVBS_NeumorphicText::getLook (bool dark, bool on, bool highlighted) const
{
    Look look;

    if (dark)
    {
        look.text = P11;

        if (! on)
        {
            look.fill = vertical (juce::Colour (0xff4e5766), juce::Colour (0xff39404a));
            look.stroke = highlighted
                              ? juce::FillType (P3)
                              : juce::FillType (vertical (juce::Colour (0xff5a6475), juce::Colour (0xff444d59)));
        }
        else
        {
            look.fill = diagonal (juce::Colour (0xff4f45da), juce::Colour (0xff8d7aff));
            // Reads look.fill, so the fill has to be assigned first. The reversed stroke is bright
            // where the fill is deep, which sets the edge off.
            look.stroke = highlighted ? juce::FillType (P11) : reversed (look.fill);
        }
    }
    else if (! on)
    {
        look.text = P30;
        look.fill = vertical (juce::Colour (0xfff2f2f5), juce::Colour (0xffebebf0));
        look.stroke = highlighted ? juce::FillType (P3) : reversed (look.fill);
    }
    else
    {
        look.text = P11;
        look.fill = diagonal (juce::Colour (0xff6156f1), juce::Colour (0xff8f7cff));
        look.stroke = highlighted ? juce::FillType (P4) : reversed (look.fill);
    }

    return look;
}

void QRVBS_NeumorphicText::paint (juce::Graphics& g, bool highlighted, bool)
{
    // getLook is virtual, so QRVBS_NeumorphicTextRed and QRVBS_NeumorphicTextAlt2 are painted by
    // this method too, in their own colours.
    const auto look = getLook (isDarkMode(), owner.getToggleState(), highlighted);

    g.setColour (P0);
    g.setFillType (look.fill);
    g.fillPath (outline);
    g.setFillType (look.stroke);
    g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (look.text);
    g.setFont (ThemeFonts::F0);
    g.drawText (owner.getButtonText(), 0, 0, owner.getWidth(), owner.getHeight(), juce::Justification::centred, true);
}

//==============================================================================
QRVBS_NeumorphicTextRed::QRVBS_NeumorphicTextRed (QRVButton& o) : QRVBS_NeumorphicText (o) {}

QRVBS_NeumorphicTextRed::Look QRVBS_NeumorphicTextRed::getLook (bool dark, bool on, bool highlighted) const
{
    auto look = QRVBS_NeumorphicText::getLook (dark, on, highlighted);

    if (on)
    {
        // Fill and stroke change together, because the base's resting stroke is the reverse of the
        // base's fill and would not match this one. Both theme modes get the same two colours.
        look.fill = diagonal (juce::Colour (0xffe63535), juce::Colour (0xffff8800));
        look.stroke = highlighted ? juce::FillType (P11) : reversed (look.fill);
    }
    else if (highlighted)
    {
        look.stroke = P13;
    }

    return look;
}

//==============================================================================
QRVBS_NeumorphicTextAlt2::QRVBS_NeumorphicTextAlt2 (QRVButton& o) : QRVBS_NeumorphicText (o)
{
    shadow->setLightStyle (12);
    shadow->setDarkStyle (12);
}

QRVBS_NeumorphicTextAlt2::Look QRVBS_NeumorphicTextAlt2::getLook (bool, bool on, bool highlighted) const
{
    // Passing true selects the dark branch whatever the theme, so the text is P11 in both modes.
    auto look = QRVBS_NeumorphicText::getLook (true, on, highlighted);

    // Set after the base has chosen the stroke. The dark off stroke is not derived from the fill,
    // so reversed never meets this solid colour, which has no gradient to swap.
    if (! on)
        look.fill = P30;

    return look;
}

//==============================================================================
QRVBS_NeumorphicTextAlt1::QRVBS_NeumorphicTextAlt1 (QRVButton& o) : QRVBS_NeumorphicText (o)
{
    shadow->setLightStyle (32);
    shadow->setDarkStyle (15);
}

// Insets the track by a whole pixel: a 100 x 30 button gets a 98 x 28 path at (1, 1). The radius
// asked for is 15, which JUCE limits to half the side, 14, so the ends stay semicircles.
void QRVBS_NeumorphicTextAlt1::buttonResized()
{
    const auto height = (float) owner.getHeight();
    outline.clear();
    outline.addRoundedRectangle (1.0f,
                                 1.0f,
                                 (float) juce::jmax (owner.getWidth() - 2, 0),
                                 (float) juce::jmax (owner.getHeight() - 2, 0),
                                 height * 0.5f,
                                 height * 0.5f,
                                 true,
                                 true,
                                 true,
                                 true);
    outlineChanged();
}

void QRVBS_NeumorphicTextAlt1::paint (juce::Graphics& g, bool highlighted, bool)
{
    const bool dark = isDarkMode();
    const auto w = (float) owner.getWidth(), h = (float) owner.getHeight();
    const juce::PathStrokeType stroke (1.0f);

    if (! owner.getToggleState())
    {
        g.setColour (dark ? P30 : P8);
        g.fillPath (outline);

        if (highlighted)
        {
            g.setColour (dark ? P3 : juce::Colours::white);
            g.strokePath (outline, stroke);
        }
    }
    else
    {
        const auto deep = dark ? juce::Colour (0xff4f45da) : juce::Colour (0xff6156f1);
        const auto bright = dark ? juce::Colour (0xff8d7aff) : juce::Colour (0xff8f7cff);

        if (highlighted)
            g.setColour (juce::Colours::white);
        else
            g.setGradientFill ({ deep, 0.0f, 0.0f, bright, w, h, false });

        g.fillPath (outline);

        // The lens runs its gradient the opposite way to the resting track, so the two stay
        // distinct where they meet. On a 100 x 30 button it is a 96 x 26 ellipse, leaving a
        // 1-pixel rim of track at the middle of each side and more towards the corners.
        g.setGradientFill ({ bright, 0.0f, 0.0f, deep, w, h, false });
        g.fillEllipse (2.0f, 2.0f, juce::jmax (w - 4.0f, 0.0f), juce::jmax (h - 4.0f, 0.0f));
    }

    if (drawsAttributedText)
    {
        makeAttributedText (owner.getButtonText(), ThemeFonts::F0, P11).draw (g, { 0.0f, 0.0f, w, h });
    }
    else
    {
        g.setColour (P11);
        g.setFont (ThemeFonts::F0);
        g.drawText (owner.getButtonText(),
                    0,
                    0,
                    owner.getWidth(),
                    owner.getHeight(),
                    juce::Justification::centred,
                    true);
    }
}

//==============================================================================
QRVBS_FlatSVG::QRVBS_FlatSVG (QRVButton& o) : QRVButtonStyleBase (o)
{
    // Replaces two entries of the inherited colour table; the others keep the values the base gave
    // them.
    darkOnColour = P8;
    darkOnOverColour = P3;
}

// The first matching test wins. A press counts before the toggle state, so an off button held down
// in dark mode already shows darkOnOverColour, the same entry as an on button under the mouse.
juce::Colour QRVBS_FlatSVG::pickColour (bool highlighted, bool down) const
{
    const bool dark = isDarkMode();
    const bool on = owner.getToggleState();

    if (down || (on && highlighted))
        return dark ? darkOnOverColour : lightOnOverColour;

    if (on)
        return dark ? darkOnColour : lightOnColour;

    if (highlighted)
        return dark ? darkOffOverColour : lightOffOverColour;

    return dark ? darkOffColour : lightOffColour;
}

void QRVBS_FlatSVG::paint (juce::Graphics& g, bool highlighted, bool down)
{
    icon.recolour (pickColour (highlighted, down), false);
    icon.draw (g, (float) owner.getWidth() * 0.5f, (float) owner.getHeight() * 0.5f, 1.0f);
}

QRVBS_FlatSVGAlt::QRVBS_FlatSVGAlt (QRVButton& o) : QRVBS_FlatSVG (o)
{
    // Runs after the QRVBS_FlatSVG constructor and so overrides the two entries set there.
    // Hovering darkens each colour except the dark off one, which it brightens.
    lightOffColour = P35;
    lightOffOverColour = P35.darker (0.4f);
    lightOnColour = P16;
    lightOnOverColour = P16.darker (0.4f);
    darkOffColour = P35;
    darkOffOverColour = P35.brighter (0.4f);
    darkOnColour = P16;
    darkOnOverColour = P16.darker (0.4f);
}

QRVBS_FlatDualSVG::QRVBS_FlatDualSVG (QRVButton& o) : QRVBS_FlatSVG (o) {}

void QRVBS_FlatDualSVG::paint (juce::Graphics& g, bool highlighted, bool down)
{
    // A reference, so the stored icon itself is recoloured. Holding down an off button changes the
    // colour but still shows icon.
    auto& shown = owner.getToggleState() ? secondIcon : icon;
    shown.recolour (pickColour (highlighted, down), false);
    shown.draw (g, (float) owner.getWidth() * 0.5f, (float) owner.getHeight() * 0.5f, 1.0f);
}

QRVBS_FlatSVGPrimaryColor::QRVBS_FlatSVGPrimaryColor (QRVButton& o) : QRVButtonStyleBase (o) {}

void QRVBS_FlatSVGPrimaryColor::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const bool dark = isDarkMode();
    const bool on = owner.getToggleState();
    juce::Colour c;

    // A press outranks the toggle state here too. At rest an on button is P8 in both modes; an off
    // one is P8 in light mode and a brightened P3 in dark mode.
    if (down)
        c = dark ? P33 : P3;
    else if (on)
        c = highlighted ? (dark ? P33 : P3) : P8;
    else
        c = highlighted ? P3 : (dark ? P3.brighter (0.4f) : P8);

    icon.recolour (c, false);
    // Integer division gives a whole-pixel centre: 12 for a width of 25, where QRVBS_FlatSVG uses
    // 12.5.
    icon.draw (g, (float) (owner.getWidth() / 2), (float) (owner.getHeight() / 2), 1.0f);
}
