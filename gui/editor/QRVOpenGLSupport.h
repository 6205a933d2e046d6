#pragma once

#include <juce_core/juce_core.h>

/**
    Whether an editor whose ENABLE_OPEN_GL setting is on draws through OpenGL on this machine.

    OpenGL helps only where a GPU draws: where no working context can be made the attached editor
    stays black or its render thread crashes, and where a software rasteriser (Mesa's llvmpipe
    under Xvfb, on many virtual machines and remote desktops) draws, the editor costs several times
    what JUCE's own software renderer costs. So the display is probed once per process
    (QRVPlatformOpenGL) and OpenGL is used only where a context works and no software rasteriser
    draws it; and once an attached context has failed to start, the process keeps to the software
    renderer. The setting itself is never changed: it stays what the user chose.

    Threading: message thread only.
*/
namespace QRVOpenGLSupport
{
    /** Whether to attach, and, when not, why (a sentence for the log). */
    struct Decision
    {
        bool useOpenGL = false;
        juce::String reason;
    };

    /** The decision for an editor that wants OpenGL now. The display is probed on the first call
        of the process only; a test host's answer (QRVPlatformOpenGL::findTestHostAnswer) stands in
        for the probe's on every call. */
    Decision decide();

    /** Remembers that an attached context did not start in time: every later decision of the
        process is the software renderer. */
    void noteContextDidNotStart();
}
