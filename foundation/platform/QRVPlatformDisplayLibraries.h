#pragma once

#include <juce_core/juce_core.h>

/**
    Keeps the X11 libraries that JUCE's window code opens loaded for as long as this object lives.

    JUCE's plug-in wrappers on Linux run a message thread of their own while any instance exists.
    Each time that thread starts (the first instance after none), JUCE opens libX11 and five of its
    extension libraries, and it closes them again when no display can be opened, or when the last
    instance goes. A host's scan (create, destroy, create) therefore loaded and unloaded them twice,
    and each time the host's thread waited for it before the processor was even built. While an
    object of this class holds them, JUCE's own opening and closing only count references. In a
    host that has a display they are in the process anyway, and holding them costs nothing.

    The libraries are opened with the flags JUCE uses; one that is missing is skipped (JUCE then
    finds it missing as before). On Windows there is nothing to hold.

    Threading: construct and destroy on any thread, once per module (the plug-in's entry holds one
    for the module's life).
*/
class QRVPlatformDisplayLibraries
{
public:
    /** Opens every library JUCE's window code uses that is present. */
    QRVPlatformDisplayLibraries();

    /** Lets go of the libraries opened by the constructor; in a child forked from the process that
        opened them, keeps them loaded. */
    ~QRVPlatformDisplayLibraries();

    /** How many of the libraries this object holds. */
    int getNumHeld() const noexcept;

    /** The file names JUCE's window code opens, in its order. */
    static juce::StringArray getLibraryNames();

private:
    juce::OwnedArray<juce::DynamicLibrary> libraries;
    int openedBy = 0; // the process that opened them (Linux)

    // No leak detector: the one object lives as long as the module, past the detector's own end.
    JUCE_DECLARE_NON_COPYABLE (QRVPlatformDisplayLibraries)
};
