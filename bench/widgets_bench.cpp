// Editing costs in a single-line edit holding a long text: a click and a drag step, and a
// paint with a selection and the caret, each of which measures the line once whatever its
// length (the per-length figure stays flat).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/Edit.h"

namespace {

void BM_EditClickInALongLine(benchmark::State& state)
{
    THeadlessDriver driver;
    auto app = std::make_unique<TApplication>(nullptr);
    TForm* form = TCustomForm::Create<TForm>(app.get());
    form->SetBounds(0, 0, 400, 100);
    TEdit* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 300, 21);
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i) text += char('a' + i % 26);
    edit->SetText(text);
    form->Show();
    driver.RunUntilIdle();
    const TPoint at = edit->ClientToScreen(TPoint{150, 8}), next = edit->ClientToScreen(TPoint{200, 8});
    for (auto _ : state) {
        driver.MouseDown(at, TMouseButton::Left);
        driver.MouseMove(next);  // a drag step selecting
        driver.MouseUp(next, TMouseButton::Left);
    }
    state.counters["chars"] = double(state.range(0));
    state.counters["ns/char"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    app.reset();
}
BENCHMARK(BM_EditClickInALongLine)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EditPaintWithSelection(benchmark::State& state)
{
    THeadlessDriver driver;
    auto app = std::make_unique<TApplication>(nullptr);
    TForm* form = TCustomForm::Create<TForm>(app.get());
    form->SetBounds(0, 0, 400, 100);
    TEdit* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 300, 21);
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i) text += char('a' + i % 26);
    edit->SetText(text);
    form->Show();
    edit->SetFocus();
    edit->SetSelStart(10);
    edit->SetSelLength(20);
    driver.RunUntilIdle();
    for (auto _ : state) {
        edit->Invalidate();
        driver.RunUntilIdle();
    }
    state.counters["ns/char"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    app.reset();
}
BENCHMARK(BM_EditPaintWithSelection)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
