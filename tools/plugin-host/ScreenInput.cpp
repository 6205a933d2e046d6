#include "ScreenInput.h"

#if JUCE_WINDOWS
#include <windows.h>
#elif JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#endif

namespace ScreenInput
{
#if JUCE_WINDOWS
    bool isAvailable() { return true; }

    void moveTo (juce::Point<int> p) { ::SetCursorPos (p.x, p.y); }

    void setButtonDown (bool isDown)
    {
        INPUT input {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = isDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        ::SendInput (1, &input, sizeof (INPUT));
    }

    void tap (Key key)
    {
        const WORD code = key == Key::down ? VK_DOWN : (key == Key::right ? VK_RIGHT : VK_RETURN);
        INPUT inputs[2] {};

        for (auto& input : inputs)
        {
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = code;
        }

        inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput (2, inputs, sizeof (INPUT));
    }
#else
    namespace
    {
        /** A connection of this file's own, so the caller's thread shares none with JUCE. */
        ::Display* display()
        {
            static ::Display* connection = ::XOpenDisplay (nullptr);
            return connection;
        }
    }

    bool isAvailable()
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return display() != nullptr && ::XTestQueryExtension (display(), &event, &error, &major, &minor);
    }

    void moveTo (juce::Point<int> p)
    {
        ::XTestFakeMotionEvent (display(), -1, p.x, p.y, CurrentTime);
        ::XFlush (display());
    }

    void setButtonDown (bool isDown)
    {
        ::XTestFakeButtonEvent (display(), 1, isDown ? True : False, CurrentTime);
        ::XFlush (display());
    }

    void tap (Key key)
    {
        const KeySym symbol = key == Key::down ? XK_Down : (key == Key::right ? XK_Right : XK_Return);
        const auto code = ::XKeysymToKeycode (display(), symbol);

        ::XTestFakeKeyEvent (display(), code, True, CurrentTime);
        ::XTestFakeKeyEvent (display(), code, False, CurrentTime);
        ::XFlush (display());
    }
#endif
}
