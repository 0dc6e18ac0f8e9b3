#pragma once
// Bitmaps. Pixels are always held as 32-bit 0x00RRGGBB; the pixel format is what the bitmap
// (and its canvas) reports as bits per pixel. A 1-bit bitmap holds only black and white.
// The handle identifies the current image: it changes whenever the image is replaced (new
// size, new format, Assign, loading), never when the bitmap is drawn on, and values are never
// reused, so caches keyed by it cannot meet a stale entry.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Object.h"
#include "platform/graphics/Canvas.h"

using HBITMAP = uintptr_t;

enum TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

class TBitmap : public TObject {
public:
    TBitmap();
    TBitmap(int32_t width, int32_t height, TPixelFormat format = pfDevice);
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    std::string ClassName() const override { return "TBitmap"; }

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    // A new size keeps the pixels that still fit; new pixels are white.
    void SetWidth(int32_t v) { SetSize(v, FHeight); }
    void SetHeight(int32_t v) { SetSize(FWidth, v); }
    void SetSize(int32_t width, int32_t height);

    TPixelFormat PixelFormat() const { return FFormat; }
    // Converting to pf1bit maps pixels of the canvas's brush colour to white, all others to
    // black. Other conversions keep the pixels.
    void SetPixelFormat(TPixelFormat v);
    bool Monochrome() const { return FFormat == pf1bit; }
    void SetMonochrome(bool v);
    int32_t BitsPerPixel() const;

    TCanvas& Canvas() { return *FCanvas; }
    HBITMAP Handle() const { return FHandle; }

    // Copies image, size and format; the canvas settings stay.
    void Assign(const TBitmap& source);
    // Loads a bitmap resource (found case-insensitively); EResNotFound when there is none,
    // EResourceError naming the resource, line and problem when it is malformed.
    void LoadFromResourceName(const std::string& name);
    // Replaces the image; pixels are 0x00RRGGBB, row by row.
    void SetPixels(int32_t width, int32_t height, TPixelFormat format, std::vector<uint32_t> pixels);

    const uint32_t* ScanLine(int32_t y) const { return FPixels.data() + size_t(y) * size_t(FWidth); }
    uint32_t* ScanLine(int32_t y) { return FPixels.data() + size_t(y) * size_t(FWidth); }
    const std::vector<uint32_t>& PixelData() const { return FPixels; }

    // PNG of the current pixels; EWriteError when the file cannot be written.
    void SaveToPNG(const std::string& fileName) const;

private:
    void NewImage();

    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TPixelFormat FFormat = pfDevice;
    std::vector<uint32_t> FPixels;
    std::unique_ptr<TCanvas> FCanvas;
    HBITMAP FHandle = 0;
};

// PNG files of raw pixel surfaces (screenshots) and reading them back.
void SavePixelsToPNG(const std::string& fileName, const uint32_t* pixels, int32_t width, int32_t height,
                     int32_t stride);
// Pixels as 0x00RRGGBB; EReadError naming the file when it is not a readable PNG.
std::vector<uint32_t> LoadPixelsFromPNG(const std::string& fileName, int32_t& width, int32_t& height);
// The same from bytes in memory; name is what the error messages call them.
std::vector<uint32_t> LoadPixelsFromPNGData(const uint8_t* data, size_t size, const std::string& name,
                                            int32_t& width, int32_t& height);
// The largest picture a PNG file may hold (64 MiB of pixels), checked before anything is allocated.
constexpr int64_t PngMaxPixels = int64_t(1) << 24;
