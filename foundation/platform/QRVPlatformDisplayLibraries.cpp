#include "foundation/platform/QRVPlatformDisplayLibraries.h"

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
    // juce::DynamicLibrary opens with the flags JUCE's window code uses; the array closes the
    // libraries in the reverse order of their opening.
    for (const auto& name : getLibraryNames())
    {
        auto library = std::make_unique<juce::DynamicLibrary>();

        if (library->open (name))
            libraries.add (std::move (library));
    }
}

QRVPlatformDisplayLibraries::~QRVPlatformDisplayLibraries() = default;

int QRVPlatformDisplayLibraries::getNumHeld() const noexcept { return libraries.size(); }
