#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The framework's fixed colours (32-bit ARGB). Every theme colour that the editor, its controls,
    the look-and-feel, the knob and slider styles and the theme manager use is one of these entries.

    Each entry is its own constant, even where two entries hold the same value: readers name the
    entry they mean (the editor background is P43 in dark mode and P8 in light mode). The entries
    are set once when the library loads and never change; any thread reads them without locking.
*/
namespace ThemePalette
{
    extern const juce::Colour P0;  ///< light neutral
    extern const juce::Colour P1;  ///< violet, darkest
    extern const juce::Colour P2;  ///< violet, dark
    extern const juce::Colour P3;  ///< violet, main accent
    extern const juce::Colour P4;  ///< violet, light
    extern const juce::Colour P5;  ///< violet, lightest
    extern const juce::Colour P6;  ///< cool grey, lightest
    extern const juce::Colour P7;  ///< cool grey, light
    extern const juce::Colour P8;  ///< cool grey, middle (editor background in light mode)
    extern const juce::Colour P9;  ///< cool grey, dark
    extern const juce::Colour P10; ///< cool grey, darkest
    extern const juce::Colour P11; ///< white
    extern const juce::Colour P12; ///< black
    extern const juce::Colour P13; ///< red
    extern const juce::Colour P14; ///< green
    extern const juce::Colour P15; ///< blue
    extern const juce::Colour P16; ///< yellow
    extern const juce::Colour P17; ///< orange
    extern const juce::Colour P18; ///< cyan
    extern const juce::Colour P19; ///< pink
    extern const juce::Colour P20; ///< red, dark
    extern const juce::Colour P21; ///< green, dark
    extern const juce::Colour P22; ///< blue, dark
    extern const juce::Colour P23; ///< yellow, dark
    extern const juce::Colour P24; ///< orange, dark
    extern const juce::Colour P25; ///< cyan, dark
    extern const juce::Colour P26; ///< pink, dark
    extern const juce::Colour P27; ///< dark neutral, darkest
    extern const juce::Colour P28; ///< dark neutral
    extern const juce::Colour P29; ///< dark neutral
    extern const juce::Colour P30; ///< dark neutral
    extern const juce::Colour P31; ///< dark neutral
    extern const juce::Colour P32; ///< dark neutral, lightest
    extern const juce::Colour P33; ///< light neutral
    extern const juce::Colour P34; ///< light neutral
    extern const juce::Colour P35; ///< light neutral
    extern const juce::Colour P36; ///< light neutral, lightest
    extern const juce::Colour P37; ///< white
    extern const juce::Colour P38; ///< white
    extern const juce::Colour P39; ///< grey
    extern const juce::Colour P40; ///< white
    extern const juce::Colour P41; ///< P27 at alpha 0x80
    extern const juce::Colour P42; ///< P27 at alpha 0x40
    extern const juce::Colour P43; ///< dark neutral (editor background in dark mode)
    extern const juce::Colour P44; ///< violet, main accent
    extern const juce::Colour P45; ///< violet at alpha 0x80
    extern const juce::Colour P46; ///< cyan
    extern const juce::Colour P47; ///< violet, main accent
    extern const juce::Colour P48; ///< cyan
    extern const juce::Colour P49; ///< pink
    extern const juce::Colour P50; ///< cyan
    extern const juce::Colour P51; ///< dark neutral
    extern const juce::Colour P52; ///< dark neutral, darkest
}
