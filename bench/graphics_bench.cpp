// Per-operation costs of the paint path: fills, lines, short text (Latin, and Greek with CJK
// from a fallback face) and the two-blit transparent glyph draw with a ready mask.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "platform/graphics/Bitmap.h"

namespace {

// Each benchmark builds its own 800 x 600 target before the loop, so creating it is not timed.
struct TScreen {
    TScreen() : B(800, 600, pf32bit) {}
    TBitmap B;
};

void BM_FillRect_Cell(benchmark::State& state) {
    TScreen s;
    TCanvas& c = s.B.Canvas();
    int i = 0;
    for (auto _ : state) {
        // The colour flips on every pass, clHighlight first because i starts at 0, so no fill
        // repeats the colour already there. SetColor counts towards the figure.
        c.Brush().SetColor((i++ & 1) ? clWindow : clHighlight);
        c.FillRect(Rect(10, 10, 110, 29));  // one 100 x 19 grid cell
    }
    benchmark::DoNotOptimize(s.B.PixelData().data());
}
BENCHMARK(BM_FillRect_Cell);

void BM_LineTo_Horizontal(benchmark::State& state) {
    TScreen s;
    TCanvas& c = s.B.Canvas();
    for (auto _ : state) {
        // Going back to the start makes every pass draw the same 100-pixel line.
        c.MoveTo(10, 20);
        c.LineTo(110, 20);
    }
    benchmark::DoNotOptimize(s.B.PixelData().data());
}
BENCHMARK(BM_LineTo_Horizontal);

void BM_LineTo_DottedXorVertical(benchmark::State& state) {
    TScreen s;
    TCanvas& c = s.B.Canvas();
    c.Pen().SetStyle(psDot);
    // With xor, drawing the same line again undoes it, so the pixels keep changing instead of
    // settling after the first pass.
    c.Pen().SetMode(pmXor);
    for (auto _ : state) {
        c.MoveTo(50, 0);
        c.LineTo(50, 600);  // a full-height sizing line
    }
    benchmark::DoNotOptimize(s.B.PixelData().data());
}
BENCHMARK(BM_LineTo_DottedXorVertical);

void ReportAllocations(benchmark::State& state, uint64_t since) {
    state.counters["allocs/op"] = double(gAllocations.load() - since) / double(state.iterations());
}

void TextOut(benchmark::State& state, const std::string& text) {
    TScreen s;
    TCanvas& c = s.B.Canvas();
    c.SetBkMode(bkTransparent);
    c.TextOut(0, 0, text);  // renders the glyphs once
    const uint64_t a0 = gAllocations.load();
    for (auto _ : state) c.TextOut(10, 10, text);
    ReportAllocations(state, a0);
    benchmark::DoNotOptimize(s.B.PixelData().data());
}

void BM_TextOut_Short(benchmark::State& state) { TextOut(state, "Item 1234"); }
BENCHMARK(BM_TextOut_Short);

// Nine characters as the Latin one: Greek from the requested face, ideographs from a fallback
// face (boxes where none is installed).
void BM_TextOut_GreekCjk(benchmark::State& state) { TextOut(state, "Ωμέγα 日本語"); }
BENCHMARK(BM_TextOut_GreekCjk);

void DrawTextCell(benchmark::State& state, const std::string& text, uint32_t format) {
    TScreen s;
    TCanvas& c = s.B.Canvas();
    TRect warm = Rect(10, 12, 110, 29);
    c.DrawText(text, warm, format);
    const uint64_t a0 = gAllocations.load();
    for (auto _ : state) {
        TRect r = Rect(10, 12, 110, 29);
        c.DrawText(text, r, format);
    }
    ReportAllocations(state, a0);
    benchmark::DoNotOptimize(s.B.PixelData().data());
}

void BM_DrawText_CellFlags(benchmark::State& state) { DrawTextCell(state, "Item 1234", DT_NOPREFIX | DT_EXPANDTABS); }
BENCHMARK(BM_DrawText_CellFlags);

void BM_DrawText_CellFlagsGreekCjk(benchmark::State& state) {
    DrawTextCell(state, "Ωμέγα 日本語", DT_NOPREFIX | DT_EXPANDTABS);
}
BENCHMARK(BM_DrawText_CellFlagsGreekCjk);

// A paragraph wrapped to a narrow rectangle: spaces in the Greek, none in the Japanese.
void BM_DrawText_WordBreakGreekCjk(benchmark::State& state) {
    DrawTextCell(state, "Ωμέγα Кот Größe 日本語の文字は空白なしで折り返す", DT_WORDBREAK | DT_NOCLIP);
}
BENCHMARK(BM_DrawText_WordBreakGreekCjk);

// A 16 x 16 glyph whose mask and cut-out image are ready: AND the mask, OR the image.
void BM_TransparentGlyph_TwoBlits(benchmark::State& state) {
    TScreen s;
    TBitmap glyph(16, 16, pf32bit), mask(16, 16), image(16, 16);
    glyph.Canvas().Brush().SetColor(clOlive);
    glyph.Canvas().FillRect(Rect(0, 0, 16, 16));
    glyph.Canvas().Brush().SetColor(clYellow);
    glyph.Canvas().FillRect(Rect(3, 3, 13, 13));
    mask.Canvas().Draw(0, 0, glyph);
    mask.Canvas().Brush().SetColor(clOlive);
    mask.SetMonochrome(true);
    image.Canvas().Draw(0, 0, glyph);
    TCanvas& c = s.B.Canvas();
    for (auto _ : state) {
        // The one-bit mask is drawn in these two colours: under AND, white keeps the target's
        // pixels and black clears them.
        c.Brush().SetColor(clWhite);
        c.Font().SetColor(clBlack);
        c.SetCopyMode(cmSrcAnd);
        c.Draw(20, 20, mask);
        // The image has to come second: ORed in first, it would itself be cleared wherever the
        // mask is black.
        c.SetCopyMode(cmSrcPaint);
        c.Draw(20, 20, image);
    }
    benchmark::DoNotOptimize(s.B.PixelData().data());
}
BENCHMARK(BM_TransparentGlyph_TwoBlits);

void BM_StretchDraw_Glyph(benchmark::State& state) {
    TScreen s;
    TBitmap glyph(16, 16, pf32bit);
    TCanvas& c = s.B.Canvas();
    // Enlarges 16 x 16 to 100 x 100, a factor of 6.25 each way.
    for (auto _ : state) c.StretchDraw(Rect(20, 20, 120, 120), glyph);
    benchmark::DoNotOptimize(s.B.PixelData().data());
}
BENCHMARK(BM_StretchDraw_Glyph);

}  // namespace
