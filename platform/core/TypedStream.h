#pragma once
// The typed writer and reader: values tagged with a one-byte type code, buffered over a
// seekable stream. Integers take the smallest of three forms. Strings are their bytes (UTF-8 text,
// written and read back as it is, malformed bytes included); up to 255 bytes take a one-byte
// length, longer ones four bytes. A writer flushes its buffer when destroyed; a destroyed reader puts the
// stream right after the last byte it consumed, so several writers and readers can take turns
// on one stream.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Stream.h"

enum TValueType : uint8_t {
    vaNull = 0x00,     // end of list
    vaList = 0x01,     // begin of list
    vaInt8 = 0x02,
    vaInt16 = 0x03,
    vaInt32 = 0x04,
    vaDouble = 0x05,   // eight bytes, IEEE double
    vaString = 0x06,   // one length byte
    vaIdent = 0x07,    // one length byte, an identifier
    vaFalse = 0x08,
    vaTrue = 0x09,
    vaBinary = 0x0A,   // four length bytes, raw bytes
    vaSet = 0x0B,      // identifiers, ended by an empty one
    vaLString = 0x0C,  // four length bytes
    vaNil = 0x0D,
    vaCollection = 0x0E,
};

constexpr int32_t kTypedBufferSize = 1024;

// The deepest nesting that typed lists, component streams and form descriptions may hold, the
// same for all three so that whatever one of them accepts the others can carry. Readers refuse
// deeper input with NestingLimitMessage instead of recursing without bound.
constexpr int32_t kMaxNesting = 64;
// "<what> nested deeper than the nesting limit of 64 levels".
std::string NestingLimitMessage(const std::string& what);

class TWriter : public TObject {
public:
    explicit TWriter(TStream& stream, int32_t bufferSize = kTypedBufferSize);
    ~TWriter() override;
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;
    std::string ClassName() const override { return "TWriter"; }

    void WriteInteger(int32_t value);
    void WriteBoolean(bool value);
    void WriteString(const std::string& value);
    void WriteIdent(const std::string& ident);
    void WriteDouble(double value);
    void WriteBinary(const std::vector<uint8_t>& bytes);
    void WriteListBegin();
    void WriteListEnd();
    void WriteValue(TValueType type) { WriteRaw(&type, 1); }
    // Untagged bytes, such as a section's length field.
    void WriteRaw(const void* buffer, int32_t count);
    void FlushBuffer();
    // Stream position of the next byte written.
    int64_t Position() const { return FStreamPos + FCount; }

private:
    TStream& FStream;
    std::vector<uint8_t> FBuffer;
    int32_t FCount = 0;
    int64_t FStreamPos;
};

class TReader : public TObject {
public:
    explicit TReader(TStream& stream, int32_t bufferSize = kTypedBufferSize);
    ~TReader() override;
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;
    std::string ClassName() const override { return "TReader"; }

    // Tags 0x02, 0x03 and 0x04; any other raises EReadError.
    int32_t ReadInteger();
    // Consumes one byte; true only for 0x09.
    bool ReadBoolean();
    // Tags 0x06 and 0x0C.
    std::string ReadString();
    std::string ReadIdent();
    double ReadDouble();
    std::vector<uint8_t> ReadBinary();
    void ReadListBegin();
    void ReadListEnd();
    // True when the next byte is the end-of-list mark; consumes nothing. At the end of the
    // stream raises EReadError.
    bool EndOfList();
    // The next tag, not consumed.
    TValueType NextValue();
    TValueType ReadValue();
    // Consumes one whole value of any type, lists included (nested at most kMaxNesting deep).
    void SkipValue();
    // EReadError naming the nesting limit when depth lists are more than it allows.
    void CheckNesting(int32_t depth) const;
    void ReadRaw(void* buffer, int32_t count);
    // Stream position of the next byte to consume.
    int64_t Position() const { return FStreamPos - (FEnd - FPos); }

private:
    [[noreturn]] void Error(const std::string& expected, int64_t position) const;
    uint8_t PeekByte(const char* expected);
    uint8_t TakeByte(const char* expected);
    bool Fill();

    TStream& FStream;
    std::vector<uint8_t> FBuffer;
    int32_t FPos = 0;
    int32_t FEnd = 0;
    int64_t FStreamPos;  // stream position just after the buffered bytes
};
