/*
 * Frames blocks of data in a seekable stream as name, version, four-byte length and content. The
 * writer reserves the length and fills it in when the section ends, so sections cannot nest. The
 * reader opens a section only if its name comes next and otherwise puts the stream back, so a
 * caller can probe for optional sections. A differing version is recorded, and the length then
 * lets closing skip unread content.
 */
#include "tree/SectionStreams.h"

#include <limits>

#include "platform/core/Exception.h"

namespace {
// Lowest byte first on any host: 300 becomes 2C 01 00 00.
void PutInt32(uint8_t* out, int32_t value)
{
    const uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t GetInt32(const uint8_t* in)
{
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | in[i];
    return static_cast<int32_t>(u);
}
}  // namespace

TSectionWriter::TSectionWriter(TStream& stream) : FStream(&stream) {}

TSectionWriter::~TSectionWriter() = default;

void TSectionWriter::BeginSection(const std::string& name, int32_t version)
{
    if (FWriter) throw EWriteError("Section " + name + " begun while another section is open");
    {
        TWriter head(*FStream);
        head.WriteString(name);
        head.WriteInteger(version);
        const uint8_t placeholder[4] = {0, 0, 0, 0};  // the length, filled in by EndSection
        head.WriteRaw(placeholder, 4);
    }
    // The length field is the four bytes just before this position.
    FContentStart = FStream->Position();
    FWriter = std::make_unique<TWriter>(*FStream);
}

void TSectionWriter::EndSection()
{
    if (!FWriter) throw EWriteError("No section is open");
    // Destroying the writer comes first, so that the position below counts all the content.
    FWriter.reset();
    const int64_t length = FStream->Position() - FContentStart;
    if (length > std::numeric_limits<int32_t>::max()) throw EWriteError("Section too long for its length field");
    FStream->Seek(FContentStart - 4, soBeginning);
    {
        uint8_t bytes[4];
        PutInt32(bytes, static_cast<int32_t>(length));
        TWriter patch(*FStream);
        patch.WriteRaw(bytes, 4);
    }
    // The patch ends at the content start, so moving on by the length reaches the section's end:
    // with content at 20 and length 50, 16 to 20, then 70.
    FStream->Seek(length, soCurrent);
}

TSectionReader::TSectionReader(TStream& stream) : FStream(&stream) {}

int32_t TSectionReader::OpenSection(const std::string& name, int32_t expected)
{
    FVersionDiffers = false;
    FReader.reset();
    const int64_t pos = FStream->Position();
    if (pos >= FStream->Size()) return -1;
    bool isThisSection = false;
    int32_t version = 0;
    int32_t length = 0;
    try {
        // The typed reader gives back what it buffered when destroyed, so it is gone before
        // the stream position is looked at again.
        TReader head(*FStream);
        if (head.ReadString() == name) {
            isThisSection = true;
            version = head.ReadInteger();
            uint8_t bytes[4];
            head.ReadRaw(bytes, 4);
            length = GetInt32(bytes);
        }
    } catch (...) {
        // A failed read also leaves the stream where it was.
        FStream->Seek(pos, soBeginning);
        throw;
    }
    if (!isThisSection) {
        FStream->Seek(pos, soBeginning);
        return -1;
    }
    const int64_t contentStart = FStream->Position();
    // The sum is 64-bit, so a large length cannot overflow it.
    if (length < 0 || contentStart + length > FStream->Size()) {
        FStream->Seek(pos, soBeginning);
        throw EReadError(Format("Invalid stream format: section %s declares %d content bytes, %lld present",
                                name.c_str(), length, static_cast<long long>(FStream->Size() - contentStart)));
    }
    // Not an error: the caller gets the stored version and decides how to read the content.
    if (version != expected) {
        FChangedSections.Add(name);
        FVersionDiffers = true;
    }
    FSectionLength = length;
    FContentStart = contentStart;
    FReader = std::make_unique<TReader>(*FStream);
    return version;
}

void TSectionReader::CloseSection(bool converted)
{
    FReader.reset();
    // With a matching version the stream stays where reading stopped, so the caller must have
    // consumed the whole content.
    if (!FVersionDiffers) return;
    const int32_t last = FChangedSections.Count() - 1;
    if (last >= 0)
        FChangedSections.SetStrings(last, FChangedSections[last] + (converted ? " converted as possible" : " restored to default"));
    const int64_t end = FContentStart + FSectionLength;
    if (FStream->Position() != end) FStream->Seek(end, soBeginning);
}
