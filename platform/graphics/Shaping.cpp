// Itemizing (level, face, script), shaping each run with HarfBuzz and ordering the runs for
// display; the result is cached by face, direction and text. The buffers are reused, so a line
// found in the cache costs one hash and no allocation.
#include "platform/graphics/Shaping.h"

#include <hb.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Utf8.h"

namespace detail {

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Joiners, selectors and tags: they steer the shaping of their neighbours and are never drawn,
// so they stay in their base's run whatever face has them.
bool IsInvisibleJoiner(char32_t c) {
    return c == 0x200B || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

// Characters that belong with the character before them: marks, joiners, variation selectors,
// emoji modifiers and tags. They take their base's face whenever that face has them, so that
// the font places the mark on its own letter.
bool ClingsToBase(hb_unicode_funcs_t* u, char32_t c) {
    switch (hb_unicode_general_category(u, c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            break;
    }
    return IsInvisibleJoiner(c) || (c >= 0x1F3FB && c <= 0x1F3FF);
}

bool IsCommonScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

struct TRun {
    size_t Start, End;     // code point indices
    TFaceInstance* Face;   // null: no installed face has these characters
    hb_script_t Script;
    uint8_t Level;
};

struct TWork {
    std::vector<char32_t> Chars;    // the line's code points, as they are shaped
    std::vector<uint32_t> Source;   // byte offset of each
    std::vector<TRun> Runs;
    std::vector<uint8_t> Levels;    // of the runs
    std::vector<size_t> Order;      // runs in display order
    hb_buffer_t* Buffer = nullptr;
    ~TWork() { if (Buffer) hb_buffer_destroy(Buffer); }
};

TWork& Work() {
    static TWork w;
    if (!w.Buffer) w.Buffer = hb_buffer_create();
    return w;
}

void Decode(TWork& w, const char* s, size_t n) {
    w.Chars.clear();
    w.Source.clear();
    const std::string_view text(s, n);
    for (size_t i = 0; i < n;) {
        w.Source.push_back(uint32_t(i));
        char32_t c = Utf8Decode(text, i);
        if (c == '\t') c = ' ';
        else if (IsControl(c)) c = 0x200B;  // shaped as nothing, keeping its place
        w.Chars.push_back(c);
    }
}

void Itemize(TWork& w, TFaceInstance& face, const uint8_t* levels) {
    hb_unicode_funcs_t* u = hb_unicode_funcs_get_default();
    w.Runs.clear();
    TFaceInstance* prevFace = &face;
    for (size_t i = 0; i < w.Chars.size(); ++i) {
        const char32_t c = w.Chars[i];
        const uint8_t level = levels ? levels[i] : 0;
        TFaceInstance* f;
        if (i > 0 && IsInvisibleJoiner(c))
            f = prevFace ? prevFace : &face;
        else if (c == ' ')  // a blank keeps the run whole where its face has one (emoji faces do not)
            f = prevFace && prevFace->Has(c) ? prevFace : &face;
        else if (i > 0 && ClingsToBase(u, c) && (!prevFace || prevFace->Has(c) || !face.FaceWith(c)))
            f = prevFace;
        else
            f = face.FaceWith(c);
        hb_script_t script = hb_unicode_script(u, c);
        TRun* run = w.Runs.empty() ? nullptr : &w.Runs.back();
        const bool sameScript = !run || IsCommonScript(script) || IsCommonScript(run->Script) || script == run->Script;
        if (run && run->Face == f && run->Level == level && sameScript) {
            if (IsCommonScript(run->Script)) run->Script = script;
            run->End = i + 1;
        } else {
            w.Runs.push_back({i, i + 1, f, script, level});
        }
        prevFace = f;
    }
}

// The runs in display order, by their levels.
void Reorder(TWork& w) {
    w.Levels.resize(w.Runs.size());
    for (size_t i = 0; i < w.Runs.size(); ++i) w.Levels[i] = w.Runs[i].Level;
    OrderByLevels(w.Levels.data(), w.Levels.size(), w.Order);
}

void ShapeRun(TWork& w, const TRun& run, TFaceInstance& primary, const char* s, TShapedLine& out) {
    const bool rtl = run.Level & 1;
    if (!run.Face) {  // boxes, one per character, in the run's order
        const TGlyph& box = primary.IndexedGlyph(kBoxGlyph);
        for (size_t k = 0; k < run.End - run.Start; ++k) {
            const size_t i = rtl ? run.End - 1 - k : run.Start + k;
            out.Glyphs.push_back({&primary, kBoxGlyph, w.Source[i], box.Advance, 0, 0, rtl, false});
        }
        return;
    }
    hb_buffer_t* b = w.Buffer;
    hb_buffer_clear_contents(b);
    hb_buffer_add_codepoints(b, reinterpret_cast<const hb_codepoint_t*>(w.Chars.data()), int(w.Chars.size()),
                             unsigned(run.Start), int(run.End - run.Start));
    hb_buffer_set_direction(b, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (!IsCommonScript(run.Script)) hb_buffer_set_script(b, run.Script);
    hb_buffer_guess_segment_properties(b);
    // Joiners, selectors and format characters steer the shaping and leave no glyph: some faces
    // draw something for the blank glyph that would stand for them.
    hb_buffer_set_flags(b, hb_buffer_flags_t(HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES));
    hb_shape(run.Face->ShapingFont(), b, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &count);
    for (unsigned g = 0; g < count; ++g) {
        const uint32_t at = w.Source[info[g].cluster];
        out.Glyphs.push_back({run.Face, info[g].codepoint, at, pos[g].x_advance, pos[g].x_offset, pos[g].y_offset,
                              rtl, s[at] == '\t'});
    }
}

// The cache key: the face's address, the direction, then the text.
std::string& KeyFor(TFaceInstance& face, TBidiDirection direction, const char* s, size_t n) {
    static std::string key;
    key.clear();
    const uintptr_t id = reinterpret_cast<uintptr_t>(&face);
    key.append(reinterpret_cast<const char*>(&id), sizeof id);
    key.push_back(char(direction));
    key.append(s, n);
    return key;
}

struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view k) const { return std::hash<std::string_view>()(k); }
};
struct TEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};
std::unordered_map<std::string, TShapedLine, THash, TEqual> Cache;
uint32_t CacheGeneration = 0;

void Shape(TFaceInstance& face, const char* s, size_t n, TBidiDirection direction, TShapedLine& out) {
    TWork& w = Work();
    Decode(w, s, n);
    const uint8_t* levels = NeedsBidiLayout(s, n) ? BidiLevels(w.Chars.data(), w.Chars.size(), direction) : nullptr;
    Itemize(w, face, levels);
    Reorder(w);
    out.Glyphs.clear();
    for (size_t r : w.Order) ShapeRun(w, w.Runs[r], face, s, out);
    out.Width = 0;
    for (const TShapedGlyph& g : out.Glyphs) out.Width += g.Advance;
}

}  // namespace

const TShapedLine& ShapeLine(TFaceInstance& face, const char* s, size_t n, TBidiDirection direction) {
    if (CacheGeneration != FaceGeneration()) {
        Cache.clear();
        CacheGeneration = FaceGeneration();
    }
    const std::string& key = KeyFor(face, direction, s, n);
    if (auto hit = Cache.find(std::string_view(key)); hit != Cache.end()) return hit->second;
    // Full: start again, as the glyph caches do; a line shapes again on its next use.
    if (Cache.size() >= kMaxShapedLines) Cache.clear();
    TShapedLine line;
    Shape(face, s, n, direction, line);
    if (CacheGeneration != FaceGeneration()) {
        // Finding a fallback face let another go: the faces chosen before may be gone too.
        Cache.clear();
        CacheGeneration = FaceGeneration();
        Shape(face, s, n, direction, line);
    }
    return Cache.emplace(KeyFor(face, direction, s, n), std::move(line)).first->second;
}

size_t CachedShapedLineCount() { return Cache.size(); }

}  // namespace detail
