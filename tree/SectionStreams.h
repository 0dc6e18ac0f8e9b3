#pragma once
// Independent, versioned sections in one stream. A section is a head (typed name, typed
// version, four raw bytes of content length) followed by its content, which its owner writes
// and reads through the typed writer and reader offered here. A reader checks that the
// expected section comes next, learns whether its version differs, collects the names of
// sections that needed conversion, and can always skip to the section's end.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/TypedStream.h"

class TSectionWriter : public TObject {
public:
    explicit TSectionWriter(TStream& stream);
    ~TSectionWriter() override;
    TSectionWriter(const TSectionWriter&) = delete;
    TSectionWriter& operator=(const TSectionWriter&) = delete;
    std::string ClassName() const override { return "TSectionWriter"; }

    // Writes the head and opens the content; one section at a time.
    void BeginSection(const std::string& name, int32_t version);
    // Closes the content and fills in its length.
    void EndSection();

    TStream& Stream() const { return *FStream; }
    int64_t ContentStart() const { return FContentStart; }
    // The writer of the open section, or nullptr.
    TWriter* Writer() const { return FWriter.get(); }

private:
    TStream* FStream;
    int64_t FContentStart = 0;
    std::unique_ptr<TWriter> FWriter;
};

class TSectionReader : public TObject {
public:
    explicit TSectionReader(TStream& stream);
    TSectionReader(const TSectionReader&) = delete;
    TSectionReader& operator=(const TSectionReader&) = delete;
    std::string ClassName() const override { return "TSectionReader"; }

    // Reads the head of the section called name: its stored version, or -1 (stream unchanged)
    // when the stream is at its end or another section comes next. A version other than
    // expected adds name to ChangedSections. A head whose length runs past the stream's end
    // raises EReadError and leaves the stream where it was.
    int32_t OpenSection(const std::string& name, int32_t expected);
    // Ends the section opened last (call it after every OpenSection). When the version
    // differed, notes " converted as possible" or " restored to default" and skips to the
    // section's end; otherwise the stream stays where the reading left it.
    void CloseSection(bool converted);

    TStream& Stream() const { return *FStream; }
    int32_t SectionLength() const { return FSectionLength; }
    int64_t ContentStart() const { return FContentStart; }
    TStringList& ChangedSections() { return FChangedSections; }
    const TStringList& ChangedSections() const { return FChangedSections; }
    // The reader of the open section, or nullptr.
    TReader* Reader() const { return FReader.get(); }
    bool VersionDiffers() const { return FVersionDiffers; }

private:
    TStream* FStream;
    int32_t FSectionLength = 0;
    int64_t FContentStart = 0;
    TStringList FChangedSections;
    std::unique_ptr<TReader> FReader;
    bool FVersionDiffers = false;
};
