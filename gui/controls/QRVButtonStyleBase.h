#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/drawing/QRVComponentShadow.h"
#include "gui/drawing/QRVSvgIcon.h"

class QRVButton;

/**
    The look of a QRVButton: a style paints its owner and may fix its size. The flat styles draw a
    recoloured icon from the colour table below; the neumorphic styles draw a capsule with a soft
    shadow and the button text.

    Threading: message thread only. Owned by its button, which it never outlives.
*/
class QRVButtonStyleBase
{
public:
    /** A style for the given button, with the default icon colours and an unattached shadow. */
    explicit QRVButtonStyleBase (QRVButton& owner);
    virtual ~QRVButtonStyleBase();

    /** Paints the owner into g at the owner's own size. */
    virtual void paint (juce::Graphics& g, bool highlighted, bool down) = 0;
    /** Called after the owner was resized. */
    virtual void buttonResized() {}
    /** True when the owner must take getFixedBounds' size. */
    virtual bool hasFixedSize() { return false; }
    /** The size the owner takes when hasFixedSize is true. */
    virtual juce::Rectangle<int> getFixedBounds() { return {}; }
    /** Told of a new button text; no style reacts. */
    virtual void styleTextChanged (juce::String) {}

    /** The icon colours of the flat styles, by theme mode, toggle state and mouse state. */
    juce::Colour lightOffColour, lightOffOverColour, lightOnColour, lightOnOverColour, darkOffColour, darkOffOverColour,
        darkOnColour, darkOnOverColour;

    /** The icon drawn by the flat styles, and the one drawn by the dual style while on. */
    QRVSvgIcon icon, secondIcon;

    /** Draws the attributed form of the text (the track-and-lens style only). */
    bool drawsAttributedText = false;

    /** The shadow that the neumorphic styles attach to the owner. */
    QRVComponentShadow& getShadow() noexcept { return *shadow; }

protected:
    /** True in dark mode (any theme mode but 0). */
    bool isDarkMode() const;

    QRVButton& owner;
    std::unique_ptr<QRVComponentShadow> shadow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVButtonStyleBase)
};
