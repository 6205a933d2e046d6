/*
 * Keeps the X11 shared libraries open on Linux for as long as an object of the class lives; on
 * other platforms the list is empty and nothing is held.
 */
#include "processor/platform/QRVPlatformDisplayLibraries.h"

#if JUCE_LINUX
#include <dlfcn.h>
#endif

juce::StringArray QRVPlatformDisplayLibraries::getLibraryNames()
{
#if JUCE_LINUX
    // JUCE 7.0.5's X11 symbol table (juce_linux_X11_Symbols.h) opens these sonames.
    return { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1", "libXrender.so.1", "libXrandr.so.2" };
#else
    return {};
#endif
}

QRVPlatformDisplayLibraries::QRVPlatformDisplayLibraries()
{
#if JUCE_LINUX
    // A library that does not open is skipped, so getNumHeld can be lower than the number of
    // names.
    for (const auto& name : getLibraryNames())
        if (auto* handle = ::dlopen (name.toRawUTF8(), RTLD_LOCAL | RTLD_NOW))
            handles.add (handle);
#endif
}

QRVPlatformDisplayLibraries::~QRVPlatformDisplayLibraries()
{
#if JUCE_LINUX
    for (int i = handles.size(); --i >= 0;)
        ::dlclose (handles.getUnchecked (i));
#endif
}

int QRVPlatformDisplayLibraries::getNumHeld() const noexcept
{
    return handles.size();
}
