// Text on the canvas: measuring, TextOut, TextRect and formatted DrawText. Glyphs come from
// the font's cached face; a short text draws without allocating.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/graphics/CanvasRaster.h"
#include "platform/graphics/FontEngine.h"

namespace {

// Pen advance of one character at pen position x (relative to the line start) with tabs.
inline int32_t Advance(detail::TFaceInstance& face, uint8_t ch, int32_t x, bool expandTabs, int32_t tabWidth) {
    // Tab stops lie at multiples of tabWidth from the line start. With tabWidth 48 and x 60 the
    // advance is (60 / 48 + 1) * 48 - 60 = 36; a pen already on a stop moves a full 48, so an
    // expanded tab always has width.
    if (ch == '\t' && expandTabs && tabWidth > 0) return (x / tabWidth + 1) * tabWidth - x;
    return face.Glyph(ch).Advance;
}

}  // namespace

// The running width is fed back into Advance because a tab's width depends on where it starts. A
// piece holding tabs must therefore be measured from its line start, as DrawTextLine draws it.
int32_t TCanvas::MeasureLine(const char* s, size_t n, bool expandTabs, int32_t tabWidth) const {
    detail::TFaceInstance& face = FFont.Face();
    int32_t x = 0;
    for (size_t i = 0; i < n; ++i) x += Advance(face, uint8_t(s[i]), x, expandTabs, tabWidth);
    return x;
}

// Line breaks are not interpreted and tabs count as plain glyphs. Empty text gives width 0 but
// still the full cell height.
TSize TCanvas::TextExtent(const std::string& text) const {
    detail::TFaceInstance& face = FFont.Face();
    return {MeasureLine(text.data(), text.size(), false, 0), face.Ascent + face.Descent};
}

int32_t TCanvas::TextWidth(const std::string& text) const { return TextExtent(text).cx; }
int32_t TCanvas::TextHeight(const std::string& text) const { return TextExtent(text).cy; }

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
                           int32_t underlineIndex) {
    detail::TFaceInstance& face = FFont.Face();
    raster::TTarget t(FSurface);
    uint32_t color = t.Device(FFont.Color());
    // y is the top of the character cell in canvas coordinates. Adding the origin and the ascent
    // gives the device row of the baseline, from which glyph tops count upwards and underlines
    // downwards.
    int32_t ox = x + FOrigin.X, baseline = y + FOrigin.Y + face.Ascent;
    TRect bounds = FClip.Bounds();
    int32_t pen = 0;
    for (size_t i = 0; i < n; ++i) {
        uint8_t ch = uint8_t(s[i]);
        const detail::TGlyph& g = face.Glyph(ch);
        int32_t adv = Advance(face, ch, pen, expandTabs, tabWidth);
        // The index counts from the start of this line, so it is compared with i directly. The
        // mark is as wide as the character's advance.
        if (int32_t(i) == underlineIndex) {
            int32_t uy = baseline + face.UnderlinePos;
            raster::FillClipped(t, FClip, Rect(ox + pen, uy, ox + pen + adv, uy + face.UnderlineThickness),
                                color, pmCopy);
        }
        // A glyph without a bitmap and an expanded tab paint nothing, but the pen still moves by
        // adv below.
        if (g.Bits && !(ch == '\t' && expandTabs)) {
            TRect gr = Bounds(ox + pen + g.Left, baseline - g.Top, g.Width, g.Height);
            TRect part;
            if (IntersectRect(part, gr, bounds)) {
                for (const TRect& c : FClip.Rects()) {
                    // This break relies on the clip rectangles being ordered by Top: once one
                    // starts below the glyph, so do the rest.
                    if (c.Top >= gr.Bottom) break;
                    if (!IntersectRect(part, c, gr)) continue;
                    for (int32_t py = part.Top; py < part.Bottom; ++py) {
                        // Glyph bitmaps hold one byte per pixel. The pointer is shifted back by
                        // gr.Left so that the device column indexes it directly: with gr.Left 100,
                        // row[100] is the glyph's first column.
                        const uint8_t* row = g.Bits + size_t(py - gr.Top) * size_t(g.Width) - size_t(gr.Left);
                        uint32_t* dst = t.At(0, py);
                        for (int32_t px = part.Left; px < part.Right; ++px)
                            if (row[px]) dst[px] = color;
                    }
                }
            }
        }
        pen += adv;
    }
    // The style lines run from the line start to the final pen position, so they also cross spaces
    // and tabs.
    TFontStyles style = FFont.Style();
    if (style & fsUnderline) {
        int32_t uy = baseline + face.UnderlinePos;
        raster::FillClipped(t, FClip, Rect(ox, uy, ox + pen, uy + face.UnderlineThickness), color, pmCopy);
    }
    if (style & fsStrikeOut) {
        int32_t sy = baseline - face.StrikeOutPos;
        raster::FillClipped(t, FClip, Rect(ox, sy, ox + pen, sy + face.UnderlineThickness), color, pmCopy);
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
    size_t Start, Length;
    int32_t Mnemonic;  // index in the prepared text, or -1
};

// Reused between calls: formatted drawing allocates only when a text is longer than any before.
std::string Prepared;
// Runs parallel to Prepared: both must grow together, since addLine reads it with offsets into
// Prepared.
std::vector<int32_t> MnemonicAt;  // per prepared character: was it preceded by a lone '&'
std::vector<TLine> Lines;

}  // namespace

// Works in passes: strip prefixes into Prepared, split it into Lines, then either measure or draw
// them. With DT_CALCRECT only r is changed and no surface is required.
int32_t TCanvas::DrawText(const std::string& text, TRect& r, uint32_t format) {
    detail::TFaceInstance& face = FFont.Face();
    bool expandTabs = format & DT_EXPANDTABS;
    // A tab is eight average characters wide; the lower bound of 1 keeps tabWidth positive, which
    // Advance needs to expand tabs.
    int32_t tabWidth = 8 * std::max(1, face.AveCharWidth);
    int32_t lineHeight = face.Ascent + face.Descent;

    // Prefix processing: "&&" is "&", "&x" underlines x.
    Prepared.clear();
    MnemonicAt.clear();
    if (format & DT_NOPREFIX) {
        Prepared.assign(text);
        MnemonicAt.assign(text.size(), 0);
    } else {
        for (size_t i = 0; i < text.size(); ++i) {
            bool mark = false;
            // "A&&B &C" becomes "A&B C" with only the C marked. A single '&' at the very end has
            // nothing to mark and is dropped.
            if (text[i] == '&' && i + 1 < text.size()) {
                ++i;
                mark = text[i] != '&';
            } else if (text[i] == '&') {
                continue;
            }
            Prepared.push_back(text[i]);
            MnemonicAt.push_back(mark ? 1 : 0);
        }
    }

    // Lines, then word wrapping inside each line.
    Lines.clear();
    // Only the first mark in a line is kept, as an offset from the line's start, which is what
    // DrawTextLine expects.
    auto addLine = [&](size_t start, size_t len) {
        int32_t m = -1;
        for (size_t k = 0; k < len; ++k)
            if (MnemonicAt[start + k]) { m = int32_t(k); break; }
        Lines.push_back({start, len, m});
    };
    // Fills each line with as many words as fit. An empty paragraph still adds a line, so blank
    // lines keep their height.
    auto wrap = [&](size_t start, size_t end) {
        if (!(format & DT_WORDBREAK) || start == end) { addLine(start, end - start); return; }
        int32_t width = r.Width();
        size_t pos = start;
        while (pos < end) {
            size_t lineEnd = pos;  // end of the last word that fits
            size_t k = pos;
            while (k < end) {
                size_t wordEnd = k;
                while (wordEnd < end && Prepared[wordEnd] != ' ') ++wordEnd;
                // Measured from the line start each time rather than summed per word, so that
                // spaces and tabs in between count at their real positions.
                int32_t w = MeasureLine(Prepared.data() + pos, wordEnd - pos, expandTabs, tabWidth);
                // With width 50 and running widths 20, 45 and 75 for "one two three", the third
                // word stops the loop and lineEnd stays after "two".
                if (w > width && lineEnd > pos) break;
                lineEnd = wordEnd;
                k = wordEnd;
                while (k < end && Prepared[k] == ' ') ++k;
                if (w > width) break;  // an overlong word stays alone on its line
            }
            // Reached when the line holds only spaces. They become one line, and pos is sure to
            // move on, so the outer loop ends.
            if (lineEnd == pos) lineEnd = std::max(k, pos + 1);
            addLine(pos, lineEnd - pos);
            pos = lineEnd;
            while (pos < end && Prepared[pos] == ' ') ++pos;
        }
    };
    if (format & DT_SINGLELINE) {
        wrap(0, Prepared.size());
    } else {
        size_t start = 0;
        // The loop includes the position after the last character so that the final paragraph is
        // added too: "a\n" gives two lines and an empty text gives one.
        for (size_t i = 0; i <= Prepared.size(); ++i) {
            if (i == Prepared.size() || Prepared[i] == '\n' || Prepared[i] == '\r') {
                wrap(start, i);
                // A carriage return followed by a line feed counts as one break.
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
            widest = std::max(widest, MeasureLine(Prepared.data() + l.Start, l.Length, expandTabs, tabWidth));
        // r may change only now, because wrapping has used its width.
        r.Right = r.Left + widest;
        r.Bottom = r.Top + total;
        return total;
    }

    RequireSurface();
    int32_t y = r.Top;
    if (format & DT_SINGLELINE) {
        // Text taller than r starts above it: height 10 and line height 14 give an offset of -2.
        // Vertical alignment applies to DT_SINGLELINE alone.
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
            int32_t w = MeasureLine(s, l.Length, expandTabs, tabWidth);
            int32_t x = r.Left;
            if (format & DT_CENTER) x = r.Left + (r.Width() - w) / 2;
            else if (format & DT_RIGHT) x = r.Right - w;
            if (opaque)
                raster::FillClipped(t, FClip, Offsetted(Bounds(x, y, w, lineHeight), FOrigin.X, FOrigin.Y),
                                    t.Device(FBrush.Color()), pmCopy);
            DrawTextLine(x, y, s, l.Length, expandTabs, tabWidth, l.Mnemonic);
            y += lineHeight;
        }
    } catch (...) {
        if (clip) RestoreClip();
        throw;
    }
    if (clip) RestoreClip();
    // For centred or bottom-aligned text the result reaches from r.Top to the text's lower edge:
    // height 30 and line height 14, centred, give 8 + 14 = 22.
    return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - r.Top : total;
}
