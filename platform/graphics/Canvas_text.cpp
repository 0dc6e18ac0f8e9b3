// Text on the canvas: measuring, TextOut, TextRect and formatted DrawText. Text is UTF-8 (a
// malformed byte is one U+FFFD). Text below U+0300 goes glyph by glyph through the face's flat
// table and draws without allocating; other text is shaped (Shaping.h) and its shaped lines are
// cached. Measuring walks the same glyphs drawing does.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Utf8.h"
#include "platform/graphics/Bidi.h"
#include "platform/graphics/CanvasRaster.h"
#include "platform/graphics/FontEngine.h"
#include "platform/graphics/Shaping.h"

namespace {

// The character at s[i]; i moves past it. ASCII needs no call.
inline char32_t NextChar(const char* s, size_t n, size_t& i) {
    const uint8_t b = uint8_t(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    return Utf8Decode(std::string_view(s, n), i);
}

inline int32_t TabAdvance(int32_t x, int32_t tabWidth) { return (x / tabWidth + 1) * tabWidth - x; }

// Where a glyph's ink goes: its picture and its offset from the pen position (y up).
struct TInk {
    const detail::TGlyph* Glyph;  // null for a tab, which has no ink
    int32_t Dx, Dy;
    bool OwnFace;  // of the line's face: another face's ink is kept to the line's cell
};

// Calls put(pen, advance, cluster, rightToLeft, ink) for every glyph of a line in display order,
// pen starting at x (tab stops count from the line start); ink() renders the glyph, so measuring
// never does. A tab is expanded to the next stop when asked, else it is as wide as a space.
// Text below U+0300 goes glyph by glyph through the face's flat table; other text is shaped.
template <class TPut>
int32_t WalkLine(detail::TFaceInstance& face, const char* s, size_t n, bool expandTabs, int32_t tabWidth,
                 int32_t x, detail::TBidiDirection direction, TPut&& put) {
    const bool tabStops = expandTabs && tabWidth > 0;
    if (!detail::NeedsShaping(s, n)) {
        for (size_t i = 0; i < n;) {
            const uint32_t at = uint32_t(i);
            const char32_t ch = NextChar(s, n, i);
            if (ch == '\t') {
                const int32_t adv = tabStops ? TabAdvance(x, tabWidth) : face.Glyph(' ').Advance;
                put(x, adv, at, false, [] { return TInk{nullptr, 0, 0, true}; });
                x += adv;
                continue;
            }
            const detail::TGlyph& g = face.Glyph(ch);
            put(x, g.Advance, at, false, [&g] { return TInk{&g, 0, 0, true}; });
            x += g.Advance;
        }
        return x;
    }
    const detail::TShapedLine& line = detail::ShapeLine(face, s, n, direction);
    for (const detail::TShapedGlyph& g : line.Glyphs) {
        const int32_t adv = g.Tab && tabStops ? TabAdvance(x, tabWidth) : g.Advance;
        put(x, adv, g.Cluster, g.RightToLeft, [&g, &face] {
            if (g.Tab) return TInk{nullptr, 0, 0, true};
            return TInk{&g.Face->IndexedGlyph(g.Index), g.XOffset, g.YOffset, g.Face == &face};
        });
        x += adv;
    }
    return x;
}

}  // namespace

int32_t TCanvas::MeasureLine(const char* s, size_t n, bool expandTabs, int32_t tabWidth, int32_t x,
                             detail::TBidiDirection direction) const {
    return WalkLine(FFont.Face(), s, n, expandTabs, tabWidth, x, direction, [](int32_t, int32_t, uint32_t, bool, auto&&) {});
}

// Line breaks are not interpreted and tabs count as plain glyphs. Empty text gives width 0 but
// still the full cell height.
TSize TCanvas::TextExtent(const std::string& text) const {
    detail::TFaceInstance& face = FFont.Face();
    return {MeasureLine(text.data(), text.size(), false, 0), face.Ascent + face.Descent};
}

int32_t TCanvas::TextWidth(const std::string& text) const { return TextExtent(text).cx; }
int32_t TCanvas::TextHeight(const std::string& text) const { return TextExtent(text).cy; }

void TCanvas::TextCaretStops(const std::string& text, std::vector<int32_t>& xs) const {
    const size_t n = text.size();
    xs.assign(n + 1, -1);
    // The logical start of a left-to-right glyph is its left edge, of a right-to-left one its
    // right edge; the end of the text is after its last character in the same sense.
    uint32_t lastCluster = 0;
    int32_t lastEnd = 0;
    WalkLine(FFont.Face(), text.data(), n, false, 0, 0, {}, [&](int32_t pen, int32_t adv, uint32_t at, bool rtl, auto&&) {
        if (xs[at] < 0) xs[at] = rtl ? pen + adv : pen;
        if (at >= lastCluster) {
            lastCluster = at;
            lastEnd = rtl ? pen : pen + adv;
        }
    });
    xs[n] = lastEnd;
    // Offsets inside a character or a cluster stand where its start does.
    int32_t carry = 0;
    for (size_t i = 0; i < n; ++i) {
        if (xs[i] < 0) xs[i] = carry;
        carry = xs[i];
    }
}

TTextMetric TCanvas::TextMetrics() const {
    detail::TFaceInstance& face = FFont.Face();
    TTextMetric m;
    m.tmAscent = face.Ascent;
    m.tmDescent = face.Descent;
    m.tmHeight = face.Ascent + face.Descent;
    // With ascent 10, descent 3 and an em of 11 this gives 2; an em larger than the cell gives 0
    // rather than a negative value.
    m.tmInternalLeading = std::max(0, m.tmHeight - face.EmPixels);
    m.tmAveCharWidth = face.AveCharWidth;
    m.tmMaxCharWidth = face.MaxCharWidth;
    return m;
}

// Glyphs of one line in the font colour, with underline and strike-out; no background.
// underlineIndex marks one character to underline (a mnemonic), or -1.
void TCanvas::DrawTextLine(int32_t x, int32_t y, const char* s, size_t n, bool expandTabs, int32_t tabWidth,
                           int32_t underlineIndex, detail::TBidiDirection direction) {
    detail::TFaceInstance& face = FFont.Face();
    raster::TTarget t(FSurface);
    uint32_t color = t.Device(FFont.Color());
    int32_t ox = x + FOrigin.X, baseline = y + FOrigin.Y + face.Ascent;
    const TRect bounds = FClip.Bounds();
    TRect cellBounds = bounds;  // ink of other faces stays inside the line's cell
    cellBounds.Top = std::max(bounds.Top, baseline - face.Ascent);
    cellBounds.Bottom = std::min(bounds.Bottom, baseline + face.Descent);
    const int32_t end = WalkLine(face, s, n, expandTabs, tabWidth, 0, direction,
                                 [&](int32_t pen, int32_t adv, uint32_t at, bool, auto&& ink) {
        if (int32_t(at) == underlineIndex) {
            int32_t uy = baseline + face.UnderlinePos;
            raster::FillClipped(t, FClip, Rect(ox + pen, uy, ox + pen + adv, uy + face.UnderlineThickness),
                                color, pmCopy);
        }
        const TInk k = ink();
        const detail::TGlyph* g = k.Glyph;
        if (!g || (!g->Bits && !g->Colour)) return;
        const TRect gr = Bounds(ox + pen + k.Dx + g->Left, baseline - k.Dy - g->Top, g->Width, g->Height);
        TRect part;
        if (!IntersectRect(part, gr, k.OwnFace ? bounds : cellBounds)) return;
        const TRect limit = part;
        for (const TRect& c : FClip.Rects()) {
            if (c.Top >= limit.Bottom) break;
            if (!IntersectRect(part, c, limit)) continue;
            for (int32_t py = part.Top; py < part.Bottom; ++py) {
                // Indexed from the glyph's own left edge, which may lie left of the surface.
                const size_t row = size_t(py - gr.Top) * size_t(g->Width);
                uint32_t* dst = t.At(0, py);
                if (g->Colour) {
                    for (int32_t px = part.Left; px < part.Right; ++px)
                        dst[px] = raster::BlendPremultiplied(dst[px], g->Colour[row + size_t(px - gr.Left)]);
                } else {
                    for (int32_t px = part.Left; px < part.Right; ++px)
                        if (g->Bits[row + size_t(px - gr.Left)]) dst[px] = color;
                }
            }
        }
    });
    TFontStyles style = FFont.Style();
    if (style & fsUnderline) {
        int32_t uy = baseline + face.UnderlinePos;
        raster::FillClipped(t, FClip, Rect(ox, uy, ox + end, uy + face.UnderlineThickness), color, pmCopy);
    }
    if (style & fsStrikeOut) {
        int32_t sy = baseline - face.StrikeOutPos;
        raster::FillClipped(t, FClip, Rect(ox, sy, ox + end, sy + face.UnderlineThickness), color, pmCopy);
    }
}

// Fills the text's cell if the background is opaque, then draws the glyphs over it. The pen
// position is kept without the origin, at the right end of the text, so a following call can
// continue there.
void TCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
    RequireSurface();
    TSize ext = TextExtent(text);
    if (FBkMode == bkOpaque && FBrush.Style() != bsClear) {
        raster::TTarget t(FSurface);
        raster::FillClipped(t, FClip, Offsetted(Bounds(x, y, ext.cx, ext.cy), FOrigin.X, FOrigin.Y),
                            t.Device(FBrush.Color()), pmCopy);
    }
    DrawTextLine(x, y, text.data(), text.size(), false, 0, -1);
    FPenPos = {x + ext.cx, y};
}

// Unlike TextOut, this fills the whole of r, clips the glyphs to it and leaves the pen position
// alone. The clip is saved before the try block so that either way out restores it exactly once.
void TCanvas::TextRect(const TRect& r, int32_t x, int32_t y, const std::string& text) {
    RequireSurface();
    SaveClip();
    try {
        IntersectClipRect(r);
        if (FBkMode == bkOpaque && FBrush.Style() != bsClear) {
            raster::TTarget t(FSurface);
            raster::FillClipped(t, FClip, Offsetted(r, FOrigin.X, FOrigin.Y), t.Device(FBrush.Color()), pmCopy);
        }
        DrawTextLine(x, y, text.data(), text.size(), false, 0, -1);
    } catch (...) {
        RestoreClip();
        throw;
    }
    RestoreClip();
}

namespace {

struct TLine {
    size_t Start, Length;  // bytes of the prepared text
    int32_t Mnemonic;      // byte offset in the line of the character to underline, or -1
    detail::TBidiDirection Direction;  // of the paragraph the line was wrapped from
};

// Reused between calls: formatted drawing allocates only when a text is longer than any before.
std::string Prepared;
std::vector<int32_t> MnemonicAt;  // per prepared byte: does a character preceded by a lone '&' start here
std::vector<TLine> Lines;

// Scripts written without spaces between words: a line may break before or after each of
// these characters (ideographs, kana, their punctuation and full-width forms).
bool BreaksAround(char32_t c) {
    return (c >= 0x2E80 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation, small kana and marks that never start a line; opening brackets that
// never end one.
bool NoBreakBefore(char32_t c) {
    switch (c) {
        case 0x3001: case 0x3002: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
        case 0x3015: case 0x3017: case 0x3019: case 0x301B: case 0x309D: case 0x309E: case 0x30FC:
        case 0x30FD: case 0x30FE: case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A:
        case 0xFF1B: case 0xFF1F: case 0xFF3D: case 0xFF5D:
        case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083:
        case 0x3085: case 0x3087: case 0x308E: case 0x3095: case 0x3096:
        case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3:
        case 0x30E5: case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6:
            return true;
        default:
            return false;
    }
}

bool NoBreakAfter(char32_t c) {
    switch (c) {
        case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016:
        case 0x3018: case 0x301A: case 0xFF08: case 0xFF3B: case 0xFF5B:
            return true;
        default:
            return false;
    }
}

bool BreakBetween(char32_t a, char32_t b) {
    return (BreaksAround(a) || BreaksAround(b)) && !NoBreakBefore(b) && !NoBreakAfter(a);
}

}  // namespace

int32_t TCanvas::DrawText(const std::string& text, TRect& r, uint32_t format) {
    detail::TFaceInstance& face = FFont.Face();
    bool expandTabs = format & DT_EXPANDTABS;
    int32_t tabWidth = 8 * std::max(1, face.AveCharWidth);
    int32_t lineHeight = face.Ascent + face.Descent;

    // Prefix processing: "&&" is "&", "&x" underlines x (the whole character).
    Prepared.clear();
    MnemonicAt.clear();
    if (format & DT_NOPREFIX) {
        Prepared.assign(text);
        MnemonicAt.assign(text.size(), 0);
    } else {
        for (size_t i = 0; i < text.size();) {
            bool mark = false;
            if (text[i] == '&') {
                if (++i == text.size()) break;
                mark = text[i] != '&';
            }
            const size_t next = Utf8Next(text, i);
            Prepared.append(text, i, next - i);
            MnemonicAt.push_back(mark ? 1 : 0);
            MnemonicAt.insert(MnemonicAt.end(), next - i - 1, 0);
            i = next;
        }
    }

    // Lines, then word wrapping inside each line: at spaces, and between the characters of
    // scripts written without them. Widths add up character by character, so a line is
    // measured once.
    // A paragraph is broken in logical order; each of its lines is reordered for display on its
    // own, in the direction of the paragraph's first strong character.
    Lines.clear();
    detail::TBidiDirection direction{};
    auto addLine = [&](size_t start, size_t len) {
        int32_t m = -1;
        for (size_t k = 0; k < len; ++k)
            if (MnemonicAt[start + k]) { m = int32_t(k); break; }
        Lines.push_back({start, len, m, direction});
    };
    const char* p = Prepared.data();
    auto wrap = [&](size_t start, size_t end) {
        direction = detail::TBidiDirection::Auto;
        if (!(format & DT_WORDBREAK) || start == end) { addLine(start, end - start); return; }
        if (detail::NeedsBidiLayout(p + start, end - start))
            direction = detail::FirstStrongDirection(p + start, end - start);
        const std::string_view line(p, end);
        int32_t width = r.Width();
        size_t pos = start;
        while (pos < end) {
            size_t lineEnd = pos;  // end of the last word that fits
            size_t k = pos;
            int32_t x = 0;         // width from pos to k
            while (k < end) {
                size_t wordEnd = k;
                char32_t prev = 0;
                while (wordEnd < end) {
                    size_t next = wordEnd;
                    const char32_t c = Utf8Decode(line, next);
                    if (c == ' ' || (wordEnd > k && BreakBetween(prev, c))) break;
                    prev = c;
                    wordEnd = next;
                }
                int32_t w = MeasureLine(p + k, wordEnd - k, expandTabs, tabWidth, x, direction);
                if (w > width && lineEnd > pos) break;
                lineEnd = wordEnd;
                k = wordEnd;
                while (k < end && p[k] == ' ') ++k;
                x = MeasureLine(p + wordEnd, k - wordEnd, expandTabs, tabWidth, w, direction);
                if (w > width) break;  // an overlong word stays alone on its line
            }
            if (lineEnd == pos) lineEnd = std::max(k, Utf8Next(line, pos));
            addLine(pos, lineEnd - pos);
            pos = lineEnd;
            while (pos < end && p[pos] == ' ') ++pos;
        }
    };
    if (format & DT_SINGLELINE) {
        wrap(0, Prepared.size());
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= Prepared.size(); ++i) {
            if (i == Prepared.size() || Prepared[i] == '\n' || Prepared[i] == '\r') {
                wrap(start, i);
                if (i < Prepared.size() && Prepared[i] == '\r' && i + 1 < Prepared.size() && Prepared[i + 1] == '\n')
                    ++i;
                start = i + 1;
            }
        }
    }

    int32_t total = int32_t(Lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        int32_t widest = 0;
        for (const TLine& l : Lines)
            widest = std::max(widest,
                              MeasureLine(Prepared.data() + l.Start, l.Length, expandTabs, tabWidth, 0, l.Direction));
        r.Right = r.Left + widest;
        r.Bottom = r.Top + total;
        return total;
    }

    RequireSurface();
    int32_t y = r.Top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = r.Top + (r.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM) y = r.Bottom - lineHeight;
    }
    bool clip = !(format & DT_NOCLIP);
    bool opaque = FBkMode == bkOpaque && FBrush.Style() != bsClear;
    if (clip) {
        SaveClip();
        IntersectClipRect(r);
    }
    try {
        raster::TTarget t(FSurface);
        for (const TLine& l : Lines) {
            const char* s = Prepared.data() + l.Start;
            int32_t w = MeasureLine(s, l.Length, expandTabs, tabWidth, 0, l.Direction);
            int32_t x = r.Left;
            if (format & DT_CENTER) x = r.Left + (r.Width() - w) / 2;
            else if (format & DT_RIGHT) x = r.Right - w;
            if (opaque)
                raster::FillClipped(t, FClip, Offsetted(Bounds(x, y, w, lineHeight), FOrigin.X, FOrigin.Y),
                                    t.Device(FBrush.Color()), pmCopy);
            DrawTextLine(x, y, s, l.Length, expandTabs, tabWidth, l.Mnemonic, l.Direction);
            y += lineHeight;
        }
    } catch (...) {
        if (clip) RestoreClip();
        throw;
    }
    if (clip) RestoreClip();
    return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - r.Top : total;
}
