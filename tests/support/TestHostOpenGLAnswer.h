#pragma once

/**
    The test programs stand in for the host that a plug-in asks whether OpenGL can draw its editor
    (QRVPlatformOpenGL::findTestHostAnswer): they export tarvexTestHostOpenGLProbe, which gives no
    answer (the editor probes the display itself) unless a test sets one here.
*/
namespace TestHostOpenGLAnswer
{
    /** Gives the answer ("hardware", "software" or "unavailable") while it lives, then none again. */
    class Scoped
    {
    public:
        explicit Scoped (const char* answer);
        ~Scoped();

        Scoped (const Scoped&) = delete;
        Scoped& operator= (const Scoped&) = delete;
    };
}
