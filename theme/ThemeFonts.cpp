/*
 * Builds the theme's 23 fonts together and hands them out one by one. Reading an F constant calls
 * its themeFont instantiation, which picks one entry from the table in allFonts(). The first such
 * read, whichever font it asks for, fills the whole table; later reads return references into it.
 */
#include "theme/ThemeFonts.h"

#include "theme/QRVFontOptions.h"

#include <array>

namespace ThemeFonts
{
    namespace
    {
        // Zero makes toFont() skip its kerning step, so F13 and F22 keep JUCE's default spacing.
        constexpr float noKerning = 0.0f;

        // Kerning is a share of the font's height: the 0.1 of F10 adds a tenth of that height
        // between glyphs.
        juce::Font font (const juce::Typeface::Ptr& typeface, float pointHeight, float kerning)
        {
            return QRVFontOptions (typeface).withPointHeight (pointHeight).withKerningFactor (kerning).toFont();
        }

        // A row's position is its font's number. With a row left out the list would still compile,
        // as std::array fills the tail with default fonts, but the later numbers would shift.
        const std::array<juce::Font, 23>& allFonts()
        {
            using namespace ThemeTypefaces;

            // Reading the typefaces builds them first, so they outlive the fonts made from them.
            static const std::array<juce::Font, 23> fonts {
                font (T1, 10.0f, 0.03f),     // F0
                font (T1, 9.0f, 0.04f),      // F1
                font (T1, 10.0f, 0.02f),     // F2
                font (T1, 12.0f, 0.03f),     // F3
                font (T1, 14.0f, 0.03f),     // F4
                font (T2, 13.0f, 0.04f),     // F5
                font (T0, 13.0f, 0.025f),    // F6
                font (T1, 14.0f, 0.06f),     // F7
                font (T0, 13.0f, 0.02f),     // F8
                font (T1, 12.0f, 0.075f),    // F9
                font (T2, 13.0f, 0.1f),      // F10
                font (T1, 10.0f, 0.07f),     // F11
                font (T2, 12.0f, 0.07f),     // F12
                font (T2, 10.0f, noKerning), // F13
                font (T4, 12.0f, 0.1f),      // F14
                font (T6, 16.0f, 0.12f),     // F15
                font (T4, 16.0f, 0.12f),     // F16
                font (T1, 40.0f, 0.005f),    // F17
                font (T3, 10.0f, 0.05f),     // F18
                font (T2, 12.0f, 0.017f),    // F19
                font (T5, 8.0f, 0.025f),     // F20
                font (T8, 20.0f, 0.02f),     // F21
                font (T2, 16.0f, noKerning)  // F22
            };

            return fonts;
        }

        // The index is a template argument because a Constant is given a plain function that takes
        // no arguments.
        template <size_t index>
        const juce::Font& themeFont()
        {
            return allFonts()[index];
        }
    }

    const Constant F0 { &themeFont<0> };
    const Constant F1 { &themeFont<1> };
    const Constant F2 { &themeFont<2> };
    const Constant F3 { &themeFont<3> };
    const Constant F4 { &themeFont<4> };
    const Constant F5 { &themeFont<5> };
    const Constant F6 { &themeFont<6> };
    const Constant F7 { &themeFont<7> };
    const Constant F8 { &themeFont<8> };
    const Constant F9 { &themeFont<9> };
    const Constant F10 { &themeFont<10> };
    const Constant F11 { &themeFont<11> };
    const Constant F12 { &themeFont<12> };
    const Constant F13 { &themeFont<13> };
    const Constant F14 { &themeFont<14> };
    const Constant F15 { &themeFont<15> };
    const Constant F16 { &themeFont<16> };
    const Constant F17 { &themeFont<17> };
    const Constant F18 { &themeFont<18> };
    const Constant F19 { &themeFont<19> };
    const Constant F20 { &themeFont<20> };
    const Constant F21 { &themeFont<21> };
    // Index 22 is the last entry; a further font needs a larger array size, a new last row and its
    // own constant.
    const Constant F22 { &themeFont<22> };
}
