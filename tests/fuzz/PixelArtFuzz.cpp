// The pixel-art reader over any text, as a bitmap and as a cursor: a picture whose parts fit
// together, or EResourceError.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelArt.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Check(const std::string& text, const char* kind)
{
    TPixelArt art;
    try {
        art = ParsePixelArt(text, "FUZZ", kind);
    } catch (const EResourceError&) {
        return;
    }
    const bool cursor = std::string(kind) == "cursor";
    FUZZ_CHECK(art.Width > 0 && art.Height > 0);
    FUZZ_CHECK(art.Pixels.size() == size_t(art.Width) * size_t(art.Height));
    for (uint32_t p : art.Pixels) FUZZ_CHECK(p <= 0x00FFFFFF);
    if (cursor) {
        FUZZ_CHECK(art.Mask.size() == art.Pixels.size());
        for (uint8_t m : art.Mask) FUZZ_CHECK(m <= 2);
        FUZZ_CHECK(art.HotSpot.X >= 0 && art.HotSpot.X < art.Width && art.HotSpot.Y >= 0 && art.HotSpot.Y < art.Height);
        return;
    }
    // A bitmap becomes a picture of its declared depth, as resources are loaded.
    const TPixelFormat format = art.BitsPerPixel == 1   ? pf1bit
                                : art.BitsPerPixel == 4 ? pf4bit
                                : art.BitsPerPixel == 8 ? pf8bit
                                : art.BitsPerPixel == 24 ? pf24bit
                                                         : pf32bit;
    TBitmap b;
    b.SetPixels(art.Width, art.Height, format, art.Pixels);
    FUZZ_CHECK(b.Width() == art.Width && b.Height() == art.Height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = AsText(data, size);
    Check(text, "bitmap");
    Check(text, "cursor");
    return 0;
}
