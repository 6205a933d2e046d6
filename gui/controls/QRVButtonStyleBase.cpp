/*
 * Gives a button style its default icon colours and its shadow, and answers the theme question
 * through the owner's processor interface.
 */
#include "gui/controls/QRVButtonStyleBase.h"

#include "gui/controls/QRVButton.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "gui/drawing/QRVThemeMode.h"
#include "theme/ThemePalette.h"

// The button creates its style in its constructor body, when its base classes are already built,
// so getProcessorInterface can be called here.
QRVButtonStyleBase::QRVButtonStyleBase (QRVButton& ownerButton)
    : lightOffColour (ThemePalette::P8),
      lightOffOverColour (ThemePalette::P3),
      lightOnColour (ThemePalette::P8),
      lightOnOverColour (ThemePalette::P3),
      darkOffColour (ThemePalette::P38),
      darkOffOverColour (ThemePalette::P39),
      darkOnColour (ThemePalette::P3),
      darkOnOverColour (ThemePalette::P3.darker (0.4f)),
      owner (ownerButton),
      shadow (std::make_unique<QRVComponentShadow> (ownerButton.getProcessorInterface()))
{
}

QRVButtonStyleBase::~QRVButtonStyleBase() = default;

bool QRVButtonStyleBase::isDarkMode() const { return isDarkTheme (owner.getProcessorInterface()); }
