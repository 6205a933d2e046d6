/*
 * Inverts the connection's resource_mask, leaving the bits that identify the client.
 */
#include "XClientBits.h"

#include <X11/Xlibint.h>

unsigned long tarvexXClientBits (Display* connection) { return ~((struct _XDisplay*) connection)->resource_mask; }
