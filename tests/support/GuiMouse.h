#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Synthetic mouse input for GUI tests on a window that is on the desktop. */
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
}
