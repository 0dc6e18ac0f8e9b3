/*
 * Converts single bytes, byte pairs and whole texts between code pages and Unicode and compares
 * the results with known characters. The tests go from the byte tables through the reverse lookup
 * to complete UTF-8 strings, which rest on both. Failure has a fixed form in each direction:
 * U+FFFD for bytes without a character, and -1 or a replacement byte for characters that the page
 * lacks.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/CodePage.h"

TEST(CodePage, BytesReadAsTheirPagesCharacters)
{
    const struct {
        int32_t Page;
        uint8_t Byte;
        char32_t Char;
    } cases[] = {
        {1252, 0x41, U'A'},     {1252, 0x80, U'€'},     {1252, 0x9F, U'Ÿ'},     {1252, 0xE9, U'é'},
        {1252, 0x81, 0xFFFD},   {1252, 0x9D, 0xFFFD},   {1251, 0xC0, U'А'},     {1251, 0xFF, U'я'},
        {1251, 0xA8, U'Ё'},     {1253, 0xC1, U'Α'},     {1253, 0xF9, U'ω'},     {1250, 0x8A, U'Š'},
        {1250, 0xB9, U'ą'},     {1254, 0xD0, U'Ğ'},     {1254, 0xFD, U'ı'},     {1257, 0xE0, U'ą'},
        {1257, 0xDB, U'Ū'},     {1255, 0xE0, U'א'},     {1256, 0xC7, U'ا'},     {437, 0x82, U'é'},
        {437, 0xDB, U'█'},      {850, 0x9B, U'ø'},      {874, 0xA1, U'ก'},      {10000, 0x8E, U'é'},
        // A page without a table reads as Windows-1252.
        {1361, 0x80, U'€'},     {0, 0xE9, U'é'},        {-5, 0x41, U'A'},
        // Double-byte pages: single bytes as the page has them, a lead byte alone is half a
        // character.
        {932, 0x41, U'A'},      {932, 0xB1, U'ｱ'},      {932, 0x82, 0xFFFD},    {936, 0xC4, 0xFFFD},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodePageToUnicode(c.Page, c.Byte), c.Char) << c.Page << " byte " << int(c.Byte);
        if (c.Page == 1252) {
            // Windows-1252 has functions of its own, which must agree with the general ones.
            EXPECT_EQ(Cp1252ToUnicode(c.Byte), c.Char) << int(c.Byte);
        }
    }
    EXPECT_TRUE(CodePageKnown(1257));
    EXPECT_TRUE(CodePageKnown(932));
    EXPECT_FALSE(CodePageKnown(1361));
    EXPECT_EQ(CodePageOrDefault(1361), 1252);
    EXPECT_EQ(CodePageOrDefault(950), 950);
    // The pairs 82 A0 and 93 FA become one character each and the plain "a" stays single. The last
    // 82 is a lead byte with nothing after it and gives U+FFFD.
    EXPECT_EQ(Utf8FromCodePage(932, "\x82\xA0" "a\x93\xFA\x82"), "あa日\uFFFD");
    EXPECT_EQ(CodePagePairToUnicode(949, 0xC7, 0xD1), U'한');
    // 0x20 cannot be the second byte of a pair.
    EXPECT_EQ(CodePagePairToUnicode(932, 0x82, 0x20), char32_t(0xFFFD));
    EXPECT_EQ(CodePageOrDefault(1251), 1251);
}

// Every defined byte of every page finds its way back, so no table holds a character twice.
TEST(CodePage, EveryDefinedByteRoundTrips)
{
    for (int32_t page : {437, 850, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000}) {
        for (int b = 0; b < 256; ++b) {
            const char32_t c = CodePageToUnicode(page, uint8_t(b));
            // Undefined bytes share U+FFFD, so they have no way back and are left out.
            if (c == 0xFFFD) continue;
            EXPECT_EQ(CodePageFromUnicode(page, c), b) << page << " byte " << b;
        }
    }
    for (int b = 0; b < 256; ++b) {
        const char32_t c = Cp1252ToUnicode(uint8_t(b));
        EXPECT_EQ(Cp1252FromUnicode(c), c == 0xFFFD ? -1 : b) << b;
    }
    EXPECT_EQ(Cp1252FromUnicode(U'Ω'), -1);
    EXPECT_EQ(Cp1252FromUnicode(0x81), -1);  // the undefined bytes are no characters of the page
    EXPECT_EQ(CodePageFromUnicode(1251, U'é'), -1);
    EXPECT_EQ(CodePageFromUnicode(1253, U'😀'), -1);
}

TEST(CodePage, TextConvertsBothWays)
{
    EXPECT_EQ(Utf8FromCodePage(1251, "\xCA\xEE\xF2"), "Кот");
    EXPECT_EQ(Utf8FromCodePage(1253, "\xD9\xEC\xDD\xE3\xE1"), "Ωμέγα");
    // The literal is split before "e" because a hex escape takes in all hex digits that follow it.
    EXPECT_EQ(Utf8FromCodePage(1252, "Gr\xF6\xDF" "e \x80"), "Größe €");
    EXPECT_EQ(Utf8FromCodePage(1252, "a\x81z"), "a\uFFFDz");
    EXPECT_EQ(CodePageFromUtf8(1251, "Кот"), "\xCA\xEE\xF2");
    EXPECT_EQ(CodePageFromUtf8(1253, "Ωμέγα"), "\xD9\xEC\xDD\xE3\xE1");
    EXPECT_EQ(CodePageFromUtf8(1252, "Größe"), "Gr\xF6\xDF" "e");
    // What the page lacks and each malformed byte become the replacement; a real U+FFFD too.
    EXPECT_EQ(CodePageFromUtf8(1252, "日本語 😀"), "??? ?");
    // A cut-off sequence and a stray continuation byte give one mark each. The encoded surrogate
    // ED A0 80 gives three, one per byte.
    EXPECT_EQ(CodePageFromUtf8(1252, "\xC3|\x80" "abc|\xED\xA0\x80", '#'), "#|#abc|###");
    EXPECT_EQ(CodePageFromUtf8(1252, "\uFFFD"), "?");
}

TEST(CodePage, FontCharsetsSelectTheirPage)
{
    // 1, 2 and 999 name no page and yield the default passed in, 1251; 0 still yields 1252.
    const struct {
        int32_t Charset, Page;
    } cases[] = {{0, 1252}, {161, 1253}, {162, 1254}, {186, 1257}, {204, 1251}, {238, 1250},
                 {177, 1255}, {178, 1256}, {1, 1251}, {2, 1251}, {128, 932}, {129, 949}, {134, 936}, {136, 950}, {999, 1251}};
    for (const auto& c : cases) EXPECT_EQ(CodePageOfCharset(c.Charset, 1251), c.Page) << c.Charset;
}
