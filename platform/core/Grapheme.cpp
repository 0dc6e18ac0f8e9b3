#include "platform/core/Grapheme.h"

#include <utf8proc.h>

#include <algorithm>

#include "platform/core/Utf8.h"

namespace {

// A cluster always starts at an ASCII character other than LF (which may follow CR) and other
// than the controls: nothing but a mark, a joiner or a prepended letter binds to what follows,
// and none of those is ASCII.
bool SafeStart(std::string_view text, size_t pos) {
    const auto b = static_cast<unsigned char>(text[pos]);
    return b < 0x80 && b != '\n';
}

// A start no later than pos from which scanning finds the same boundaries.
size_t ScanStart(std::string_view text, size_t pos) {
    size_t p = Utf8Boundary(text, pos);
    for (size_t steps = 0; p > 0 && steps < kGraphemeLookBack; ++steps) {
        p = Utf8Prior(text, p);
        if (SafeStart(text, p)) return p;
    }
    return p;
}

}  // namespace

size_t GraphemeNext(std::string_view text, size_t pos) {
    if (pos >= text.size()) return text.size();
    utf8proc_int32_t state = 0;
    size_t i = pos;
    char32_t prev = Utf8Decode(text, i);
    while (i < text.size()) {
        size_t next = i;
        const char32_t c = Utf8Decode(text, next);
        if (utf8proc_grapheme_break_stateful(utf8proc_int32_t(prev), utf8proc_int32_t(c), &state)) return i;
        prev = c;
        i = next;
    }
    return i;
}

size_t GraphemePrior(std::string_view text, size_t pos) {
    if (pos == 0) return 0;
    pos = std::min(pos, text.size());
    size_t p = ScanStart(text, Utf8Prior(text, pos));
    for (;;) {
        const size_t next = GraphemeNext(text, p);
        if (next >= pos) return p;
        p = next;
    }
}

size_t GraphemeBoundary(std::string_view text, size_t pos) {
    if (pos >= text.size()) return text.size();
    pos = Utf8Boundary(text, pos);
    size_t p = ScanStart(text, pos);
    while (p < pos) {
        const size_t next = GraphemeNext(text, p);
        if (next > pos) return p;
        p = next;
    }
    return p;
}

size_t GraphemeCount(std::string_view text) {
    size_t n = 0;
    for (size_t p = 0; p < text.size(); p = GraphemeNext(text, p)) ++n;
    return n;
}
