// Reading PNG files other programs write: every colour type, interlaced or not, and headers
// that claim more than a picture may hold.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>
#include <unistd.h>

#include "platform/graphics/Bitmap.h"

namespace {

// Writes small PNG files with libpng and reads them back through the picture loader. For each
// colour type and depth in a table the same samples go out once plain and once interlaced, and
// both files must decode to equal pixels; one shape is also compared with values computed from the
// sample formula. A second test puts a file together byte by byte, with a checksum computed here,
// and expects the loader to throw on its size, both from memory and from disk.
struct TPngShape {
    int ColorType;
    int BitDepth;
};

// The CRC-32 that PNG chunks carry, one bit at a time: the register starts as all ones and is
// inverted at the end. 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so
// the polynomial is mixed in only for a set bit.
uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The process id keeps test processes running at the same time from overwriting each other's
// files.
std::string TempFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tdg_png_" + name + "_" + std::to_string(getpid()) + ".png")).string();
}

// Writes a w x h picture whose samples vary with x, y and the channel, so that a row or a
// pixel read into the wrong place shows.
void WritePng(const std::string& file, int w, int h, TPngShape shape, int interlace) {
    FILE* f = std::fopen(file.c_str(), "wb");
    // ASSERT_NE returns from the function it stands in, so this function has to return void.
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, shape.BitDepth, shape.ColorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette must precede the image data. It has 2, 16 or 256 entries at depths 1, 4 and 8,
    // one for each possible sample; as 37 is odd, no two share a red value even after wrapping to
    // a byte, so a wrong index shows.
    if (shape.ColorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(size_t(1) << shape.BitDepth);
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5 + 3)};
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    png_write_info(png, info);
    int channels = png_get_channels(png, info);
    int maxSample = (1 << shape.BitDepth) - 1;
    // Gives 7 for Adam7 and 1 for a plain file. Each pass must be handed every full row again;
    // libpng picks out the pixels that belong to the pass.
    int passes = png_set_interlace_handling(png);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y) {
            // Samples below 16 bits are ORed in, so bits left from the row before would corrupt
            // this one.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < channels; ++c) {
                    int v = (x * 7 + y * 13 + c * 29) % (maxSample + 1);
                    int bit = (x * channels + c) * shape.BitDepth;
                    if (shape.BitDepth == 16) {
                        // PNG stores 16-bit samples high byte first. The largest sample in an 11 x
                        // 9 RGBA picture is 70 + 104 + 87 = 261, stored as 1, 5.
                        row[size_t(bit / 8)] = png_byte(v >> 8);
                        row[size_t(bit / 8) + 1] = png_byte(v);
                    } else {
                        // The leftmost sample takes the highest bits. At depth 4 with one channel,
                        // x = 2 starts at bit 8 and shifts by 4, x = 3 starts at bit 12 and shifts
                        // by 0; both land in byte 1.
                        row[size_t(bit / 8)] |= png_byte(v << (8 - shape.BitDepth - bit % 8));
                    }
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

TEST(Png, InterlacedFilesReadAsTheSamePixelsAsPlainOnesInEveryColourType) {
    const TPngShape shapes[] = {
        {PNG_COLOR_TYPE_GRAY, 1},       {PNG_COLOR_TYPE_GRAY, 2},    {PNG_COLOR_TYPE_GRAY, 4},
        {PNG_COLOR_TYPE_GRAY, 8},       {PNG_COLOR_TYPE_GRAY, 16},   {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB, 8},     {PNG_COLOR_TYPE_RGB, 16},
        {PNG_COLOR_TYPE_RGBA, 8},       {PNG_COLOR_TYPE_RGBA, 16},   {PNG_COLOR_TYPE_PALETTE, 1},
        {PNG_COLOR_TYPE_PALETTE, 4},    {PNG_COLOR_TYPE_PALETTE, 8},
    };
    // Neither side is a multiple of 8, so Adam7's blocks are cut off at the right and bottom, and
    // rows of 1, 2 or 4 bits a pixel end inside a byte.
    const int w = 11, h = 9;
    std::string plainFile = TempFile("plain"), interlacedFile = TempFile("adam7");
    for (const TPngShape& shape : shapes) {
        SCOPED_TRACE("colour type " + std::to_string(shape.ColorType) + ", " + std::to_string(shape.BitDepth) +
                     " bits");
        WritePng(plainFile, w, h, shape, PNG_INTERLACE_NONE);
        WritePng(interlacedFile, w, h, shape, PNG_INTERLACE_ADAM7);
        int32_t pw = 0, ph = 0, iw = 0, ih = 0;
        std::vector<uint32_t> plain = LoadPixelsFromPNG(plainFile, pw, ph);
        std::vector<uint32_t> interlaced = LoadPixelsFromPNG(interlacedFile, iw, ih);
        EXPECT_EQ(iw, w);
        EXPECT_EQ(ih, h);
        EXPECT_EQ(interlaced, plain);
        // Equal results alone would also come from misreading both files alike. At x = 1, y = 0
        // the samples are 7, 36 and 65, so the pixel must be 0x00072441.
        if (shape.ColorType == PNG_COLOR_TYPE_RGB && shape.BitDepth == 8) {
            // The oracle itself: the plain file reads back as written.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t r = uint32_t(x * 7 + y * 13) % 256, g = uint32_t(x * 7 + y * 13 + 29) % 256,
                             b = uint32_t(x * 7 + y * 13 + 58) % 256;
                    EXPECT_EQ(plain[size_t(y * w + x)], (r << 16) | (g << 8) | b) << x << "," << y;
                }
        }
    }
    std::remove(plainFile.c_str());
    std::remove(interlacedFile.c_str());
}

// A valid signature and header claiming 32768 x 32768, then a truncated data chunk: refused
// by the size alone, naming the limit, before the 4 GiB the header asks for is allocated.
TEST(Png, AHeaderClaimingMoreThanTheLargestPictureIsRefusedBeforeAllocation) {
    const uint8_t header[] = {
        0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',                           // signature
        0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0x80, 0, 0, 0, 0x80, 0, 8, 2, 0, 0, 0,  // 32768 x 32768 RGB
    };
    std::vector<uint8_t> file(std::begin(header), std::end(header));
    // A chunk's checksum covers its type and data but not its length: skip 8 signature and 4
    // length bytes, then take 4 + 13. It is stored high byte first.
    uint32_t crc = Crc32(file.data() + 12, 17);
    for (int i = 3; i >= 0; --i) file.push_back(uint8_t(crc >> (i * 8)));
    const uint8_t idat[] = {0, 0, 0, 16, 'I', 'D', 'A', 'T', 0x78, 0x9C};
    file.insert(file.end(), std::begin(idat), std::end(idat));
    int32_t w = 0, h = 0;
    try {
        LoadPixelsFromPNGData(file.data(), file.size(), "huge.png", w, h);
        ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
        // 32768 x 32768 is 2^30 pixels, 64 times the limit of 2^24.
        EXPECT_NE(e.Message().find("32768 x 32768"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("largest picture (16777216 pixels)"), std::string::npos) << e.Message();
    }
    // The same through a file.
    std::string name = TempFile("huge");
    FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    try {
        LoadPixelsFromPNG(name, w, h);
        ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find("largest picture"), std::string::npos) << e.Message();
    }
    std::remove(name.c_str());
}

}  // namespace
