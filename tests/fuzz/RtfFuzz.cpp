// The RTF reader over any bytes: what it accepts is well-formed UTF-8 (\uN, \'hh of any code
// page and raw bytes all become characters), and it is written and read again to the same
// text and formats; anything else is ERichEditError.
#include "platform/core/Utf8.h"
#include "richtext/Rtf.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = AsText(data, size);
    // Plain or formatted, picked by the length so that both see every input shape.
    const bool plain = size % 7 == 0;
    std::string text;
    TFormatRuns runs;
    try {
        ReadRtf(input, TCharFormat(), plain, text, runs);
    } catch (const ERichEditError&) {
        return 0;
    }
    size_t covered = 0;
    for (const TFormatRun& r : runs) {
        FUZZ_CHECK(r.Length > 0);
        covered += size_t(r.Length);
    }
    FUZZ_CHECK(covered == text.size());
    FUZZ_CHECK(Utf8Valid(text));
    std::string text2;
    TFormatRuns runs2;
    ReadRtf(WriteRtf(text, runs), TCharFormat(), false, text2, runs2);
    FUZZ_CHECK(text2 == text);
    FUZZ_CHECK(runs2 == runs);
    return 0;
}
