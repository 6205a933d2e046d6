#pragma once

#include <optional>

/**
    The looks a knob or slider of the framework can take. The numbers are the style numbers that
    views pass to QRVKnobContainer::setStyle and QRVParameterKnob::setKnobStyle; only these eleven
    exist.
*/
enum class QRVKnobStyle : int
{
    gearKnob = 3,             ///< rotary gear knob
    lightSteelMiniKnob = 4,   ///< rotary light steel mini knob
    darkSteelMiniKnob = 5,    ///< rotary dark steel mini knob
    horizontalSmall = 6,      ///< small horizontal slider
    verticalSmall = 7,        ///< small vertical slider
    horizontalLarge = 8,      ///< large horizontal slider
    horizontalMeterLarge = 9, ///< large horizontal slider with level meter
    verticalMeterLarge = 10,  ///< large vertical slider with level meter
    horizontalTiny = 11,      ///< tiny horizontal slider
    dryWet = 12,              ///< dry/wet slider
    tarvexDryWet = 13         ///< the product's dry/wet slider
};

/** The first and last style numbers. */
constexpr int firstKnobStyleNumber = (int) QRVKnobStyle::gearKnob;
constexpr int lastKnobStyleNumber = (int) QRVKnobStyle::tarvexDryWet;

/** The style of a style number; nothing for a number outside 3..13. */
constexpr std::optional<QRVKnobStyle> knobStyleFromNumber (int number) noexcept
{
    if (number < firstKnobStyleNumber || number > lastKnobStyleNumber)
        return std::nullopt;

    return static_cast<QRVKnobStyle> (number);
}
