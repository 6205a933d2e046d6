/*
 * Decides whether an editor draws through OpenGL by consulting in turn the failure flag, a test
 * host's answer and the display probe, whose result is kept for the process.
 */
#include "gui/editor/QRVOpenGLSupport.h"

#include "foundation/platform/QRVPlatformOpenGL.h"

namespace
{
    bool contextFailedToStart = false; // message thread only

    const QRVPlatformOpenGL::ProbeResult& probeOnce()
    {
        static const auto result = QRVPlatformOpenGL::probeDisplay();
        return result;
    }
}

namespace QRVOpenGLSupport
{
    Decision decide()
    {
        if (contextFailedToStart)
            return { false, "an OpenGL context of this session did not start" };

        // The reference below may point into this optional, so it must stay a named local until
        // the last return. A forced answer also leaves the display unprobed.
        const auto forced = QRVPlatformOpenGL::findTestHostAnswer();
        const auto& probe = forced.has_value() ? *forced : probeOnce();

        switch (probe.support)
        {
            case QRVPlatformOpenGL::Support::hardware: return { true, {} };

            case QRVPlatformOpenGL::Support::softwareRasteriser:
                return { false, "the OpenGL renderer is a software rasteriser (" + probe.renderer + ")" };

            case QRVPlatformOpenGL::Support::unavailable: break;
        }

        return { false, "no OpenGL context can be used: " + probe.reason };
    }

    void noteContextDidNotStart() { contextFailedToStart = true; }
}
