#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The editor's tooltip window: a child of the editor that shows a tip after the mouse has rested
    750 ms, laid out and drawn by the shared look-and-feel. Tips can be switched off as a whole.

    Threading: message thread only.
*/
class QRVTooltipWindow : public juce::TooltipWindow
{
public:
    /** A non-opaque tooltip window inside the given parent, with tips on. */
    explicit QRVTooltipWindow (juce::Component* parent);

    /** Switches every tip of this window on or off. */
    void setTooltipsEnabled (bool shouldShowTips) noexcept { tooltipsEnabled = shouldShowTips; }
    bool areTooltipsEnabled() const noexcept { return tooltipsEnabled; }

    /** Empty while tips are off; otherwise the toolkit's answer. */
    juce::String getTipFor (juce::Component&) override;

private:
    bool tooltipsEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVTooltipWindow)
};
