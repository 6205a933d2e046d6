/*
 * Makes a throwaway context on a one-pixel window, reads the renderer's name while it is current,
 * and takes everything down again. A step that fails ends the probe with a reason, so later steps
 * can rely on what earlier ones got. Both the GLX and the WGL path end in classify, and both put
 * the caller's context back. The answer forced by a test host stands apart: probeDisplay does not
 * consult it, so a caller that wants it must ask for it separately.
 */
#if defined(__linux__)
// The toolkit's X display and its Xlib bindings are declared only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "foundation/platform/QRVPlatformOpenGL.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_WINDOWS
#include <windows.h>
#include <GL/gl.h>
#elif JUCE_LINUX
#include "foundation/platform/QRVPlatformLazyLibraries.h"
#include <GL/glx.h>
#include <dlfcn.h>
#endif

namespace
{
    using QRVPlatformOpenGL::ProbeResult;
    using QRVPlatformOpenGL::Support;

    /** The test host's function, looked up in the process that loaded the plug-in. */
    constexpr const char* testHostFunctionName = "tarvexTestHostOpenGLProbe";
    using TestHostFunction = const char* (*) ();

    ProbeResult unavailable (const juce::String& reason) { return { Support::unavailable, {}, reason }; }

    // Must run while the probed context is current, as the text belongs to the driver;
    // juce::String copies it, so the result outlives the context. A name that matches no known
    // software rasteriser counts as hardware.
    ProbeResult classify (const char* rendererName)
    {
        if (rendererName == nullptr)
            return unavailable ("the context names no renderer");

        const juce::String renderer (rendererName);
        return { QRVPlatformOpenGL::isSoftwareRasteriser (renderer) ? Support::softwareRasteriser : Support::hardware,
                 renderer,
                 {} };
    }

    // The attributes the editor's context asks for: those of juce::OpenGLPixelFormat's defaults
    // (8 bits per colour and alpha, a 16-bit depth buffer, no stencil or accumulation buffer),
    // double-buffered RGBA.
    constexpr int colourBits = 8, alphaBits = 8, depthBits = 16;

#if JUCE_LINUX
    /** Keeps the X errors of the probe's requests from the host's error handler (Xlib's own
        default ends the process, and a plug-in's host may have left it in place) and counts them. */
    class ScopedXErrorTrap
    {
    public:
        // X errors arrive asynchronously. The first sync lets failures of earlier requests reach
        // the previous handler; only then is the count reset and the new handler installed, so
        // errors counts just what follows.
        explicit ScopedXErrorTrap (::Display* d) : display (d)
        {
            symbols->xSync (display, False);
            errors = 0;
            previous = symbols->xSetErrorHandler (count);
        }

        ~ScopedXErrorTrap()
        {
            // Synced before the handler is put back, so that late errors from the probe's last
            // requests, such as destroying its window, still land in count and not in the host's
            // handler.
            symbols->xSync (display, False);
            symbols->xSetErrorHandler (previous);
        }

        /** True when any request made so far has failed. */
        bool caughtAny()
        {
            // Without this round trip a failed request could still be on its way and the count
            // would read zero. Only the constructor resets the count, so one early failure keeps
            // later calls true.
            symbols->xSync (display, False);
            return errors > 0;
        }

    private:
        // Xlib calls a plain function with no user pointer, so both this and its counter are
        // static; Xlib ignores the value returned.
        static int count (::Display*, XErrorEvent*)
        {
            ++errors;
            return 0;
        }

        static inline int errors = 0; // message thread only, as the probe
        juce::X11Symbols* symbols = juce::X11Symbols::getInstance();
        ::Display* display;
        XErrorHandler previous = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScopedXErrorTrap)
    };

    /** Puts back the GLX context (with its display and drawable) current on this thread when made. */
    class ScopedCurrentGLXContext
    {
    public:
        ScopedCurrentGLXContext()
            : display (glXGetCurrentDisplay()), drawable (glXGetCurrentDrawable()), context (glXGetCurrentContext())
        {
        }

        ~ScopedCurrentGLXContext()
        {
            if (context != nullptr && display != nullptr)
                glXMakeCurrent (display, drawable, context);
        }

    private:
        ::Display* display;
        GLXDrawable drawable;
        GLXContext context;

        JUCE_DECLARE_NON_COPYABLE (ScopedCurrentGLXContext)
    };

    ProbeResult probeX11Display()
    {
        std::string missing;

        if (! QRVPlatformLazyLibraries::open (QRVPlatformLazyLibraries::Library::openGL, &missing))
            return unavailable (
                juce::String (QRVPlatformLazyLibraries::getSoname (QRVPlatformLazyLibraries::Library::openGL))
                + " cannot be opened: " + juce::String (missing));

        auto* display = juce::XWindowSystem::getInstance()->getDisplay();

        if (display == nullptr)
            return unavailable ("there is no X display");

        auto* x = juce::X11Symbols::getInstance();
        // The toolkit uses the same display connection, so the lock is held until the function
        // returns. It is declared before errorTrap and so outlives it, which keeps the trap's last
        // sync under the lock.
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        int opcode = 0, firstEvent = 0, firstError = 0;

        if (! x->xQueryExtension (display, "GLX", &opcode, &firstEvent, &firstError))
            return unavailable ("the X display has no GLX extension");

        ScopedXErrorTrap errorTrap (display);
        const int attributes[] { GLX_RENDER_TYPE, GLX_RGBA_BIT,   GLX_DOUBLEBUFFER, True,          GLX_RED_SIZE,
                                 colourBits,      GLX_GREEN_SIZE, colourBits,       GLX_BLUE_SIZE, colourBits,
                                 GLX_ALPHA_SIZE,  alphaBits,      GLX_DEPTH_SIZE,   depthBits,     None };
        int numConfigs = 0;
        auto* configs = glXChooseFBConfig (display, x->xDefaultScreen (display), attributes, &numConfigs);

        if (configs == nullptr || numConfigs <= 0)
        {
            if (configs != nullptr)
                x->xFree (configs);

            return unavailable ("GLX offers no frame-buffer configuration for the editor's pixel format");
        }

        // GLX sorts its matches best first. The entry is a handle that stays valid after the array
        // holding it is freed.
        const auto config = configs[0];
        x->xFree (configs);
        auto* visual = glXGetVisualFromFBConfig (display, config);

        if (visual == nullptr)
            return unavailable ("GLX gives no visual for the editor's pixel format");

        ProbeResult result;
        const auto root = x->xRootWindow (display, visual->screen);
        const auto colourMap = x->xCreateColormap (display, root, visual->visual, AllocNone);
        XSetWindowAttributes windowAttributes {};
        // A window whose visual differs from its parent's must bring its own colour map and border
        // pixel: the defaults come from the parent, and the server answers BadMatch when they do
        // not fit.
        windowAttributes.colormap = colourMap;
        windowAttributes.border_pixel = 0;
        const auto window = x->xCreateWindow (display,
                                              root,
                                              0,
                                              0,
                                              1,
                                              1,
                                              0,
                                              visual->depth,
                                              InputOutput,
                                              visual->visual,
                                              CWBorderPixel | CWColormap,
                                              &windowAttributes);
        x->xFree (visual);

        // The error check also covers the colour map and window requested above, whose return
        // values do not show a failure. The context can be non-null although the server reported
        // an error, hence the destroy in this branch.
        if (auto* context = glXCreateNewContext (display, config, GLX_RGBA_TYPE, nullptr, True);
            context == nullptr || errorTrap.caughtAny())
        {
            result = unavailable ("no OpenGL context can be created on the X display");

            if (context != nullptr)
                glXDestroyContext (display, context);
        }
        else
        {
            {
                const ScopedCurrentGLXContext previousContext;

                if (glXMakeCurrent (display, window, context) && ! errorTrap.caughtAny())
                    result = classify (reinterpret_cast<const char*> (glGetString (GL_RENDERER)));
                else
                    result = unavailable ("the OpenGL context cannot be made current");

                // Needed when no context was current before: previousContext then restores
                // nothing, and without this call the probe's context would stay current while it
                // and its window are destroyed. Otherwise the caller's context returns at the
                // closing brace, before the probe's is destroyed.
                glXMakeCurrent (display, None, nullptr);
            }

            glXDestroyContext (display, context);
        }

        x->xDestroyWindow (display, window);
        x->xFreeColormap (display, colourMap);
        return result;
    }
#endif

#if JUCE_WINDOWS
    /** A hidden window of its own class, made for the probe and gone with it. */
    class ProbeWindow
    {
    public:
        ProbeWindow()
        {
            WNDCLASSEXW windowClass {};
            windowClass.cbSize = sizeof (windowClass);
            // CS_OWNDC gives the window one device context for its whole life, so the pixel format
            // and the context made later belong to the same one.
            windowClass.style = CS_OWNDC;
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = instance;
            windowClass.lpszClassName = className;
            // An earlier probe in this process may have registered the class already, which serves
            // just as well.
            const auto registered =
                RegisterClassExW (&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;

            if (registered)
                handle = CreateWindowExW (0, className, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);

            if (handle != nullptr)
                dc = GetDC (handle);
        }

        ~ProbeWindow()
        {
            if (dc != nullptr)
                ReleaseDC (handle, dc);

            if (handle != nullptr)
                DestroyWindow (handle);
        }

        HDC getDC() const noexcept { return dc; }

    private:
        static constexpr const wchar_t* className = L"TarvexOpenGLProbe";
        HINSTANCE instance = GetModuleHandleW (nullptr);
        HWND handle = nullptr;
        HDC dc = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ProbeWindow)
    };

    ProbeResult probeWindowsDisplay()
    {
        // Declared first so that it is destroyed last, after the context made on its device
        // context has been deleted.
        const ProbeWindow window;

        if (window.getDC() == nullptr)
            return unavailable ("no window can be created for the probe");

        PIXELFORMATDESCRIPTOR format {};
        format.nSize = sizeof (format);
        format.nVersion = 1;
        format.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
        format.iPixelType = PFD_TYPE_RGBA;
        format.iLayerType = PFD_MAIN_PLANE;
        // Colour bits leave alpha out: 3 * 8 = 24, with the 8 alpha bits given apart in
        // cAlphaBits.
        format.cColorBits = (BYTE) (3 * colourBits);
        format.cRedBits = format.cGreenBits = format.cBlueBits = (BYTE) colourBits;
        format.cAlphaBits = (BYTE) alphaBits;
        format.cDepthBits = (BYTE) depthBits;

        // ChoosePixelFormat answers the nearest format, not necessarily an exact match, and 0 on
        // failure. The format must be set before wglCreateContext, which needs a device context
        // that has one.
        const auto chosen = ChoosePixelFormat (window.getDC(), &format);

        if (chosen == 0 || ! SetPixelFormat (window.getDC(), chosen, &format))
            return unavailable ("no pixel format for the editor's context");

        auto* context = wglCreateContext (window.getDC());

        if (context == nullptr)
            return unavailable ("no OpenGL context can be created");

        // Both are null when nothing was current; handing those back at the end leaves the thread
        // without a context, as it was.
        auto* previousDC = wglGetCurrentDC();
        auto* previousContext = wglGetCurrentContext();
        ProbeResult result;

        if (wglMakeCurrent (window.getDC(), context))
            result = classify (reinterpret_cast<const char*> (glGetString (GL_RENDERER)));
        else
            result = unavailable ("the OpenGL context cannot be made current");

        wglMakeCurrent (previousDC, previousContext);
        wglDeleteContext (context);
        return result;
    }
#endif
}

namespace QRVPlatformOpenGL
{
    ProbeResult probeDisplay()
    {
#if JUCE_LINUX
        return probeX11Display();
#elif JUCE_WINDOWS
        return probeWindowsDisplay();
#else
        return unavailable ("this platform has no OpenGL probe");
#endif
    }

    bool isSoftwareRasteriser (const juce::String& rendererName)
    {
        // Matches anywhere in the name, since drivers add details: "LLVMPIPE (256 bits)" contains
        // "llvmpipe" and answers true.
        for (const auto* name : { "llvmpipe", "softpipe", "swrast", "Software Rasterizer", "GDI Generic" })
            if (rendererName.containsIgnoreCase (name))
                return true;

        return false;
    }

    // Looks the name up at run time, so the plug-in links against no host symbol. Linux searches
    // the process's global symbols, Windows the exports of the executable itself. A missing
    // function and a null text both end in nullopt, as does "Hardware", since the comparison is
    // exact.
    std::optional<ProbeResult> findTestHostAnswer()
    {
#if JUCE_LINUX
        auto* function = reinterpret_cast<TestHostFunction> (::dlsym (RTLD_DEFAULT, testHostFunctionName));
#elif JUCE_WINDOWS
        auto* function = reinterpret_cast<TestHostFunction> (
            reinterpret_cast<void*> (GetProcAddress (GetModuleHandleW (nullptr), testHostFunctionName)));
#else
        TestHostFunction function = nullptr;
#endif

        const auto* text = function != nullptr ? function() : nullptr;
        const auto answer = text != nullptr ? juce::String (text) : juce::String();

        if (answer == "hardware")
            return ProbeResult { Support::hardware, "forced hardware", {} };
        if (answer == "software")
            return ProbeResult { Support::softwareRasteriser, "forced software rasteriser", {} };
        if (answer == "unavailable")
            return unavailable ("the test host says no context can be made");

        return std::nullopt;
    }
}
