/*
 * Copies a window's pixels from the window system into a JUCE image, with one implementation for
 * GDI, one for X11 and an empty one elsewhere. Both real ones fetch the whole area in a single
 * call, then convert it pixel by pixel. The image is created only once that call has succeeded, so
 * a failure at an earlier step returns a null image. On X11 the quiet error handler has to be
 * installed before a capture for a refused request to end that way.
 */
#include "ScreenCapture.h"

#if JUCE_WINDOWS
#include <windows.h>
#elif JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace ScreenCapture
{
#if JUCE_WINDOWS
    void installQuietErrorHandler() {}

    juce::Image capture (juce::Component& window, int width, int height)
    {
        auto* hwnd = static_cast<HWND> (window.getWindowHandle());

        // The handle is null while the component has no native window.
        if (hwnd == nullptr || width <= 0 || height <= 0)
            return {};

        // A device context of the window itself that does not clip its children away: the
        // plug-in's editor is a child window, drawn into the same window surface.
        auto* source = ::GetDCEx (hwnd, nullptr, DCX_CACHE);

        if (source == nullptr)
            return {};

        auto* memory = ::CreateCompatibleDC (source);

        // At 32 bits per pixel the rows need no padding, which the offset calculation below relies
        // on.
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;

        void* bits = nullptr;
        // A DIB section's pixels can be read directly through bits. They belong to the bitmap, so
        // they must be copied out before it is deleted.
        auto* bitmap = ::CreateDIBSection (memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        juce::Image image;

        if (bitmap != nullptr)
        {
            // The earlier object is kept to be selected again afterwards, since a bitmap must not
            // be deleted while it is selected into a context.
            auto* previous = ::SelectObject (memory, bitmap);

            if (::BitBlt (memory, 0, 0, width, height, source, 0, 0, SRCCOPY))
            {
                image = juce::Image (juce::Image::RGB, width, height, false);
                const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
                const auto* pixels = static_cast<const juce::uint8*> (bits);

                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                    {
                        // Four bytes per pixel, row after row: in a picture 400 wide, pixel (3, 2)
                        // starts at byte (2 * 400 + 3) * 4 = 3212.
                        const auto* p = pixels + ((size_t) y * (size_t) width + (size_t) x) * 4; // B, G, R, x
                        data.setPixelColour (x, y, juce::Colour (p[2], p[1], p[0]));
                    }
            }

            ::SelectObject (memory, previous);
            ::DeleteObject (bitmap);
        }

        ::DeleteDC (memory);
        ::ReleaseDC (hwnd, source);
        return image;
    }

#elif JUCE_LINUX || JUCE_BSD
    namespace
    {
        int ignoreError (Display*, XErrorEvent*) { return 0; }

        /** The 8-bit value of one colour channel of a pixel under the visual's mask. */
        juce::uint8 channel (unsigned long pixel, unsigned long mask)
        {
            // Without a set bit in the mask, the loop below would never end.
            if (mask == 0)
                return 0;

            int shift = 0;
            while (((mask >> shift) & 1) == 0)
                ++shift;

            // Stretches the field to 0..255 whatever its width: mask 0xf800 gives shift 11 and
            // maximum 31, so a field of 31 becomes 255 and one of 16 becomes 131.
            const auto maximum = mask >> shift;
            return (juce::uint8) (((pixel & mask) >> shift) * 255 / maximum);
        }
    }

    // The handler holds for the whole process, on every X connection it has.
    void installQuietErrorHandler() { ::XSetErrorHandler (ignoreError); }

    juce::Image capture (juce::Component& window, int width, int height)
    {
        // Keeps the window's top left corner on the screen and takes the size from the caller.
        const auto area = window.getScreenBounds().withSize (width, height);

        if (area.isEmpty())
            return {};

        auto* display = ::XOpenDisplay (nullptr);

        if (display == nullptr)
            return {};

        juce::Image image;
        const auto root = DefaultRootWindow (display);

        // The server refuses an area that reaches beyond the screen; with the quiet handler
        // installed the call then returns null and the image stays null.
        if (auto* shot = ::XGetImage (display,
                                      root,
                                      area.getX(),
                                      area.getY(),
                                      (unsigned) area.getWidth(),
                                      (unsigned) area.getHeight(),
                                      AllPlanes,
                                      ZPixmap))
        {
            image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    // XGetPixel deals with the depth and byte order of the server's image, leaving
                    // only the colour masks to apply.
                    const auto pixel = XGetPixel (shot, x, y);
                    data.setPixelColour (x,
                                         y,
                                         juce::Colour (channel (pixel, shot->red_mask),
                                                       channel (pixel, shot->green_mask),
                                                       channel (pixel, shot->blue_mask)));
                }

            XDestroyImage (shot);
        }

        ::XCloseDisplay (display);
        return image;
    }

#else
    void installQuietErrorHandler() {}
    // Callers get the same null image here as after a failed capture.
    juce::Image capture (juce::Component&, int, int) { return {}; }
#endif
}
