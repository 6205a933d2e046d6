/*
 * Builds the palette's colours from 32-bit ARGB literals when the library loads. Two entries take
 * their colour bits from P27 instead, so P27 must stay defined above them: constants in one source
 * file are initialised from top to bottom. The initialiser of a global in another source file has
 * no such guarantee about this order.
 */
#include "theme/ThemePalette.h"

namespace ThemePalette
{
    const juce::Colour P0 { 0xfff3f4f5u };
    const juce::Colour P1 { 0xff4f45dau };
    const juce::Colour P2 { 0xff655ceau };
    const juce::Colour P3 { 0xff8d7affu };
    const juce::Colour P4 { 0xffb3a4ffu };
    const juce::Colour P5 { 0xffdcd6ffu };
    const juce::Colour P6 { 0xffe9eaecu };
    const juce::Colour P7 { 0xffb9bec8u };
    const juce::Colour P8 { 0xff70798au };
    const juce::Colour P9 { 0xff4f5867u };
    const juce::Colour P10 { 0xff3d4554u };
    const juce::Colour P11 { 0xffffffffu };
    const juce::Colour P12 { 0xff000000u };
    const juce::Colour P13 { 0xffff4646u };
    const juce::Colour P14 { 0xff23d47eu };
    const juce::Colour P15 { 0xff5bb1efu };
    const juce::Colour P16 { 0xffffcc00u };
    const juce::Colour P17 { 0xffffa42eu };
    const juce::Colour P18 { 0xff00cfdeu };
    const juce::Colour P19 { 0xffdc78ffu };
    // P20 to P26 are the darker partners of P13 to P19 in the same order, seven entries apart.
    const juce::Colour P20 { 0xff8d1f27u };
    const juce::Colour P21 { 0xff359566u };
    const juce::Colour P22 { 0xff366c94u };
    const juce::Colour P23 { 0xffa78500u };
    const juce::Colour P24 { 0xff9c7036u };
    const juce::Colour P25 { 0xff008892u };
    const juce::Colour P26 { 0xff753f88u };
    const juce::Colour P27 { 0xff1b1f24u };
    const juce::Colour P28 { 0xff272c33u };
    const juce::Colour P29 { 0xff39404au };
    const juce::Colour P30 { 0xff4e5766u };
    const juce::Colour P31 { 0xff6c788cu };
    const juce::Colour P32 { 0xffa3aec2u };
    const juce::Colour P33 { 0xffe4e4ebu };
    const juce::Colour P34 { 0xffebebf0u };
    const juce::Colour P35 { 0xfff2f2f5u };
    const juce::Colour P36 { 0xfffafafcu };
    const juce::Colour P37 { 0xffffffffu };
    const juce::Colour P38 { 0xffffffffu };
    const juce::Colour P39 { 0xffb6b6b6u };
    const juce::Colour P40 { 0xffffffffu };

    // Derived from P27 once it holds its value: its colour with the alpha replaced.
    const juce::Colour P41 { (P27.getARGB() & 0x00ffffffu) | 0x80000000u };
    // The mask clears P27's alpha before the new one is set: 0xff1b1f24 becomes 0x001b1f24, then
    // 0x401b1f24.
    const juce::Colour P42 { (P27.getARGB() & 0x00ffffffu) | 0x40000000u };

    // Several entries from here on repeat earlier values as separate literals (P43 equals P28, P44
    // equals P3), so editing one leaves its twin unchanged.
    const juce::Colour P43 { 0xff272c33u };
    const juce::Colour P44 { 0xff8d7affu };
    // P44's colour at alpha 0x80, written out rather than derived, so it does not follow a change
    // to P44.
    const juce::Colour P45 { 0x808d7affu };
    const juce::Colour P46 { 0xff00cfdeu };
    const juce::Colour P47 { 0xff8d7affu };
    const juce::Colour P48 { 0xff00cfdeu };
    const juce::Colour P49 { 0xffdc78ffu };
    const juce::Colour P50 { 0xff00cfdeu };
    const juce::Colour P51 { 0xff2f353fu };
    const juce::Colour P52 { 0xff121518u };
}
