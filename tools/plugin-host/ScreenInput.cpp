#include "ScreenInput.h"

#if JUCE_WINDOWS
#include <windows.h>
#elif JUCE_LINUX || JUCE_BSD
#include "XClientBits.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>
#endif

namespace ScreenInput
{
#if JUCE_WINDOWS
    void connect() {}

    bool isAvailable() { return true; }

    void moveTo (juce::Point<int> p) { ::SetCursorPos (p.x, p.y); }

    void setButtonDown (bool isDown)
    {
        INPUT input {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = isDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        ::SendInput (1, &input, sizeof (INPUT));
    }

    namespace
    {
        WORD keyCode (Key key)
        {
            switch (key)
            {
                case Key::down: return VK_DOWN;
                case Key::right: return VK_RIGHT;
                case Key::enter: return VK_RETURN;
                case Key::escape: return VK_ESCAPE;
            }

            return VK_ESCAPE;
        }

        struct MenuSearch
        {
            HWND hostWindow;
            int count;
        };

        BOOL CALLBACK countIfMenu (HWND window, LPARAM search)
        {
            auto& menus = *reinterpret_cast<MenuSearch*> (search);
            DWORD process = 0;
            ::GetWindowThreadProcessId (window, &process);

            if (window != menus.hostWindow && process == ::GetCurrentProcessId() && ::IsWindowVisible (window))
                ++menus.count;

            return TRUE;
        }
    }

    int countOpenMenus (void* hostWindow)
    {
        MenuSearch search { static_cast<HWND> (hostWindow), 0 };
        ::EnumWindows (countIfMenu, reinterpret_cast<LPARAM> (&search));
        return search.count;
    }

    // SendInput's keys go to the foreground window, and a process's menu takes them from there.
    bool keysGoToOpenMenu (void* hostWindow) { return countOpenMenus (hostWindow) > 0; }

    void tap (Key key)
    {
        const WORD code = keyCode (key);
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
        /** Opens the display DISPLAY names; null when it names none, or when the display refuses
            every connection for 10 s. An X server that loses its last client resets itself (Xvfb as
            xvfb-run starts it does) and closes every connection it had accepted but not yet set up:
            a host that connects in the moment the display's last other program quits is refused
            although the display is there, as an editor test that runs alone, started as the tests
            before it end, is. A connection tried again meanwhile waits in the server's queue until
            the reset is over, so the next try is taken; the 10 s only end the tries of a display
            that is gone for good. */
        ::Display* openDisplay()
        {
            const char* name = std::getenv ("DISPLAY");

            if (name == nullptr || *name == 0)
                return nullptr;

            const auto giveUp = juce::Time::getMillisecondCounter() + 10000;

            for (;;)
            {
                if (auto* connection = ::XOpenDisplay (nullptr))
                    return connection;

                if (juce::Time::getMillisecondCounter() >= giveUp)
                    return nullptr;

                juce::Thread::sleep (50); // paces the tries of a display that is not there
            }
        }

        /** A connection of this file's own, so the caller's thread shares none with JUCE, opened
            on first use and kept until the program ends (see connect()). */
        ::Display* display()
        {
            static ::Display* connection = openDisplay();
            return connection;
        }
    }

    void connect() { display(); }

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
        const KeySym symbol = key == Key::down    ? XK_Down
                              : key == Key::right ? XK_Right
                              : key == Key::enter ? XK_Return
                                                  : XK_Escape;
        const auto code = ::XKeysymToKeycode (display(), symbol);

        ::XTestFakeKeyEvent (display(), code, True, CurrentTime);
        ::XTestFakeKeyEvent (display(), code, False, CurrentTime);
        ::XFlush (display());
    }

    namespace
    {
        /** This process's menus on the display (see countOpenMenus()), top-level windows in
            stacking order. */
        std::vector<::Window> findOpenMenus (::Display* connection, void* hostWindow)
        {
            std::vector<::Window> menus;
            const auto pidAtom = ::XInternAtom (connection, "_NET_WM_PID", True);
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int numChildren = 0;

            if (pidAtom == None
                || ! ::XQueryTree (connection, DefaultRootWindow (connection), &root, &parent, &children, &numChildren))
                return menus;

            // A window that closes between the query and these reads gives a BadWindow error, which
            // the host's JUCE handles (its X error handler ignores it) and which leaves it uncounted.
            for (unsigned int i = 0; i < numChildren; ++i)
            {
                const auto window = children[i];
                XWindowAttributes attributes {};

                if (window == (::Window) reinterpret_cast<juce::pointer_sized_uint> (hostWindow)
                    || ! ::XGetWindowAttributes (connection, window, &attributes) || attributes.map_state != IsViewable
                    || ! attributes.override_redirect)
                    continue;

                Atom type = None;
                int format = 0;
                unsigned long numItems = 0, bytesAfter = 0;
                unsigned char* data = nullptr;

                if (::XGetWindowProperty (connection,
                                          window,
                                          pidAtom,
                                          0,
                                          1,
                                          False,
                                          XA_CARDINAL,
                                          &type,
                                          &format,
                                          &numItems,
                                          &bytesAfter,
                                          &data)
                        == Success
                    && data != nullptr && format == 32 && numItems == 1
                    && *reinterpret_cast<unsigned long*> (data) == (unsigned long) ::getpid())
                    menus.push_back (window);

                if (data != nullptr)
                    ::XFree (data);
            }

            if (children != nullptr)
                ::XFree (children);

            return menus;
        }
    }

    int countOpenMenus (void* hostWindow)
    {
        auto* connection = display();
        return connection != nullptr ? (int) findOpenMenus (connection, hostWindow).size() : 0;
    }

    bool keysGoToOpenMenu (void* hostWindow)
    {
        auto* connection = display();

        if (connection == nullptr)
            return false;

        const auto menus = findOpenMenus (connection, hostWindow);
        ::Window focus = None;
        int revertTo = 0;
        ::XGetInputFocus (connection, &focus, &revertTo);

        if (menus.empty() || focus == None)
            return false;

        // The server sends a key to the focus window, unless the pointer is in a window inside it
        // (the root counts as the focus for PointerRoot): then to the deepest window under the
        // pointer, from where it climbs to the first window that asks for keys, which in a
        // toolkit's window tree is that window's own client's.
        const auto root = DefaultRootWindow (connection);
        auto target = focus;
        auto pointerInsideFocus = focus == PointerRoot || focus == root;

        for (::Window window = root;;)
        {
            ::Window pointerRoot = 0, child = 0;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned int buttons = 0;

            if (! ::XQueryPointer (connection, window, &pointerRoot, &child, &rootX, &rootY, &x, &y, &buttons)
                || child == None)
            {
                if (pointerInsideFocus)
                    target = window;

                break;
            }

            window = child;
            pointerInsideFocus = pointerInsideFocus || window == focus;
        }

        // Every client's windows carry its own resource base: the bits outside the mask.
        const auto clientBits = tarvexXClientBits (connection);
        return (target & clientBits) == (menus.front() & clientBits);
    }
#endif
}
