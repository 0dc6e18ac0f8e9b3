#pragma once
// Fetching a native window's pixels back from the display server, apart from the backend
// because the display server's headers define macros (None, Bool, Status) that clash with ours.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace detail {
// 0x00RRGGBB, row after row. False (with the reason) when the window is not on an X11 display
// or the server refuses.
bool ReadServerPixels(SDL_Window* window, std::vector<uint32_t>& pixels, int32_t& width,
                      int32_t& height, std::string* whyNot);
}
