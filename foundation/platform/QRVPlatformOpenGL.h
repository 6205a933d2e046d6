#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    Whether the display the editor is on can give it a working OpenGL context, and whether a GPU
    or a software rasteriser would draw it.

    JUCE attaches a context without asking: where none can be made the editor stays black, and on
    an X server without GLX its render thread dereferences a frame-buffer configuration it never
    got. The probe asks first, the way the editor's context will: on Linux the toolkit's X display
    must have the GLX extension, a configuration and visual for JUCE's default pixel format, and a
    context made for it must become current on a small window of that visual; on Windows a window
    must take a pixel format of that kind and a WGL context must become current on it. The
    renderer's name then tells a software rasteriser from a GPU.

    Threading: message thread only. The probe uses the toolkit's display connection and makes its
    context current on the calling thread for a moment; the context that was current before is
    current again afterwards. It is kept off the audio path: the editor calls it.
*/
namespace QRVPlatformOpenGL
{
    /** What OpenGL can do for the editor on this display. */
    enum class Support
    {
        unavailable,        ///< no working context can be made
        softwareRasteriser, ///< a context works, but a software rasteriser draws it
        hardware            ///< a context works and something other than a known software rasteriser draws it
    };

    struct ProbeResult
    {
        Support support = Support::unavailable;
        juce::String renderer; ///< the context's GL_RENDERER, when one was made current
        juce::String reason;   ///< why no context could be made, for the log (empty otherwise)
    };

    /** Runs the whole check on the display now (tens of milliseconds: it creates a context). */
    ProbeResult probeDisplay();

    /** True for the renderer names of software rasterisers: Mesa's llvmpipe, softpipe and swrast
        ("Software Rasterizer") and Windows' "GDI Generic"; case is ignored. */
    bool isSoftwareRasteriser (const juce::String& rendererName);

    /** The answer a test host forces on the plug-in, if the process that loaded it exports one.

        The test host exports the C function tarvexTestHostOpenGLProbe, which returns "hardware",
        "software" or "unavailable" (or null for no answer), so that tests can take every path on a
        display whose own answer is always the same. A host that exports no such function gets
        nothing here; any other text is ignored. */
    std::optional<ProbeResult> findTestHostAnswer();
}
