/*
 * Keeps a bitmap's pixel array, size, format and canvas surface in step. Code that replaces the
 * image ends in NewImage, which points the canvas at the current storage and renews the handle, so
 * the size, format and pixels must be final before that call. The sized constructor gets there
 * through SetSize, and resource loading through SetPixels.
 */
#include "platform/graphics/Bitmap.h"

#include <algorithm>

#include "platform/graphics/PixelArt.h"

namespace {
HBITMAP NextHandle = 0x1000;
}

TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>()) { NewImage(); }

TBitmap::TBitmap(int32_t width, int32_t height, TPixelFormat format) : TBitmap() {
    // Set before SetSize, so that the surface built there already reports this format.
    FFormat = format;
    SetSize(width, height);
}

TBitmap::~TBitmap() = default;

int32_t TBitmap::BitsPerPixel() const {
    switch (FFormat) {
        case pf1bit: return 1;
        case pf4bit: return 4;
        case pf8bit: return 8;
        case pf24bit: return 24;
        case pf32bit: return 32;
        default: return ScreenDeviceCaps().BitsPerPixel;
    }
}

// Points the canvas at the (possibly moved) pixels and issues a new handle.
void TBitmap::NewImage() {
    // The counter starts above zero, which leaves 0 to mean an empty bitmap.
    FHandle = Empty() ? 0 : NextHandle++;
    TPixelSurface s;
    s.Bits = Empty() ? nullptr : FPixels.data();
    s.Width = FWidth;
    s.Height = FHeight;
    s.Stride = FWidth;
    s.BitsPerPixel = BitsPerPixel();
    s.PixelsPerInch = ScreenDeviceCaps().PixelsPerInch;
    if (s.Bits) FCanvas->SetSurface(s); else FCanvas->ResetSurface();
}

void TBitmap::SetSize(int32_t width, int32_t height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == FWidth && height == FHeight) return;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0x00FFFFFF);
    // ScanLine still works with the old FWidth here, so the rows must be copied before the members
    // change. Going from 4x4 to 6x2 copies two rows of 4 pixels and leaves columns 4 and 5 white.
    for (int32_t y = 0; y < std::min(height, FHeight); ++y)
        std::copy_n(ScanLine(y), std::min(width, FWidth), pixels.data() + size_t(y) * size_t(width));
    FPixels = std::move(pixels);
    FWidth = width;
    FHeight = height;
    NewImage();
}

void TBitmap::SetPixelFormat(TPixelFormat v) {
    if (v == FFormat) return;
    if (v == pf1bit) {
        uint32_t back = ColorToPixel(FCanvas->Brush().Color());
        for (uint32_t& p : FPixels) p = p == back ? 0x00FFFFFF : 0;
    }
    FFormat = v;
    NewImage();
}

void TBitmap::SetMonochrome(bool v) {
    if (v) SetPixelFormat(pf1bit);
    else if (FFormat == pf1bit) SetPixelFormat(pfDevice);
}

void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    FPixels = source.FPixels;
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FFormat = source.FFormat;
    NewImage();
}

void TBitmap::SetPixels(int32_t width, int32_t height, TPixelFormat format, std::vector<uint32_t> pixels) {
    // Negative sizes are refused before the casts could turn them into huge values, and nothing
    // has changed yet when this throws.
    if (width < 0 || height < 0 || pixels.size() != size_t(width) * size_t(height))
        throw EInvalidOperation("Bitmap pixels do not match its size");
    if (format == pf1bit)
        for (uint32_t& p : pixels) p = (p & 0x00FFFFFF) == 0x00FFFFFF ? 0x00FFFFFF : 0;
    FPixels = std::move(pixels);
    FWidth = width;
    FHeight = height;
    FFormat = format;
    NewImage();
}

void TBitmap::LoadFromResourceName(const std::string& name) {
    TPixelArt art = LoadPixelArt(name, "bitmap");
    TPixelFormat format = art.BitsPerPixel == 1   ? pf1bit
                          : art.BitsPerPixel == 4 ? pf4bit
                          : art.BitsPerPixel == 8 ? pf8bit
                          : art.BitsPerPixel == 24 ? pf24bit
                                                   : pf32bit;
    SetPixels(art.Width, art.Height, format, std::move(art.Pixels));
}
