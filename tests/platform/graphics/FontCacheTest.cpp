// The face and name caches stay bounded whatever names and heights the fonts ask for, and a
// font whose face was let go looks it up again unchanged.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontEngine.h"

TEST(FontCache, ManyNamesAndHeightsKeepTheCachesBoundedAndFontsRight)
{
    TBitmap b(10, 10);
    TFont& font = b.Canvas().Font();
    font.SetName("Arial");
    font.SetHeight(-13);
    const int32_t width = b.Canvas().TextWidth("Hello World");
    // Names that differ only in their text resolve to one file and share its face (fallback
    // faces other tests of this program opened may be there already).
    const size_t faces = detail::CachedFaceCount();
    TFont named;
    for (int i = 0; i < 600; ++i) {
        named.SetName("Family " + std::to_string(i));
        named.Face();
    }
    EXPECT_LE(detail::CachedFaceCount(), faces + 1);
    EXPECT_LE(detail::CachedFontNameCount(), 256u);
    // Heights each need a face of their own: the least recently used ones go.
    TFont sized;
    for (int32_t h = 1; h <= 300; ++h) {
        sized.SetHeight(-h);
        EXPECT_EQ(sized.Face().EmPixels, h);
    }
    EXPECT_LE(detail::CachedFaceCount(), 64u);
    EXPECT_EQ(b.Canvas().TextWidth("Hello World"), width);
    EXPECT_EQ(font.Face().EmPixels, 13);
}
