#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Reads what a window of the host shows: the host's editor window holds the plug-in's own native
    window, drawn by the plug-in's copy of JUCE, so only the window system has both. Linux reads the
    X server's root window at the window's place. Windows reads the window's own device context,
    child windows included, so nothing over the window gets into the picture. An OpenGL child
    window is not in it: Wine gives it an X window of its own outside the window's GDI surface, and
    the picture shows black there.
*/
namespace ScreenCapture
{
    /** Makes X errors of a console host harmless: Xlib's default handler would end the process on
        the first one (no window manager runs under Xvfb). Does nothing on Windows. */
    void installQuietErrorHandler();

    /** The top left width x height physical pixels of a window on the desktop, the native windows
        inside it included, as an RGB image; a null image when they cannot be read. */
    juce::Image capture (juce::Component& window, int width, int height);
}
