// The PNG reader over any bytes: a picture within the largest size with its pixels, or
// EReadError.
#include "platform/graphics/Bitmap.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int32_t w = 0, h = 0;
    try {
        std::vector<uint32_t> pixels = LoadPixelsFromPNGData(data, size, "fuzz.png", w, h);
        FUZZ_CHECK(w > 0 && h > 0 && int64_t(w) * h <= PngMaxPixels);
        FUZZ_CHECK(pixels.size() == size_t(w) * size_t(h));
        for (uint32_t p : pixels) FUZZ_CHECK(p <= 0x00FFFFFF);
    } catch (const EReadError&) {
    }
    return 0;
}
