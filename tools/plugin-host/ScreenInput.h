#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Drives the pointer and keyboard the way a user would, through the window system: the plug-in's
    editor lives in the plug-in's own copy of JUCE and reads its input from the display, so the
    host cannot hand it JUCE events. Linux sends XTest events to the X server (Xvfb); Windows calls
    SendInput (which Wine maps onto X as well).

    Callable from one thread at a time, which need not be the message thread: a menu that the
    plug-in runs modally blocks the host's message thread until it closes, so the host drives the
    editor from a thread of its own.
*/
namespace ScreenInput
{
    /** The keys a menu is driven with. */
    enum class Key
    {
        down,
        right,
        enter,
        escape
    };

    /** Opens the display connection the input goes through, if it is not open yet; it stays open
        until the program ends. Called before the plug-in is loaded, it keeps the display from
        losing its last client while the plug-in's own connections come and go with its instances:
        an X server that loses its last client resets itself and closes the connections it is
        still setting up, such as the next one the host or the plug-in makes. */
    void connect();

    /** Whether input can be sent (a display is there); connects first if connect() has not. */
    bool isAvailable();

    /** Moves the pointer to a point of the screen, in physical pixels. */
    void moveTo (juce::Point<int> screenPoint);

    /** Presses or releases the left mouse button where the pointer is. */
    void setButtonDown (bool isDown);

    /** Presses and releases a key; the window that has the keyboard focus receives it. */
    void tap (Key key);

    /** How many menus of this process the display shows now: its shown top-level windows besides
        the one given (the host's window, which holds the editor). A toolkit's pop-up menu, and each
        of its open sub-menus, is such a window, shown from when the menu opens until it closes,
        whatever the process's threads do meanwhile (on X: mapped, override-redirect, carrying this
        process's _NET_WM_PID). */
    int countOpenMenus (void* hostWindow);

    /** Whether a key tapped now goes to the program that shows the open menu: the window the
        display sends keys to (the focus window, or the window under the pointer when that lies
        inside the focus window) was made by the same display client as the menu's window. A menu
        takes its keys through whichever window of its program gets them (on X a pop-up menu's own
        window never asks for the keyboard), so keys sent while another client's window, or none,
        has the focus are lost. False while no menu is open. */
    bool keysGoToOpenMenu (void* hostWindow);
}
