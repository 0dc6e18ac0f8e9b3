/*
 * Writes and reads values as a tag byte followed by their data, with numbers in little-endian
 * order, through a buffer in front of a stream. TWriter collects bytes until the buffer is full or
 * flushed; TReader refills its buffer when it has been used up and hands unread bytes back on
 * destruction. Lists have no count: they run until a vaNull tag. Both classes use the stream in
 * their destructors, so it must outlive them, and its position should not be moved by others
 * meanwhile.
 */
#include "platform/core/TypedStream.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Exception.h"

// The minimum of 16 bytes guarantees that WriteRaw moves forward; a buffer of size 0 would make it
// loop forever.
TWriter::TWriter(TStream& stream, int32_t bufferSize)
    : FStream(stream), FBuffer(static_cast<size_t>(std::max(bufferSize, 16))), FStreamPos(stream.Position())
{
}

TWriter::~TWriter()
{
    // A failing flush in a destructor cannot be reported; the stream keeps what it took.
    try {
        FlushBuffer();
    } catch (...) {
    }
}

void TWriter::FlushBuffer()
{
    if (FCount == 0) return;
    const int32_t n = FCount;
    // Reset before writing, so that if WriteBuffer throws, the destructor's flush does not send
    // the same bytes again.
    FCount = 0;
    FStream.WriteBuffer(FBuffer.data(), n);
    FStreamPos += n;
}

void TWriter::WriteRaw(const void* buffer, int32_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        // Flushes only when more bytes are waiting. With 14 of 16 bytes used, writing 5 copies 2,
        // flushes, then copies 3; a buffer filled to the brim waits for the next write or flush.
        if (FCount == static_cast<int32_t>(FBuffer.size())) FlushBuffer();
        const int32_t n = std::min(count, static_cast<int32_t>(FBuffer.size()) - FCount);
        std::memcpy(FBuffer.data() + FCount, p, static_cast<size_t>(n));
        FCount += n;
        p += n;
        count -= n;
    }
}

namespace {
template <typename T>
void PutLittleEndian(uint8_t* out, T value)
{
    using U = std::make_unsigned_t<T>;
    // Works on the unsigned form so that negative values shift in zeros. A 16-bit 300 is written
    // as 2C 01.
    U u = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<uint8_t>(u & 0xFF);
        u = static_cast<U>(u >> 8);
    }
}

template <typename T>
T GetLittleEndian(const uint8_t* in)
{
    using U = std::make_unsigned_t<T>;
    U u = 0;
    // Starts from the highest byte: 2C 01 gives 0x01, then 0x012C = 300. The final cast restores
    // the sign, so FE FF as 16 bits gives -2.
    for (size_t i = sizeof(T); i-- > 0;) u = static_cast<U>((u << 8) | in[i]);
    return static_cast<T>(u);
}
}  // namespace

// Picks the shortest form that holds the value: 127 takes 2 bytes with its tag, 128 takes 3.
// Stored in 8 bits, 128 would read back as -128.
void TWriter::WriteInteger(int32_t value)
{
    uint8_t bytes[5];
    if (value >= -128 && value <= 127) {
        bytes[0] = vaInt8;
        bytes[1] = static_cast<uint8_t>(static_cast<int8_t>(value));
        WriteRaw(bytes, 2);
    } else if (value >= -32768 && value <= 32767) {
        bytes[0] = vaInt16;
        PutLittleEndian<int16_t>(bytes + 1, static_cast<int16_t>(value));
        WriteRaw(bytes, 3);
    } else {
        bytes[0] = vaInt32;
        PutLittleEndian<int32_t>(bytes + 1, value);
        WriteRaw(bytes, 5);
    }
}

void TWriter::WriteBoolean(bool value)
{
    WriteValue(value ? vaTrue : vaFalse);
}

void TWriter::WriteString(const std::string& value)
{
    // A length up to 255 fits in one byte; 256 switches to vaLString with the four length bytes 00
    // 01 00 00.
    if (value.size() <= 255) {
        const uint8_t head[2] = {vaString, static_cast<uint8_t>(value.size())};
        WriteRaw(head, 2);
    } else {
        uint8_t head[5] = {vaLString};
        PutLittleEndian<int32_t>(head + 1, static_cast<int32_t>(value.size()));
        WriteRaw(head, 5);
    }
    WriteRaw(value.data(), static_cast<int32_t>(value.size()));
}

void TWriter::WriteIdent(const std::string& ident)
{
    // Identifiers have just a one-byte length, so a longer one is refused before anything is
    // written.
    if (ident.size() > 255) throw EWriteError("Identifier too long: " + ident.substr(0, 32) + "...");
    const uint8_t head[2] = {vaIdent, static_cast<uint8_t>(ident.size())};
    WriteRaw(head, 2);
    WriteRaw(ident.data(), static_cast<int32_t>(ident.size()));
}

void TWriter::WriteDouble(double value)
{
    uint64_t bits;
    // Copies the bit pattern into an integer, so the byte order in the stream does not depend on
    // the machine.
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t bytes[9] = {vaDouble};
    PutLittleEndian<uint64_t>(bytes + 1, bits);
    WriteRaw(bytes, 9);
}

void TWriter::WriteBinary(const std::vector<uint8_t>& bytes)
{
    uint8_t head[5] = {vaBinary};
    PutLittleEndian<int32_t>(head + 1, static_cast<int32_t>(bytes.size()));
    WriteRaw(head, 5);
    WriteRaw(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void TWriter::WriteListBegin()
{
    WriteValue(vaList);
}

void TWriter::WriteListEnd()
{
    // vaNull doubles as the end mark, so a vaNull written as an element would end the list early.
    WriteValue(vaNull);
}

TReader::TReader(TStream& stream, int32_t bufferSize)
    : FStream(stream), FBuffer(static_cast<size_t>(std::max(bufferSize, 16))), FStreamPos(stream.Position())
{
}

TReader::~TReader()
{
    // Give back what was buffered but not consumed.
    try {
        // The buffer may have read ahead. Seeking back leaves the stream at the first unconsumed
        // byte, where another reader can go on.
        if (FEnd > FPos) FStream.Seek(Position(), soBeginning);
    } catch (...) {
    }
}

std::string NestingLimitMessage(const std::string& what)
{
    return what + " nested deeper than the nesting limit of " + std::to_string(kMaxNesting) + " levels";
}

void TReader::Error(const std::string& expected, int64_t position) const
{
    throw EReadError(Format("Invalid stream format: %s expected at position %lld", expected.c_str(),
                            static_cast<long long>(position)));
}

bool TReader::Fill()
{
    // Refills only when everything buffered has been consumed, so unread bytes are not
    // overwritten. FStreamPos then stands at the end of the buffered data.
    if (FPos < FEnd) return true;
    const int64_t n = FStream.Read(FBuffer.data(), static_cast<int64_t>(FBuffer.size()));
    FPos = 0;
    FEnd = static_cast<int32_t>(std::max<int64_t>(n, 0));
    FStreamPos += FEnd;
    return FEnd > 0;
}

uint8_t TReader::PeekByte(const char* expected)
{
    if (!Fill()) Error(std::string(expected) + " (end of stream)", Position());
    return FBuffer[static_cast<size_t>(FPos)];
}

// The byte just taken stays in the buffer until the next refill. The typed readers rely on this
// when they step back with --FPos after a wrong tag, so no other read may come between.
uint8_t TReader::TakeByte(const char* expected)
{
    const uint8_t b = PeekByte(expected);
    ++FPos;
    return b;
}

void TReader::ReadRaw(void* buffer, int32_t count)
{
    uint8_t* p = static_cast<uint8_t*>(buffer);
    // The error gives the position where this read began, while count has by then dropped to the
    // bytes still wanted.
    const int64_t start = Position();
    while (count > 0) {
        if (!Fill())
            Error(Format("%d more bytes", count) + " (end of stream)", start);
        const int32_t n = std::min(count, FEnd - FPos);
        std::memcpy(p, FBuffer.data() + FPos, static_cast<size_t>(n));
        FPos += n;
        p += n;
        count -= n;
    }
}

// Looks at the tag without consuming it, so the caller can choose the matching typed reader.
TValueType TReader::NextValue()
{
    return static_cast<TValueType>(PeekByte("value"));
}

// Consumes the tag alone; any data after it remains to be read.
TValueType TReader::ReadValue()
{
    return static_cast<TValueType>(TakeByte("value"));
}

// Accepts each of the three widths that WriteInteger can choose and extends the sign: the single
// byte FF gives -1.
int32_t TReader::ReadInteger()
{
    const int64_t at = Position();
    const uint8_t tag = TakeByte("integer");
    uint8_t bytes[4];
    switch (tag) {
    case vaInt8:
        ReadRaw(bytes, 1);
        return static_cast<int8_t>(bytes[0]);
    case vaInt16:
        ReadRaw(bytes, 2);
        return GetLittleEndian<int16_t>(bytes);
    case vaInt32:
        ReadRaw(bytes, 4);
        return GetLittleEndian<int32_t>(bytes);
    default:
        // Puts the tag back, so a caller that catches the error finds the value unread.
        --FPos;
        Error(Format("integer (tag 0x%02X found)", tag), at);
    }
}

bool TReader::ReadBoolean()
{
    return TakeByte("boolean") == vaTrue;
}

std::string TReader::ReadString()
{
    const int64_t at = Position();
    const uint8_t tag = TakeByte("string");
    int32_t length;
    if (tag == vaString) {
        uint8_t n;
        ReadRaw(&n, 1);
        length = n;
    } else if (tag == vaLString) {
        uint8_t bytes[4];
        ReadRaw(bytes, 4);
        length = GetLittleEndian<int32_t>(bytes);
        // The length field starts one byte after the tag, hence at + 1.
        if (length < 0) Error("string length", at + 1);
    } else {
        --FPos;
        Error(Format("string (tag 0x%02X found)", tag), at);
    }
    // Read in pieces so that a corrupted length cannot allocate more than the stream holds.
    std::string result;
    char chunk[1024];
    while (length > 0) {
        const int32_t n = std::min<int32_t>(length, sizeof chunk);
        ReadRaw(chunk, n);
        result.append(chunk, static_cast<size_t>(n));
        length -= n;
    }
    return result;
}

std::string TReader::ReadIdent()
{
    const int64_t at = Position();
    const uint8_t tag = TakeByte("identifier");
    if (tag != vaIdent) {
        --FPos;
        Error(Format("identifier (tag 0x%02X found)", tag), at);
    }
    uint8_t n;
    ReadRaw(&n, 1);
    // The length is one byte, so at most 255 bytes are allocated before reading.
    std::string result(n, '\0');
    ReadRaw(result.data(), n);
    return result;
}

double TReader::ReadDouble()
{
    const int64_t at = Position();
    const uint8_t tag = TakeByte("float");
    if (tag != vaDouble) {
        --FPos;
        Error(Format("float (tag 0x%02X found)", tag), at);
    }
    uint8_t bytes[8];
    ReadRaw(bytes, 8);
    const uint64_t bits = GetLittleEndian<uint64_t>(bytes);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::vector<uint8_t> TReader::ReadBinary()
{
    const int64_t at = Position();
    const uint8_t tag = TakeByte("binary");
    if (tag != vaBinary) {
        --FPos;
        Error(Format("binary (tag 0x%02X found)", tag), at);
    }
    uint8_t bytes[4];
    ReadRaw(bytes, 4);
    int32_t length = GetLittleEndian<int32_t>(bytes);
    if (length < 0) Error("binary length", at + 1);
    // Grows by up to 1024 bytes as data arrives, so a false length ends in a read error instead of
    // one huge allocation.
    std::vector<uint8_t> result;
    uint8_t chunk[1024];
    while (length > 0) {
        const int32_t n = std::min<int32_t>(length, sizeof chunk);
        ReadRaw(chunk, n);
        result.insert(result.end(), chunk, chunk + n);
        length -= n;
    }
    return result;
}

void TReader::ReadListBegin()
{
    const int64_t at = Position();
    const uint8_t tag = TakeByte("begin of list");
    if (tag != vaList) {
        --FPos;
        Error(Format("begin of list (tag 0x%02X found)", tag), at);
    }
}

void TReader::ReadListEnd()
{
    const int64_t at = Position();
    const uint8_t tag = TakeByte("end of list");
    if (tag != vaNull) {
        --FPos;
        Error(Format("end of list (tag 0x%02X found)", tag), at);
    }
}

// Peeks, so the end mark is still there for ReadListEnd. A loop over a list tests this before each
// element.
bool TReader::EndOfList()
{
    return PeekByte("value or end of list") == vaNull;
}

void TReader::CheckNesting(int32_t depth) const
{
    // A depth equal to kMaxNesting is still accepted.
    if (depth > kMaxNesting)
        throw EReadError(Format("Invalid stream format: %s at position %lld", NestingLimitMessage("lists").c_str(),
                                static_cast<long long>(Position())));
}

// Consumes one complete value, with everything inside it if it is a list. For a list holding the
// integer 5, open goes to 1 at vaList, stays 1 after the number and returns to 0 at vaNull, which
// ends the loop.
void TReader::SkipValue()
{
    // Iterative: open counts the lists entered and not yet ended.
    int32_t open = 0;
    do {
        const int64_t at = Position();
        switch (NextValue()) {
        case vaNull:
            // Outside a list vaNull is a value of its own; inside one it closes the innermost
            // list.
            if (open == 0) {
                ReadValue();
                break;
            }
            ReadListEnd();
            --open;
            break;
        case vaFalse:
        case vaTrue:
        case vaNil:
            ReadValue();
            break;
        case vaList:
        // A collection is walked like a list: its contents are skipped as values up to its vaNull.
        case vaCollection:
            ReadValue();
            CheckNesting(++open);
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
            ReadInteger();
            break;
        case vaDouble:
            ReadDouble();
            break;
        case vaString:
        case vaLString:
            ReadString();
            break;
        case vaIdent:
            ReadIdent();
            break;
        case vaBinary:
            ReadBinary();
            break;
        case vaSet:
            // A set is a row of strings, each led by a length byte, and a zero length ends it.
            ReadValue();
            for (;;) {
                uint8_t n;
                ReadRaw(&n, 1);
                if (n == 0) break;
                std::string skip(n, '\0');
                ReadRaw(skip.data(), n);
            }
            break;
        default:
            // An unknown tag has an unknown length, so skipping cannot go on. The tag was only
            // peeked at and stays unread.
            Error(Format("value (tag 0x%02X found)", NextValue()), at);
        }
    } while (open > 0);
}
