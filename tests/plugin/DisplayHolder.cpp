// tarvex-display-holder: a program that is an X display's only client for as long as it runs. It
// opens the display DISPLAY names, prints "holding" once the server has taken the connection and
// waits until it is ended; exit status 1 when the display cannot be opened.

#include <X11/Xlib.h>

#include <cstdio>
#include <unistd.h>

int main()
{
    auto* display = ::XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "tarvex-display-holder: cannot open the display\n");
        return 1;
    }

    std::printf ("holding\n");
    std::fflush (stdout);

    for (;;)
        ::pause();
}
