/*
 * Paints a rounded triangle and, on a mouse press, runs a popup menu that can open the modulation
 * matrix. resized() builds the path that paint() fills, while the colour is worked out afresh on
 * each paint, so hover changes need just a repaint. Choosing the item first anchors the matrix
 * through the owner and then posts the message that opens it.
 */
#include "gui/controls/QRVModulationAssignmentDropdown.h"

#include "gui/controls/QRVModulationMatrixAnchor.h"
#include "gui/controls/QRVParameterContextMenu.h"
#include "gui/drawing/QRVThemeMode.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "processor/modulation/QRVModulationManager.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "theme/HelpTexts.h"
#include "theme/ThemePalette.h"

QRVModulationAssignmentDropdown::QRVModulationAssignmentDropdown (QRVProcessorInterface* processorInterface,
                                                                  juce::Component* ownerContainer)
    : QRVComponent (processorInterface), owner (ownerContainer)
{
    setTooltip (HelpTexts::viewModulationConnections);
}

QRVModulationAssignmentDropdown::~QRVModulationAssignmentDropdown() = default;

//==================================================================================================
juce::Colour QRVModulationAssignmentDropdown::getArrowColour() const
{
    // A disabled triangle never takes the hover colour, which is why mouseEnter() and mouseExit()
    // skip the repaint while disabled.
    const bool hovered = isMouseOver (false) && isEnabled();

    auto colour = isDarkTheme (getProcessorInterface())
                      ? (hovered ? ThemePalette::P32.darker (0.4f) : ThemePalette::P32)
                      : (hovered ? ThemePalette::P31.brighter (0.4f) : ThemePalette::P31);

    // 0xbf is 191 of 255, so a disabled triangle is drawn at about 75 % opacity.
    if (! isEnabled())
        colour = colour.withAlpha ((juce::uint8) 0xbf);

    return colour;
}

void QRVModulationAssignmentDropdown::paint (juce::Graphics& g)
{
    g.setColour (getArrowColour());
    g.fillPath (arrowPath);
}

void QRVModulationAssignmentDropdown::resized()
{
    const auto width = (float) getWidth();
    // The margin comes from the width on all sides. At 24 x 24 it is 4 and the inner area 16 x 16,
    // so the top edge runs from (4, 4) to (20, 4) and the tip lies at (12, 18).
    const auto margin = width / 6.0f;
    const auto innerWidth = juce::jmax (width - 2.0f * margin, 0.0f);
    const auto innerHeight = juce::jmax ((float) getHeight() - 2.0f * margin, 0.0f);

    juce::Path triangle;
    triangle.addTriangle (margin,
                          margin,
                          margin + innerWidth,
                          margin,
                          margin + innerWidth / 2.0f,
                          margin + innerHeight - 2.0f);
    // The corner radius follows the inner width: 16 gives 3.2.
    arrowPath = triangle.createPathWithRoundedCorners (innerWidth / 5.0f);
}

//==================================================================================================
void QRVModulationAssignmentDropdown::mouseEnter (const juce::MouseEvent&)
{
    if (isEnabled())
        repaint();
}

void QRVModulationAssignmentDropdown::mouseExit (const juce::MouseEvent&)
{
    if (isEnabled())
        repaint();
}

void QRVModulationAssignmentDropdown::mouseDown (const juce::MouseEvent&)
{
    auto* processor = getProcessorInterface();
    juce::PopupMenu menu;

    if (processor->getModulationManager()->isModMatrixEnabled())
        menu.addItem (viewInModMatrixItem, "View In Mod Matrix");

    juce::Component::SafePointer<QRVModulationAssignmentDropdown> safeThis (this);
    const auto result = QRVParameterContextMenu::run (menu, *this);

    // The host may have closed the editor while the menu was open.
    if (safeThis == nullptr)
        return;

    if (result == viewInModMatrixItem)
    {
        // A null owner, or one that is no anchor, fails the cast; the matrix is then opened
        // without being anchored here.
        if (auto* anchor = dynamic_cast<QRVModulationMatrixAnchor*> (owner))
            anchor->anchorMatrixToParameter();

        processor->getMessageManager()->postMessage ("OPEN_MOD_MATRIX", {}, {}, {}, {});
    }

    // The mouse may have left the triangle while the menu was open, so the hover colour is worked
    // out again.
    repaint();
}
