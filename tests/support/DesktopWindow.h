#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/QuietXErrors.h"

/** A plain window on the desktop for GUI tests that drive controls with synthetic mouse events
    (GuiMouse). It leaves the desktop, and lets go of its children, when destroyed. */
struct DesktopWindow : juce::Component
{
    explicit DesktopWindow (juce::Rectangle<int> screenBounds)
    {
        setBounds (screenBounds);
        QuietXErrors::install();
        addToDesktop (0);
        setVisible (true);
    }

    ~DesktopWindow() override
    {
        removeAllChildren();
        removeFromDesktop();
    }
};
