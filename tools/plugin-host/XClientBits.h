#pragma once

#include <X11/Xlib.h>

/** The bits of an X resource ID (a window's, say) that name the client connection which made it,
    as the display told this connection when it connected: two windows whose IDs agree in these bits
    come from the same connection. It reads the connection's own record through Xlib's internal
    header, so its source compiles alone. Callable from any thread that may use the connection. */
unsigned long tarvexXClientBits (Display* connection);
