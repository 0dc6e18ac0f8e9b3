// PNG writing (screenshots) and reading (to compare them) through libpng.
#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/graphics/Bitmap.h"

namespace {

struct TFileCloser {
    void operator()(FILE* f) const { if (f) std::fclose(f); }
};

}  // namespace

void SavePixelsToPNG(const std::string& fileName, const uint32_t* pixels, int32_t width, int32_t height,
                     int32_t stride) {
    if (width <= 0 || height <= 0) throw EWriteError("Cannot write an empty image to " + fileName);
    std::unique_ptr<FILE, TFileCloser> f(std::fopen(fileName.c_str(), "wb"));
    if (!f) throw EWriteError("Cannot create file \"" + fileName + "\"");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw EWriteError("Cannot write PNG file \"" + fileName + "\"");
    }
    std::vector<png_byte> row(size_t(width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw EWriteError("Cannot write PNG file \"" + fileName + "\"");
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* src = pixels + size_t(y) * size_t(stride);
        for (int32_t x = 0; x < width; ++x) {
            row[size_t(x) * 3] = png_byte(src[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

std::vector<uint32_t> LoadPixelsFromPNG(const std::string& fileName, int32_t& width, int32_t& height) {
    std::unique_ptr<FILE, TFileCloser> f(std::fopen(fileName.c_str(), "rb"));
    if (!f) throw EReadError("Cannot open file \"" + fileName + "\"");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw EReadError("Cannot read PNG file \"" + fileName + "\"");
    }
    std::vector<uint32_t> out;
    std::vector<png_byte> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw EReadError("\"" + fileName + "\" is not a readable PNG file");
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    // Whatever the file holds, read it as 8-bit RGB.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w > 1u << 15 || h > 1u << 15) longjmp(png_jmpbuf(png), 1);
    row.resize(png_get_rowbytes(png, info));
    out.resize(size_t(w) * size_t(h));
    for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (png_uint_32 x = 0; x < w; ++x)
            out[size_t(y) * w + x] = (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    png_destroy_read_struct(&png, &info, nullptr);
    width = int32_t(w);
    height = int32_t(h);
    return out;
}

void TBitmap::SaveToPNG(const std::string& fileName) const {
    SavePixelsToPNG(fileName, FPixels.data(), FWidth, FHeight, FWidth);
}
