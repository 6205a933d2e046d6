#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Builds the attributed text that labels, button styles, popup-menu items and read-outs draw:
    the whole text in the given colour and font, except the sharp (U+266F) and flat (U+266D)
    signs, which take the symbol typeface (Rounded Mplus 1c Medium) at two thirds of the font's
    height. Double sharps and double flats keep the given font. Adjacent characters with the same
    font form one run; an empty text gives an empty attributed string.

    The result has the toolkit's defaults otherwise (left justification, word wrap by word, no
    extra line spacing). Message thread (it reads the theme typefaces, which any thread may).
*/
juce::AttributedString makeAttributedText (const juce::String& text, const juce::Font& font, juce::Colour colour);
