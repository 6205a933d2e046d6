/*
 * Pins the theme's palette to exact colours, so that an edit to one entry shows up as a named
 * failure. A table pairs entries with the ARGB value expected of them and one test walks it. The
 * other tests cover relations the table can't express: translucent entries that keep another
 * entry's RGB, and equal-valued entries that must remain separate objects.
 */
#include "theme/ThemePalette.h"

#include <gtest/gtest.h>

namespace
{
    struct PaletteCase
    {
        // Only used as the failure message, since the colour alone wouldn't tell which row broke.
        const char* name;
        // A reference, so the colour is read when the test runs and not while this table is being
        // initialised.
        const juce::Colour& entry;
        // Laid out as 0xAARRGGBB: 0x801b1f24 is alpha 0x80 over the RGB 1b1f24.
        juce::uint32 argb;
    };

    // The entries that the theme manager, the views, the controls and the look-and-feel read,
    // the two derived entries and a few that nothing reads.
    // clang-format off
    const PaletteCase paletteCases[] = {
        { "P0", ThemePalette::P0, 0xfff3f4f5 },
        { "P1", ThemePalette::P1, 0xff4f45da },
        { "P2", ThemePalette::P2, 0xff655cea },
        { "P3", ThemePalette::P3, 0xff8d7aff },
        { "P4", ThemePalette::P4, 0xffb3a4ff },
        { "P6", ThemePalette::P6, 0xffe9eaec },
        { "P7", ThemePalette::P7, 0xffb9bec8 },
        { "P8", ThemePalette::P8, 0xff70798a },
        { "P9", ThemePalette::P9, 0xff4f5867 },
        { "P11", ThemePalette::P11, 0xffffffff },
        { "P12", ThemePalette::P12, 0xff000000 },
        { "P13", ThemePalette::P13, 0xffff4646 },
        { "P16", ThemePalette::P16, 0xffffcc00 },
        { "P19", ThemePalette::P19, 0xffdc78ff },
        { "P20", ThemePalette::P20, 0xff8d1f27 },
        { "P23", ThemePalette::P23, 0xffa78500 },
        { "P27", ThemePalette::P27, 0xff1b1f24 },
        { "P28", ThemePalette::P28, 0xff272c33 },
        { "P29", ThemePalette::P29, 0xff39404a },
        { "P30", ThemePalette::P30, 0xff4e5766 },
        { "P31", ThemePalette::P31, 0xff6c788c },
        { "P32", ThemePalette::P32, 0xffa3aec2 },
        { "P33", ThemePalette::P33, 0xffe4e4eb },
        { "P34", ThemePalette::P34, 0xffebebf0 },
        { "P35", ThemePalette::P35, 0xfff2f2f5 },
        { "P38", ThemePalette::P38, 0xffffffff },
        { "P39", ThemePalette::P39, 0xffb6b6b6 },
        { "P40", ThemePalette::P40, 0xffffffff },
        { "P41", ThemePalette::P41, 0x801b1f24 },
        { "P42", ThemePalette::P42, 0x401b1f24 },
        { "P43", ThemePalette::P43, 0xff272c33 },
        { "P45", ThemePalette::P45, 0x808d7aff },
        { "P51", ThemePalette::P51, 0xff2f353f },
        { "P52", ThemePalette::P52, 0xff121518 },
    };
    // clang-format on
}

TEST (ThemePalette, EntriesHoldTheirColours)
{
    for (const auto& c : paletteCases)
        EXPECT_EQ (c.entry.getARGB(), c.argb) << c.name;
}

TEST (ThemePalette, DerivedEntriesKeepTheColourOfTheirSource)
{
    // Making 0x801b1f24 opaque gives 0xff1b1f24, which is P27. The cast picks the 0 to 255
    // overload of withAlpha; a plain int would be ambiguous with the float one.
    EXPECT_EQ (ThemePalette::P41.withAlpha ((juce::uint8) 0xff), ThemePalette::P27);
    EXPECT_EQ (ThemePalette::P42.withAlpha ((juce::uint8) 0xff), ThemePalette::P27);
    EXPECT_EQ (ThemePalette::P41.getAlpha(), 0x80);
    EXPECT_EQ (ThemePalette::P42.getAlpha(), 0x40);
}

TEST (ThemePalette, EqualValuesAreStillDistinctEntries)
{
    // Readers are bound to the entry they name, so equal colours must not share one object.
    EXPECT_EQ (ThemePalette::P11, ThemePalette::P37);
    // Compares addresses, not colours.
    EXPECT_NE (&ThemePalette::P11, &ThemePalette::P37);
    EXPECT_NE (&ThemePalette::P38, &ThemePalette::P40);
    EXPECT_EQ (ThemePalette::P28, ThemePalette::P43);
    EXPECT_NE (&ThemePalette::P28, &ThemePalette::P43);
    // P47 and P49 are not in the table, so these comparisons are what tie them to the values
    // listed for P3 and P19.
    EXPECT_EQ (ThemePalette::P3, ThemePalette::P47);
    EXPECT_EQ (ThemePalette::P18, ThemePalette::P50);
    EXPECT_EQ (ThemePalette::P19, ThemePalette::P49);
}
