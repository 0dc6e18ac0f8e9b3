/*
 * Checks the tagged binary format from both ends: the exact bytes a TWriter produces and the
 * values a TReader gets back from them. Most tests write through a scoped writer into a memory
 * stream, rewind it and read the values in the order they were written. The scope matters because
 * the writer buffers, and its bytes are certain to be in the stream only once it is destroyed. The
 * reader buffers too, so where it leaves the stream is tested separately. Malformed, truncated and
 * too deeply nested input must end in EReadError.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "platform/core/TypedStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the given calls on a fresh writer and returns what reached the stream. The inner block
// destroys the writer first; read any earlier, the stream would still lack the buffered bytes.
template <typename Fn>
Bytes Written(Fn&& write)
{
    TMemoryStream stream;
    {
        TWriter writer(stream);
        write(writer);
    }
    return stream.Bytes();
}

TMemoryStream StreamOf(const Bytes& bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end, where a reader would find nothing.
    stream.SetPosition(0);
    return stream;
}

}  // namespace

TEST(TypedStream, IntegersTakeTheSmallestForm)
{
    // The values sit on both sides of each size limit. The first byte is the tag for one, two or
    // four bytes of value, which follow low byte first in two's complement: -129 is FF7F in 16
    // bits and so is written 7F FF.
    const struct {
        int32_t Value;
        Bytes Expected;
    } cases[] = {
        {0, {0x02, 0x00}},
        {-128, {0x02, 0x80}},
        {127, {0x02, 0x7F}},
        {-129, {0x03, 0x7F, 0xFF}},
        {128, {0x03, 0x80, 0x00}},
        {-32768, {0x03, 0x00, 0x80}},
        {32767, {0x03, 0xFF, 0x7F}},
        {-32769, {0x04, 0xFF, 0x7F, 0xFF, 0xFF}},
        {32768, {0x04, 0x00, 0x80, 0x00, 0x00}},
        {INT32_MIN, {0x04, 0x00, 0x00, 0x00, 0x80}},
        {INT32_MAX, {0x04, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) {
        const Bytes bytes = Written([&](TWriter& w) { w.WriteInteger(c.Value); });
        EXPECT_EQ(bytes, c.Expected) << c.Value;
        TMemoryStream stream = StreamOf(bytes);
        TReader reader(stream);
        // Reading back proves the sign is extended from the short forms: 0x80 after tag 02 is
        // -128, not 128.
        EXPECT_EQ(reader.ReadInteger(), c.Value);
    }
}

TEST(TypedStream, BooleansListsAndStrings)
{
    const Bytes bytes = Written([](TWriter& w) {
        w.WriteListBegin();
        w.WriteBoolean(true);
        w.WriteBoolean(false);
        w.WriteString("ab");
        w.WriteListEnd();
    });
    // In order: list begin, true, false, a short string with its length 2 and two letters, list
    // end. The booleans are tags alone, with no value byte.
    EXPECT_EQ(bytes, (Bytes{0x01, 0x09, 0x08, 0x06, 0x02, 'a', 'b', 0x00}));

    TMemoryStream stream = StreamOf(bytes);
    TReader reader(stream);
    reader.ReadListBegin();
    EXPECT_FALSE(reader.EndOfList());
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_FALSE(reader.ReadBoolean());
    EXPECT_EQ(reader.ReadString(), "ab");
    EXPECT_TRUE(reader.EndOfList());
    EXPECT_TRUE(reader.EndOfList()) << "the end-of-list test must not consume";
    // The end mark is still unread after both tests above, so it has to be consumed here.
    reader.ReadListEnd();
}

TEST(TypedStream, StringsSwitchToLongFormAbove255)
{
    // 255 is the largest length that fits the single length byte, and 256 the first that doesn't.
    const std::string s255(255, 'x');
    const std::string s256(256, 'y');
    const Bytes shortForm = Written([&](TWriter& w) { w.WriteString(s255); });
    // One tag byte and one length byte come before the text.
    ASSERT_EQ(shortForm.size(), 2u + 255u);
    EXPECT_EQ(shortForm[0], 0x06);
    EXPECT_EQ(shortForm[1], 255);

    const Bytes longForm = Written([&](TWriter& w) { w.WriteString(s256); });
    // The long form has a tag and a four-byte length, low byte first, so 256 is 00 01 00 00.
    ASSERT_EQ(longForm.size(), 5u + 256u);
    EXPECT_EQ(Bytes(longForm.begin(), longForm.begin() + 5), (Bytes{0x0C, 0x00, 0x01, 0x00, 0x00}));

    TMemoryStream stream = StreamOf(longForm);
    TReader reader(stream);
    EXPECT_EQ(reader.ReadString(), s256);
}

// Strings are their UTF-8 bytes: the length byte counts bytes, so a string of fewer than 255
// characters that needs more than 255 bytes takes the long form, and bytes that are not
// well-formed UTF-8 come back exactly as they went in.
TEST(TypedStream, StringsAreTheirUtf8Bytes)
{
    const Bytes grosse = Written([](TWriter& w) { w.WriteString("Größe"); });
    // Five characters but seven bytes, since ö and ß take two each; the length byte must say 7.
    EXPECT_EQ(grosse, (Bytes{0x06, 0x07, 'G', 'r', 0xC3, 0xB6, 0xC3, 0x9F, 'e'}));

    const std::string twoByte = [] {
        std::string s;
        for (int i = 0; i < 128; ++i) s += "é";
        return s;
    }();  // 128 characters, 256 bytes
    const std::string fourByte = [] {
        std::string s;
        for (int i = 0; i < 64; ++i) s += "😀";
        return s;
    }();  // 64 characters, 256 bytes
    const Bytes longForm = Written([&](TWriter& w) { w.WriteString(twoByte); });
    EXPECT_EQ(Bytes(longForm.begin(), longForm.begin() + 5), (Bytes{0x0C, 0x00, 0x01, 0x00, 0x00}));
    // 85 zero bytes, 85 letters and three characters of three bytes each make 179 bytes, still the
    // short form. The zero bytes show that the length, not a terminator, ends the string.
    const Bytes shortForm = Written([](TWriter& w) { w.WriteString(std::string(85, '\0') + std::string(85, 'x') + "日本語"); });
    EXPECT_EQ(Bytes(shortForm.begin(), shortForm.begin() + 2), (Bytes{0x06, 179}));

    // The last five are not well-formed UTF-8: a lone lead byte, a stray continuation byte, an
    // encoded surrogate, bytes FF and FE, and 300 lead bytes, which also need the long form. Some
    // literals are split because a hex escape would otherwise take the following letter as another
    // digit.
    const std::string names[] = {"Größe", "Ωμέγα", "Кот", "日本語", "😀", "العربية", twoByte, fourByte,
                                 "\xC3", "\x80" "abc", "\xED\xA0\x80", "a\xFF\xFE" "b", std::string(300, '\xF0')};
    TMemoryStream stream;
    {
        TWriter writer(stream);
        for (const std::string& n : names) writer.WriteString(n);
        // An identifier follows the strings in the same stream, so it reads back correctly only if
        // each string before it consumed exactly its own bytes.
        writer.WriteIdent("Größe1");
    }
    stream.SetPosition(0);
    TReader reader(stream);
    for (const std::string& n : names) EXPECT_EQ(reader.ReadString(), n);
    EXPECT_EQ(reader.ReadIdent(), "Größe1");
}

TEST(TypedStream, ValuesCrossTheBufferBoundary)
{
    // 3000 records of mixed sizes span several 1024-byte buffers on both sides.
    TMemoryStream stream;
    {
        TWriter writer(stream);
        for (int32_t i = 0; i < 3000; ++i) {
            // The values run from -50000 to 60963 and so pass through all three integer sizes,
            // while every seventh string is empty. The changing record length makes values of
            // different kinds fall across the buffer edges.
            writer.WriteInteger(i * 37 - 50000);
            writer.WriteString(std::string(static_cast<size_t>(i % 7), 'z'));
        }
    }
    stream.SetPosition(0);
    TReader reader(stream);
    for (int32_t i = 0; i < 3000; ++i) {
        // ASSERT stops at the first mismatch, because every later read would start at the wrong
        // byte.
        ASSERT_EQ(reader.ReadInteger(), i * 37 - 50000);
        ASSERT_EQ(reader.ReadString(), std::string(static_cast<size_t>(i % 7), 'z'));
    }
}

TEST(TypedStream, DestroyedReaderLeavesStreamAfterLastConsumedByte)
{
    // Three values: integer 5 in bytes 0 and 1, true in byte 2, integer 7 in bytes 3 and 4.
    // Whatever a reader has buffered beyond its last value must be given back when it is
    // destroyed, or the next reader would miss it.
    TMemoryStream stream = StreamOf({0x02, 0x05, 0x09, 0x02, 0x07});
    {
        TReader reader(stream);
        EXPECT_EQ(reader.ReadInteger(), 5);
    }
    EXPECT_EQ(stream.Position(), 2);
    {
        TReader reader(stream);
        EXPECT_TRUE(reader.ReadBoolean());
        // Position counts from the start of the stream, not from where this reader began.
        EXPECT_EQ(reader.Position(), 3);
    }
    EXPECT_EQ(stream.Position(), 3);
}

TEST(TypedStream, WriterFlushesOnlyWhenDestroyedOrFull)
{
    TMemoryStream stream;
    // Held by pointer so that the test can choose the moment of destruction.
    auto writer = std::make_unique<TWriter>(stream);
    writer->WriteInteger(1000);
    EXPECT_EQ(stream.Size(), 0);
    // 1000 needs a tag and two bytes. Position already counts them although the stream is still
    // empty.
    EXPECT_EQ(writer->Position(), 3);
    writer.reset();
    EXPECT_EQ(stream.Size(), 3);
}

TEST(TypedStream, WrongTagsAndTruncationRaiseReadErrorsWithPosition)
{
    // Each case gives one read call bytes it must refuse and a word its message must contain. The
    // long string claims 0x7FFFFFFF bytes but has one, so the error must come from the missing
    // data, whatever length is claimed.
    const struct {
        const char* Name;
        Bytes Data;
        void (*Read)(TReader&);
        const char* Expect;
    } cases[] = {
        {"integer from a string tag", {0x06, 0x01, 'a'}, [](TReader& r) { r.ReadInteger(); }, "integer"},
        {"string from an integer tag", {0x02, 0x01}, [](TReader& r) { r.ReadString(); }, "string"},
        {"begin of list from end", {0x00}, [](TReader& r) { r.ReadListBegin(); }, "begin of list"},
        {"end of list from begin", {0x01}, [](TReader& r) { r.ReadListEnd(); }, "end of list"},
        {"truncated integer", {0x04, 0x01, 0x02}, [](TReader& r) { r.ReadInteger(); }, "end of stream"},
        {"truncated string", {0x06, 0x05, 'a', 'b'}, [](TReader& r) { r.ReadString(); }, "end of stream"},
        {"truncated long string", {0x0C, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, [](TReader& r) { r.ReadString(); }, "end of stream"},
        {"empty stream", {}, [](TReader& r) { r.ReadBoolean(); }, "end of stream"},
        {"end-of-list test at the end", {}, [](TReader& r) { r.EndOfList(); }, "end of stream"},
    };
    for (const auto& c : cases) {
        TMemoryStream stream = StreamOf(c.Data);
        TReader reader(stream);
        try {
            c.Read(reader);
            // Reached only if the read returned normally; an exception of another type leaves the
            // test and fails it too.
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.Expect), std::string::npos) << c.Name << ": " << e.Message();
            EXPECT_NE(e.Message().find("position"), std::string::npos) << c.Name << ": " << e.Message();
        }
    }
}

TEST(TypedStream, SkipValueSkipsNestedLists)
{
    const Bytes bytes = Written([](TWriter& w) {
        w.WriteListBegin();
        w.WriteInteger(70000);
        w.WriteListBegin();
        w.WriteString("inner");
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteInteger(9);
    });
    TMemoryStream stream = StreamOf(bytes);
    TReader reader(stream);
    // The whole outer list counts as one value. If the inner end mark were taken for the outer
    // one, the next read would meet a list end instead of the 9.
    reader.SkipValue();
    EXPECT_EQ(reader.ReadInteger(), 9);
}

// Lists as deep as the nesting limit are skipped whole; one level more, or ten thousand
// list-begin bytes, raise the reader's error naming the limit instead of running out of stack.
TEST(TypedStream, SkipValueStopsAtTheNestingLimitWithTheReadError)
{
    // Builds the given number of lists inside each other around one string, then a 9 that shows
    // whether skipping stopped at the right byte.
    auto nested = [](int32_t levels) {
        return Written([levels](TWriter& w) {
            for (int32_t i = 0; i < levels; ++i) w.WriteListBegin();
            w.WriteString("core");
            for (int32_t i = 0; i < levels; ++i) w.WriteListEnd();
            w.WriteInteger(9);
        });
    };
    {
        TMemoryStream stream = StreamOf(nested(kMaxNesting));
        TReader reader(stream);
        reader.SkipValue();
        EXPECT_EQ(reader.ReadInteger(), 9);
    }
    // The first input is complete but one level too deep. The second never closes its lists, so
    // the limit must be noticed before the end of the data is.
    for (const Bytes& bytes : {nested(kMaxNesting + 1), Bytes(10000, vaList)}) {
        TMemoryStream stream = StreamOf(bytes);
        TReader reader(stream);
        try {
            reader.SkipValue();
            ADD_FAILURE() << "skipped " << bytes.size() << " bytes";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find("lists nested deeper than the nesting limit of 64 levels"), std::string::npos)
                << e.Message();
        }
    }
}
