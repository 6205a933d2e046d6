#include "tests/support/QuietXErrors.h"

#if defined(__linux__)
#include <dlfcn.h>

namespace
{
    struct XErrorEventStub;
    struct XDisplayStub;

    using XErrorHandler = int (*) (XDisplayStub*, XErrorEventStub*);

    int ignoreError (XDisplayStub*, XErrorEventStub*) { return 0; }
}

void QuietXErrors::install()
{
    // The same libX11 that JUCE loads at run time; it is never linked into the tests.
    if (auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto* setHandler =
                reinterpret_cast<XErrorHandler (*) (XErrorHandler)> (::dlsym (library, "XSetErrorHandler")))
            setHandler (ignoreError);
}
#else
void QuietXErrors::install() {}
#endif
