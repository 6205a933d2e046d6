#pragma once

#include "theme/ThemeTypefaces.h"

/**
    The 23 ready-made fonts of the theme: one of the theme typefaces at a point height, with an
    extra kerning factor where one is given. A font reports its typeface's family and style.

    They are made together the first time any of them is read (after the typefaces, which they
    keep alive) and live until the library unloads. A constant converts to `const juce::Font&`;
    readers copy it (a copy shares the font's internal state) and never change it:
        g.setFont (ThemeFonts::F0);
        juce::Font label = ThemeFonts::F3;
        ThemeFonts::F0->getHeight();
*/
namespace ThemeFonts
{
    using Constant = QRVLazyConstant<juce::Font>;

    extern const Constant F0;  ///< Inter Medium 10 pt, kerning 0.03
    extern const Constant F1;  ///< Inter Medium 9 pt, kerning 0.04
    extern const Constant F2;  ///< Inter Medium 10 pt, kerning 0.02
    extern const Constant F3;  ///< Inter Medium 12 pt, kerning 0.03
    extern const Constant F4;  ///< Inter Medium 14 pt, kerning 0.03
    extern const Constant F5;  ///< Inter SemiBold 13 pt, kerning 0.04
    extern const Constant F6;  ///< Inter Regular 13 pt, kerning 0.025
    extern const Constant F7;  ///< Inter Medium 14 pt, kerning 0.06
    extern const Constant F8;  ///< Inter Regular 13 pt, kerning 0.02
    extern const Constant F9;  ///< Inter Medium 12 pt, kerning 0.075
    extern const Constant F10; ///< Inter SemiBold 13 pt, kerning 0.1
    extern const Constant F11; ///< Inter Medium 10 pt, kerning 0.07
    extern const Constant F12; ///< Inter SemiBold 12 pt, kerning 0.07
    extern const Constant F13; ///< Inter SemiBold 10 pt, no extra kerning
    extern const Constant F14; ///< Termina Demi 12 pt, kerning 0.1
    extern const Constant F15; ///< Termina Test Regular 16 pt, kerning 0.12
    extern const Constant F16; ///< Termina Demi 16 pt, kerning 0.12
    extern const Constant F17; ///< Inter Medium 40 pt, kerning 0.005
    extern const Constant F18; ///< Inter Bold 10 pt, kerning 0.05
    extern const Constant F19; ///< Inter SemiBold 12 pt, kerning 0.017
    extern const Constant F20; ///< Termina Medium 8 pt, kerning 0.025
    extern const Constant F21; ///< Shapiro 95 Super Extd 20 pt, kerning 0.02
    extern const Constant F22; ///< Inter SemiBold 16 pt, no extra kerning
}
