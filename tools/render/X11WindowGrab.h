#pragma once

#include <cstdint>
#include <vector>

// Reads what the X server shows in a window, as 0xRRGGBB pixels row by row.
// Kept apart from the framework's headers, whose names Xlib's macros clash with.
bool grabX11Window (unsigned long window, int width, int height, std::vector<uint32_t>& pixels);
