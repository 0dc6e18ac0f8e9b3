// PNG writing (screenshots) and reading (to compare them) through libpng.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/graphics/Bitmap.h"

namespace {

// Lets a unique_ptr close the file on each way out, including the throws.
struct TFileCloser {
    void operator()(FILE* f) const { if (f) std::fclose(f); }
};

}  // namespace

// stride counts pixels, not bytes, from one row's start to the next, so a part of a wider picture
// can be written. The top byte of each pixel is ignored.
void SavePixelsToPNG(const std::string& fileName, const uint32_t* pixels, int32_t width, int32_t height,
                     int32_t stride) {
    if (width <= 0 || height <= 0) throw EWriteError("Cannot write an empty image to " + fileName);
    std::unique_ptr<FILE, TFileCloser> f(std::fopen(fileName.c_str(), "wb"));
    if (!f) throw EWriteError("Cannot create file \"" + fileName + "\"");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null if either create call failed, so one test covers both.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw EWriteError("Cannot write PNG file \"" + fileName + "\"");
    }
    // Built before setjmp, so an error jump skips no destructor; the throw below then frees it.
    std::vector<png_byte> row(size_t(width) * 3);
    // libpng reports errors by jumping back here with a nonzero result. Each libpng call below
    // relies on this to turn a failure into an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw EWriteError("Cannot write PNG file \"" + fileName + "\"");
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        // Multiplied as size_t, so a large picture can't overflow int32_t.
        const uint32_t* src = pixels + size_t(y) * size_t(stride);
        for (int32_t x = 0; x < width; ++x) {
            // 0x00FF8040 becomes the bytes FF, 80, 40; the cast keeps the low eight bits.
            row[size_t(x) * 3] = png_byte(src[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(src[x]);
        }
        png_write_row(png, row.data());
    }
    // Writes the closing chunk, so it has to come before the struct is destroyed.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

namespace {

// A read position over memory the caller owns; Pos never passes Size.
struct TPngSource {
    const uint8_t* Data;
    size_t Size;
    size_t Pos;
};

// libpng expects exactly count bytes, and png_error doesn't return but jumps to the setjmp in
// LoadPixelsFromPNGData. With Size 100 and Pos 96, a request for 8 exceeds the 4 left and fails.
// Subtracting can't wrap, while Pos + count could.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    TPngSource* src = static_cast<TPngSource*>(png_get_io_ptr(png));
    if (count > src->Size - src->Pos) png_error(png, "truncated");
    std::memcpy(out, src->Data + src->Pos, count);
    src->Pos += count;
}

// bytes must already hold rowBytes * h bytes. A file without interlacing takes one pass.
void ReadRows(png_structp png, std::vector<png_byte>& bytes, size_t rowBytes, png_uint_32 h, int passes) {
    // Interlaced files deliver each row once per pass; libpng merges a pass into what the row
    // already holds, so every row keeps its own buffer until the last pass.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, bytes.data() + size_t(y) * rowBytes, nullptr);
}

}  // namespace

std::vector<uint32_t> LoadPixelsFromPNGData(const uint8_t* data, size_t size, const std::string& name,
                                            int32_t& width, int32_t& height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw EReadError("Cannot read PNG file \"" + name + "\"");
    }
    TPngSource src{data, size, 0};
    std::vector<png_byte> bytes;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw EReadError("\"" + name + "\" is not a readable PNG file");
    }
    png_set_read_fn(png, &src, ReadFromMemory);
    png_read_info(png, info);
    // The product below is taken in 64 bits: 70000 x 70000 would wrap to 605032704 in 32 bits and
    // might pass the limit.
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Refused before anything is allocated: the header alone can claim gigabytes.
    if (uint64_t(w) * h > uint64_t(PngMaxPixels)) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw EReadError("\"" + name + "\" is " + std::to_string(w) + " x " + std::to_string(h) +
                         " pixels, more than the largest picture (" + std::to_string(PngMaxPixels) + " pixels)");
    }
    // Whatever the file holds, read it as 8-bit RGB.
    png_set_expand(png);
    png_set_strip_16(png);
    // Needed even for files without an alpha channel, since the expansion above can turn a
    // transparency chunk into one.
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    int passes = png_set_interlace_handling(png);
    // Applies the conversions to info, so they must all be set before it; the row size read next
    // then describes RGB output, not the file's own format.
    png_read_update_info(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    bytes.resize(rowBytes * h);
    ReadRows(png, bytes, rowBytes, h, passes);
    // Released before out is allocated, so a failed allocation can't leak the libpng structs.
    png_destroy_read_struct(&png, &info, nullptr);
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (png_uint_32 y = 0; y < h; ++y) {
        const png_byte* row = bytes.data() + size_t(y) * rowBytes;
        for (png_uint_32 x = 0; x < w; ++x)
            out[size_t(y) * w + x] = (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    // Set only on success; a throw leaves the caller's values untouched.
    width = int32_t(w);
    height = int32_t(h);
    return out;
}

// An empty file opens normally and then fails in ReadFromMemory, so it is reported as not a
// readable PNG.
std::vector<uint32_t> LoadPixelsFromPNG(const std::string& fileName, int32_t& width, int32_t& height) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EReadError("Cannot open file \"" + fileName + "\"");
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadPixelsFromPNGData(data.data(), data.size(), fileName, width, height);
}

// The width doubles as the stride, since the rows follow each other without gaps. An empty bitmap
// throws EWriteError before a file is created.
void TBitmap::SaveToPNG(const std::string& fileName) const {
    SavePixelsToPNG(fileName, FPixels.data(), FWidth, FHeight, FWidth);
}
