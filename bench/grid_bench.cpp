// Full paint of a 1920 x 1080 grid of 100 x 1,000,000 cells, and a one-row scroll with its
// repaint. Reported per frame and per cell drawn.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "grid/Fixselgd.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"

namespace {
struct TBenchGrid {
    // Declared first and so destroyed last: the destructor body frees the form while the driver
    // still exists.
    THeadlessDriver driver;
    TForm* form = nullptr;
    TFixSelDrawGrid* grid = nullptr;
    int64_t cells = 0;
    TBenchGrid()
    {
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 1920, 1080);
        grid = new TFixSelDrawGrid(form);
        grid->SetParent(form);
        grid->SetColCount(100);
        grid->SetRowCount(1000000);
        grid->SetSelFixedCols(1);
        grid->SetSelFixedRows(1);
        grid->SetBounds(0, 0, form->ClientWidth(), form->ClientHeight());
        // The handler captures this, so the object must stay at its address while the grid can
        // paint.
        grid->OnDrawCell = [this](TObject*, int32_t c, int32_t r, int32_t, int32_t, TRect rect, TFixSelGridDrawState) {
            ++cells;
            char text[32];
            std::snprintf(text, sizeof text, "%d,%d", c, r);
            grid->Canvas().TextRect(rect, rect.Left + 2, rect.Top + 2, text);
        };
        form->Show();
        // The first paint happens here, outside the timed loops. It also counts cells, which is
        // why the benchmarks set the counter back to 0.
        driver.RunUntilIdle();
    }
    ~TBenchGrid() { form->Free(); }
};
}  // namespace

static void BM_FullPaint(benchmark::State& state)
{
    TBenchGrid b;
    b.cells = 0;
    for (auto _ : state) {
        // Invalidate requests the repaint and RunUntilIdle carries it out, so both belong in the
        // timed pass.
        b.grid->Invalidate();
        b.driver.RunUntilIdle();
    }
    state.counters["cells/frame"] = double(b.cells) / double(state.iterations());
    // An inverted rate is elapsed seconds divided by cells: 2,000 cells in 0.01 s give 5e-6,
    // printed with an SI prefix as 5u.
    state.counters["ns/cell"] = benchmark::Counter(double(b.cells), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMillisecond);

static void BM_ScrollOneRow(benchmark::State& state)
{
    TBenchGrid b;
    // Starting halfway down leaves room to scroll in both directions.
    b.grid->ScrollTo(2, 500000);
    b.driver.RunUntilIdle();
    b.cells = 0;
    int32_t dir = scLineDown;
    for (auto _ : state) {
        b.grid->ScrollByCode(sbVertical, dir, 0);
        b.driver.RunUntilIdle();
        // Alternating down and up keeps the view within one row of its start, however many
        // iterations run.
        dir = dir == scLineDown ? scLineUp : scLineDown;
    }
    state.counters["cells/frame"] = double(b.cells) / double(state.iterations());
    state.counters["ns/cell"] = benchmark::Counter(double(b.cells), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMicrosecond);
