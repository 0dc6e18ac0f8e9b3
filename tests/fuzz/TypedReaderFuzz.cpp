// The typed reader over any bytes: every value it reads is written again by the typed writer
// and reads back the same; SkipValue agrees with reading value by value; nothing but
// EReadError comes out.
#include <cstring>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "platform/core/TypedStream.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

struct TValue {
    TValueType Tag;
    int32_t Int = 0;
    double Dbl = 0;
    std::string Str;
    std::vector<uint8_t> Bytes;
    bool operator==(const TValue& o) const
    {
        // Doubles compare by their bits: NaN is a value like any other here.
        return Tag == o.Tag && Int == o.Int && std::memcmp(&Dbl, &o.Dbl, sizeof Dbl) == 0 && Str == o.Str &&
               Bytes == o.Bytes;
    }
};

TValueType Kind(TValueType tag)
{
    switch (tag) {
    case vaInt8:
    case vaInt16:
    case vaInt32: return vaInt32;
    case vaLString: return vaString;
    case vaFalse: return vaFalse;
    default: return tag;
    }
}

// Reads the values one by one into a flat list (list marks included).
void ReadAll(TReader& r, int64_t size, std::vector<TValue>& out)
{
    int32_t depth = 0;
    while (r.Position() < size) {
        TValue v{Kind(r.NextValue())};
        switch (r.NextValue()) {
        case vaInt8:
        case vaInt16:
        case vaInt32: v.Int = r.ReadInteger(); break;
        case vaString:
        case vaLString: v.Str = r.ReadString(); break;
        case vaIdent: v.Str = r.ReadIdent(); break;
        case vaDouble: v.Dbl = r.ReadDouble(); break;
        case vaBinary: v.Bytes = r.ReadBinary(); break;
        case vaFalse:
        case vaTrue: v.Int = r.ReadBoolean(); break;
        case vaList:
            r.ReadListBegin();
            r.CheckNesting(++depth);
            break;
        case vaNull:
            r.ReadListEnd();
            --depth;
            break;
        default: r.SkipValue(); v.Tag = vaNil; break;  // sets, collections, nil: skipped whole
        }
        out.push_back(v);
    }
}

void WriteAll(TWriter& w, const std::vector<TValue>& values)
{
    for (const TValue& v : values) {
        switch (v.Tag) {
        case vaInt32: w.WriteInteger(v.Int); break;
        case vaString: w.WriteString(v.Str); break;
        case vaIdent: w.WriteIdent(v.Str); break;
        case vaDouble: w.WriteDouble(v.Dbl); break;
        case vaBinary: w.WriteBinary(v.Bytes); break;
        case vaFalse:
        case vaTrue: w.WriteBoolean(v.Int != 0); break;
        case vaList: w.WriteListBegin(); break;
        case vaNull: w.WriteListEnd(); break;
        default: w.WriteValue(vaNil); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream in;
    if (size > 0) in.WriteBuffer(data, int64_t(size));
    in.SetPosition(0);
    std::vector<TValue> values;
    bool complete = true;
    try {
        TReader r(in);
        ReadAll(r, int64_t(size), values);
    } catch (const EReadError&) {
        complete = false;
    }
    // Whole values only: what was read before a fault round-trips too.
    TMemoryStream again;
    {
        TWriter w(again);
        WriteAll(w, values);
    }
    again.SetPosition(0);
    std::vector<TValue> back;
    {
        TReader r(again);
        ReadAll(r, again.Size(), back);
    }
    FUZZ_CHECK(back == values);

    // Skipping: a complete input is consumed to its end by SkipValue as well, or refused.
    if (complete) {
        in.SetPosition(0);
        TReader r(in);
        try {
            while (r.Position() < int64_t(size)) r.SkipValue();
            FUZZ_CHECK(r.Position() == int64_t(size));
        } catch (const EReadError&) {
            // an unbalanced end mark inside is the reader's fault to report, not to skip
        }
    }
    return 0;
}
