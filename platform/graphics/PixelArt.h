#pragma once
// Bitmap and cursor resources in the readable pixel-art format of resources/README.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/graphics/Types.h"

// No resource of that kind and name.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// A malformed resource; the message names the resource, the line and the problem.
class EResourceError : public Exception {
public:
    using Exception::Exception;
};

struct TPixelArt {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 32;
    TPoint HotSpot;                // cursors only
    std::vector<uint32_t> Pixels;  // 0x00RRGGBB, row by row
    // Cursors only, per pixel: 0 transparent, 1 opaque, 2 inverts what is under it.
    std::vector<uint8_t> Mask;
};

// kind is "bitmap" or "cursor"; a cursor must give its hot spot and may use "none" and
// "invert" as colours.
TPixelArt ParsePixelArt(std::string_view text, const std::string& resourceName, const std::string& kind);
TPixelArt LoadPixelArt(const std::string& name, const std::string& kind);
