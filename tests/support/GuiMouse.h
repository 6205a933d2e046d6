#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "tests/support/TestEnvironment.h"

/** Synthetic mouse input for GUI tests on a window that is on the desktop. Message thread only. */
namespace GuiMouse
{
    /** Moves the pointer to the point of the window (JUCE reads the live pointer for hovering) and
        hands the window's peer a mouse event there, with the mouse buttons and keys of mods, at
        the event time given in milliseconds. */
    inline void sendTo (juce::Component& window,
                        juce::Point<float> inWindow,
                        juce::ModifierKeys mods = {},
                        juce::int64 eventTimeMs = juce::Time::currentTimeMillis())
    {
        juce::Desktop::setMousePosition (window.localPointToGlobal (inWindow.roundToInt()));
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                            inWindow,
                                            mods,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation,
                                            eventTimeMs);
    }

    /** Moves the display's pointer to a corner of the displays that the screen area (in logical
        screen pixels) does not cover, and returns that corner once the display reports the pointer
        there. A window opened over the area afterwards gets no enter or move event from the display,
        wherever the last program on it left the pointer. Returns nothing when every corner lies in
        the area or the display has not reported the pointer there within ten seconds. */
    inline std::optional<juce::Point<int>> parkPointerAwayFrom (juce::Rectangle<int> screenArea)
    {
        const auto displays = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);

        for (const auto corner : { displays.getBottomRight() - juce::Point<int> (1, 1),
                                   displays.getBottomLeft() - juce::Point<int> (0, 1),
                                   displays.getTopRight() - juce::Point<int> (1, 0),
                                   displays.getTopLeft() })
        {
            if (screenArea.contains (corner))
                continue;

            juce::Desktop::setMousePosition (corner);

            // Each question is a round trip to the display, which carries out the move first.
            if (TestEnvironment::pumpMessagesUntil ([corner] { return juce::Desktop::getMousePosition() == corner; },
                                                    10000))
                return corner;

            return std::nullopt;
        }

        return std::nullopt;
    }

    /** Puts the window on the desktop and shows it with no pointer over it, so that no hover
        reaches what it draws, wherever the last program on the display left the pointer. The
        display's pointer is parked away from the window before it shows (parkPointerAwayFrom),
        which gives the window no enter or move event from the display; then the window is handed
        an event at the parked point, at the event time given in milliseconds: the toolkit's own
        record of the pointer is the last event this process saw, perhaps one over a window
        closed since, and its fake moves (after a component is shown or moved) replay it. Returns
        false, with the window shown all the same, when the pointer could not be parked. */
    inline bool showWithThePointerAway (juce::Component& window,
                                        juce::int64 eventTimeMs = juce::Time::currentTimeMillis())
    {
        const auto parked = parkPointerAwayFrom (window.getBounds());

        window.addToDesktop (0);
        window.setVisible (true);

        if (! parked.has_value())
            return false;

        sendTo (window, (*parked - window.getScreenPosition()).toFloat(), {}, eventTimeMs);
        return true;
    }
}
