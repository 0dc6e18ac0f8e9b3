// Window system costs: sending and posting a message through a replaced procedure, and a full
// invalidate + paint + present cycle of a 1920 x 1080 window on the headless backend.
#include <benchmark/benchmark.h>

#include "platform/backend/headless/Headless.h"
#include "platform/windows/Windows.h"

namespace {

HWND MakeWindow(TRect bounds, HWND parent, TWindowProc proc)
{
    TCreateParams p;
    p.Parent = parent;
    p.Style = WS_VISIBLE | (parent ? WS_CHILD : 0);
    p.Bounds = bounds;
    p.WindowProc = std::move(proc);
    return CreateWindow(p);
}

void BM_SendMessage(benchmark::State& state)
{
    THeadlessDriver driver;
    int64_t counter = 0;
    HWND wnd = MakeWindow(Bounds(0, 0, 100, 100), nullptr, [&](HWND w, TMessage& m) {
        if (m.Msg == WM_USER) ++counter;
        else DefWindowProc(w, m);
    });
    // One interception in front, as a control hooking another window's procedure does.
    TWindowProc previous = SetWindowProc(wnd, [&](HWND w, TMessage& m) { CallWindowProc(previous, w, m); });
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(wnd, WM_USER, 1, 2));
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_SendMessage);

// Post, then take and dispatch through the loop (queue, CN pre-dispatch for keys excluded).
void BM_PostAndDispatch(benchmark::State& state)
{
    THeadlessDriver driver;
    int64_t counter = 0;
    HWND wnd = MakeWindow(Bounds(0, 0, 100, 100), nullptr, [&](HWND w, TMessage& m) {
        if (m.Msg == WM_USER) ++counter;
        else DefWindowProc(w, m);
    });
    driver.RunUntilIdle();
    const int batch = 1000;
    TMsg msg;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) PostMessage(wnd, WM_USER, WPARAM(i));
        while (PeekMessage(msg, PM_REMOVE)) DispatchMessage(msg);
    }
    state.SetItemsProcessed(state.iterations() * batch);
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_PostAndDispatch);

// Key messages go through the CN_KEYDOWN notification first.
void BM_KeyDispatch(benchmark::State& state)
{
    THeadlessDriver driver;
    HWND wnd = MakeWindow(Bounds(0, 0, 100, 100), nullptr, [](HWND w, TMessage& m) { DefWindowProc(w, m); });
    SetFocus(wnd);
    driver.RunUntilIdle();
    TMsg msg{wnd, TMessage{WM_KEYDOWN, VK_DOWN, 1, 0}, 0, {}};
    for (auto _ : state) benchmark::DoNotOptimize(DispatchMessage(msg));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyDispatch);

// Invalidate the whole 1920 x 1080 window (with 30 child windows on top, cut out of the
// paint), paint it with one FillRect, and present: one frame.
void BM_InvalidatePaintPresentFullHD(benchmark::State& state)
{
    THeadlessDriver driver;
    TColor colour = clWhite;
    HWND top = MakeWindow(Bounds(0, 0, 1920, 1080), nullptr, [&](HWND w, TMessage& m) {
        if (m.Msg != WM_PAINT) return DefWindowProc(w, m);
        TPaintStruct ps;
        if (TCanvas* c = BeginPaint(w, ps)) {
            c->Brush().SetColor(colour);
            c->FillRect(GetClientRect(w));
        }
        EndPaint(w, ps);
    });
    for (int i = 0; i < int(state.range(0)); ++i)
        MakeWindow(Bounds(20 + (i % 6) * 300, 20 + (i / 6) * 200, 250, 150), top, nullptr);
    driver.RunUntilIdle();
    uint64_t pixels0 = driver.Backend().PresentedPixels();
    for (auto _ : state) {
        colour = colour == clWhite ? clSilver : clWhite;
        InvalidateRect(top, nullptr, true);
        driver.RunUntilIdle();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["presented_px_per_frame"] =
        double(driver.Backend().PresentedPixels() - pixels0) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_InvalidatePaintPresentFullHD)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);

// Many small invalidations merge into one paint of their union.
void BM_ManySmallInvalidationsOnePaint(benchmark::State& state)
{
    THeadlessDriver driver;
    int paints = 0;
    HWND top = MakeWindow(Bounds(0, 0, 1920, 1080), nullptr, [&](HWND w, TMessage& m) {
        if (m.Msg != WM_PAINT) return DefWindowProc(w, m);
        ++paints;
        TPaintStruct ps;
        if (TCanvas* c = BeginPaint(w, ps)) {
            c->Brush().SetColor(clWhite);
            c->FillRect(GetClientRect(w));
        }
        EndPaint(w, ps);
    });
    driver.RunUntilIdle();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            TRect cell = Bounds((i % 10) * 64, (i / 10) * 20, 64, 20);  // a 10 x 10 block of cells
            InvalidateRect(top, &cell, false);
        }
        driver.RunUntilIdle();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    state.counters["paints_per_iteration"] = double(paints - 1) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_ManySmallInvalidationsOnePaint)->Unit(benchmark::kMicrosecond);

// Scrolling a full-HD window by one 20-pixel row: move pixels, repaint the strip.
void BM_ScrollWindowFullHD(benchmark::State& state)
{
    THeadlessDriver driver;
    HWND top = MakeWindow(Bounds(0, 0, 1920, 1080), nullptr, nullptr);
    driver.RunUntilIdle();
    for (auto _ : state) {
        ScrollWindowEx(top, 0, -20, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
        driver.RunUntilIdle();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollWindowFullHD)->Unit(benchmark::kMicrosecond);

}  // namespace
