#include "foundation/platform/QRVPlatformDisplayLibraries.h"

#if JUCE_LINUX
#include <unistd.h>
#endif

juce::StringArray QRVPlatformDisplayLibraries::getLibraryNames()
{
#if JUCE_LINUX
    // JUCE 7.0.5's X11 symbol table (juce_linux_X11_Symbols.h) opens these sonames.
    return {
        "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1", "libXrender.so.1", "libXrandr.so.2"
    };
#else
    return {};
#endif
}

QRVPlatformDisplayLibraries::QRVPlatformDisplayLibraries()
{
#if JUCE_LINUX
    openedBy = (int) ::getpid();
#endif

    // juce::DynamicLibrary opens with the flags JUCE's window code uses; the array closes the
    // libraries in the reverse order of their opening.
    for (const auto& name : getLibraryNames())
    {
        auto library = std::make_unique<juce::DynamicLibrary>();

        if (library->open (name))
            libraries.add (std::move (library));
    }
}

QRVPlatformDisplayLibraries::~QRVPlatformDisplayLibraries()
{
#if JUCE_LINUX
    // A child forked from the process that opened them ends holding the loader's locks as they
    // were at the fork: the C library resets the main one in the child, but not the one a thread
    // takes to walk the loaded libraries (an exception's unwinding, a backtrace), and unloading the
    // last reference to a library waits for it. A child keeps its copies loaded until it is gone.
    if (openedBy != (int) ::getpid())
        while (! libraries.isEmpty())
            libraries.removeAndReturn (libraries.size() - 1);
#endif
}

int QRVPlatformDisplayLibraries::getNumHeld() const noexcept { return libraries.size(); }
