/*
 * Implements byte streams over memory and over a C file. The base class builds Size, ReadBuffer,
 * WriteBuffer and CopyFrom from the virtual Read, Write and Seek, so a new stream kind needs just
 * the primitives. Reads and writes start at the current position and move it forward.
 */
#include "platform/core/Stream.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "platform/core/Exception.h"

int64_t TStream::Size()
{
    // Finds the length by seeking to the end, then restores the old position so the caller's next
    // read is not disturbed.
    const int64_t pos = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count)
{
    // Taken before reading, so the error names where the read began. Bytes obtained by a short
    // read are already consumed when it throws.
    const int64_t pos = Position();
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError(Format("Stream read error: %lld bytes wanted at position %lld", static_cast<long long>(count),
                                static_cast<long long>(pos)));
}

void TStream::WriteBuffer(const void* buffer, int64_t count)
{
    if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    // Count 0 rewinds source, while this stream goes on at its own position. An empty source
    // leaves count at 0 and copies nothing.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(count, 65536)));
    int64_t left = count;
    while (left > 0) {
        const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(buffer.size()));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return count;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    // A position at or past the end gives 0 bytes, not an error.
    if (count <= 0 || FPosition >= Size()) return 0;
    const int64_t n = std::min(count, Size() - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    // Grows the data when the write passes the end. With 4 bytes held and position 6, writing 2
    // makes the size 8, and bytes 4 and 5 become zero.
    if (FPosition + count > Size()) FData.resize(static_cast<size_t>(FPosition + count));
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t pos = offset;
    if (origin == soCurrent) pos += FPosition;
    else if (origin == soEnd) pos += Size();
    if (pos < 0) throw EReadError(Format("Stream seek error: position %lld", static_cast<long long>(pos)));
    // A position past the end is accepted without growing the data; a later Write does that.
    FPosition = pos;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t size)
{
    FData.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
    // Shrinking pulls the position back to the new end.
    FPosition = std::min(FPosition, Size());
}

void TMemoryStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

TFileStream::TFileStream(const std::string& fileName, TFileMode mode)
{
    // fmCreate empties an existing file; the other two modes need the file to exist.
    const char* how = mode == fmOpenRead ? "rb" : mode == fmCreate ? "w+b" : "r+b";
    FFile = std::fopen(fileName.c_str(), how);
    if (!FFile) {
        if (mode == fmCreate) throw EWriteError("Cannot create file \"" + fileName + "\"");
        throw EReadError("Cannot open file \"" + fileName + "\"");
    }
}

TFileStream::~TFileStream()
{
    if (FFile) std::fclose(FFile);
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), FFile));
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0) return 0;
    return static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), FFile));
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    if (std::fseek(FFile, static_cast<long>(offset), whence) != 0)
        throw EReadError(Format("Stream seek error: offset %lld", static_cast<long long>(offset)));
    return std::ftell(FFile);
}

void TFileStream::SetSize(int64_t size)
{
    // Buffered writes must reach the file first, because ftruncate works on the descriptor beneath
    // the C buffer.
    std::fflush(FFile);
    if (ftruncate(fileno(FFile), static_cast<off_t>(size)) != 0) throw EWriteError("Stream size error");
}
