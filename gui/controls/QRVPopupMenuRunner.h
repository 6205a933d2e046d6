#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/**
    Runs the framework's pop-up menus: modally, at a target component, returning the chosen item id
    (0 when dismissed). Every menu of the controls and of the settings menu goes through here, so a
    test can install one runner that picks items without a real pop-up.

    Threads: message thread only.
*/
namespace QRVPopupMenuRunner
{
    /** Runs a menu targeted at a component and returns the chosen id, 0 when dismissed. */
    using Runner = std::function<int (const juce::PopupMenu& menu, juce::Component& target)>;

    /** Shows the menu at the target through the installed runner, or as JUCE's modal pop-up when
        none is installed; returns the chosen id. The pop-up itself calls the chosen item's action
        once it has closed; an installed runner does not. */
    int run (const juce::PopupMenu& menu, juce::Component& target);

    /** Whether a replacement runner is installed. */
    bool isReplaced();

    /** Replaces how every menu is run (empty restores the modal pop-up). For tests. */
    void setRunner (Runner runner);
}
