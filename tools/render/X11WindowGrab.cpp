/*
 * Copies an X11 window's picture into a vector of 0xRRGGBB pixels, row by row from the top. It
 * opens a display connection just for the grab, and shiftOf turns the image's colour masks into
 * bit positions. Without a display or an image it returns false and leaves pixels untouched.
 */
#include "tools/render/X11WindowGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    int shiftOf (unsigned long mask)
    {
        int shift = 0;
        // The mask 0xff0000 gives 16. A zero mask has no set bit to stop at, so it is tested first
        // and gives 0.
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        return shift;
    }
}

bool grabX11Window (unsigned long window, int width, int height, std::vector<uint32_t>& pixels)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    XSync (display, False);
    auto* image = XGetImage (display, (Window) window, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);

    if (image != nullptr)
    {
        const int red = shiftOf (image->red_mask), green = shiftOf (image->green_mask), blue = shiftOf (image->blue_mask);
        pixels.assign ((size_t) width * (size_t) height, 0);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                const auto r = (uint32_t) ((pixel & image->red_mask) >> red) & 0xff;
                const auto g = (uint32_t) ((pixel & image->green_mask) >> green) & 0xff;
                const auto b = (uint32_t) ((pixel & image->blue_mask) >> blue) & 0xff;
                // In a window 10 pixels wide, row 2, column 3 is element 23.
                pixels[(size_t) y * (size_t) width + (size_t) x] = (r << 16) | (g << 8) | b;
            }
        }

        XDestroyImage (image);
    }

    XCloseDisplay (display);
    return image != nullptr;
}
