#pragma once

#include <string>

/**
    The system libraries that JUCE's OpenGL, font, JPEG and audio-format code calls, opened on
    their first call rather than when the plug-in is loaded.

    Loading them with the plug-in cost more than half of the library's load time (libGL with its
    GLX stack, FreeType, FLAC, Ogg Vorbis and libjpeg: 25-35 ms of CPU time), although a host that
    scans the plug-in or creates an instance calls none of them. On Linux x86-64 the deliverables
    therefore link to a stub of each function JUCE calls instead of to the libraries: the first call
    of a stub opens its library by soname, binds the stub to the library's function and continues
    into it; later calls jump straight through. A library that cannot be opened at that point is a
    broken installation (the same that used to stop the plug-in from loading at all): the stub
    writes the reason to stderr and aborts. Callers that can do without a library, such as the
    editor without OpenGL, ask open() first and keep clear of it when it fails.

    Elsewhere the libraries are linked as usual (Windows builds none of them but OpenGL, which is
    part of the system) and open() has nothing to do.

    Threading: any thread. Several threads making a first call at once open a library once; a stub
    bound by one thread is seen bound by every other.
*/
namespace QRVPlatformLazyLibraries
{
    /** The libraries opened on first use. */
    enum class Library
    {
        openGL,     ///< libGL.so.1: OpenGL 1.1 and GLX
        freeType,   ///< libfreetype.so.6
        flac,       ///< libFLAC.so.12
        vorbis,     ///< libvorbis.so.0
        vorbisEnc,  ///< libvorbisenc.so.2
        vorbisFile, ///< libvorbisfile.so.3
        ogg,        ///< libogg.so.0
        jpeg        ///< libjpeg.so.62
    };

    /** Every library, in the order of the enum. */
    constexpr Library allLibraries[] { Library::openGL,    Library::freeType,   Library::flac, Library::vorbis,
                                       Library::vorbisEnc, Library::vorbisFile, Library::ogg,  Library::jpeg };

    /** True where this build reaches the libraries through stubs (Linux x86-64). */
    bool opensOnFirstUse() noexcept;

    /** The file name the library is opened by (its soname). */
    const char* getSoname (Library library) noexcept;

    /** Opens the library, if that has not happened yet, and binds every stub of it. Returns false
        when the library cannot be opened or lacks one of the functions JUCE calls, and then puts
        the dynamic loader's reason into *reason when given. True at once where the libraries are
        linked as usual. */
    bool open (Library library, std::string* reason = nullptr);
}
