/*
 * Answers tip lookups with an empty string while tips are off, so JUCE shows no tip.
 */
#include "gui/editor/QRVTooltipWindow.h"

QRVTooltipWindow::QRVTooltipWindow (juce::Component* parent) : juce::TooltipWindow (parent, 750) { setOpaque (false); }

juce::String QRVTooltipWindow::getTipFor (juce::Component& component)
{
    return tooltipsEnabled ? juce::TooltipWindow::getTipFor (component) : juce::String();
}
