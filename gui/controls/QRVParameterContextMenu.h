#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class QRVParameterControlBase;

/**
    The right-click menu of a parameter-bound control: show the parameter in the modulation matrix
    (only for a modulatable parameter while the matrix is available), reset it, and, on a control
    that offers locking, lock or unlock it against preset loads.

    Built and shown in two calls during the control's mouseDown; the caller repaints afterwards.
    How the menu is run is a replaceable seam (setMenuRunner), so tests can pick an item without a
    real pop-up.

    Threads: message thread only.
*/
class QRVParameterContextMenu
{
public:
    /** The item ids, which are the menu's result codes. */
    enum ItemId
    {
        viewInModMatrix = 1,
        reset = 2,
        toggleLock = 3
    };

    /** Runs a menu targeted at a component and returns the chosen id, 0 when dismissed. */
    using MenuRunner = std::function<int (const juce::PopupMenu& menu, juce::Component& target)>;

    /** Builds the items for a control's bound parameter. */
    explicit QRVParameterContextMenu (QRVParameterControlBase& control);

    /** Shows the menu synchronously at the click point inside the clicked component and carries
        out the chosen item; returns when the menu has closed. */
    void show (juce::Component& clickedComponent, const juce::MouseEvent& event);

    /** Carries out an item as if it had been chosen in the menu; 0 does nothing. */
    void perform (int itemId, juce::Component& clickedComponent);

    /** The items built. */
    const juce::PopupMenu& getMenu() const noexcept { return menu; }

    /** Runs a menu at a zero-size placeholder placed at a point of a component, through the
        installed runner when there is one; returns the chosen id, 0 when dismissed. */
    static int runAt (const juce::PopupMenu& menu, juce::Component& component, juce::Point<int> point);

    /** Runs a menu targeted at a component, through the installed runner when there is one;
        returns the chosen id, 0 when dismissed. */
    static int run (const juce::PopupMenu& menu, juce::Component& target);

    /** Replaces how every menu is run (empty restores the modal pop-up). For tests. */
    static void setMenuRunner (MenuRunner runner);

private:
    bool isLocked() const;

    juce::PopupMenu menu;
    int parameterIndex = -1;
    QRVParameterControlBase& control;

    JUCE_DECLARE_NON_COPYABLE (QRVParameterContextMenu)
};
