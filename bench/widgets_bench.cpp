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

// A form with one edit holding a line of length letters, shown.
struct TLongLineEdit {
    explicit TLongLineEdit(int64_t length)
    {
        form->SetBounds(0, 0, 400, 100);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 300, 21);
        std::string text;
        for (int64_t i = 0; i < length; ++i) text += char('a' + i % 26);
        edit->SetText(text);
        form->Show();
    }
    ~TLongLineEdit() { app.reset(); }

    THeadlessDriver driver;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>(nullptr);
    TForm* form = TCustomForm::Create<TForm>(app.get());
    TEdit* edit = new TEdit(form);
};

void CountPerChar(benchmark::State& state)
{
    state.counters["chars"] = double(state.range(0));
    state.counters["ns/char"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EditClickInALongLine(benchmark::State& state)
{
    TLongLineEdit b(state.range(0));
    b.driver.RunUntilIdle();
    const TPoint at = b.edit->ClientToScreen(TPoint{150, 8}), next = b.edit->ClientToScreen(TPoint{200, 8});
    for (auto _ : state) {
        b.driver.MouseDown(at, TMouseButton::Left);
        b.driver.MouseMove(next);  // a drag step selecting
        b.driver.MouseUp(next, TMouseButton::Left);
    }
    CountPerChar(state);
}
BENCHMARK(BM_EditClickInALongLine)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EditPaintWithSelection(benchmark::State& state)
{
    TLongLineEdit b(state.range(0));
    b.edit->SetFocus();
    b.edit->SetSelStart(10);
    b.edit->SetSelLength(20);
    b.driver.RunUntilIdle();
    for (auto _ : state) {
        b.edit->Invalidate();
        b.driver.RunUntilIdle();
    }
    CountPerChar(state);
}
BENCHMARK(BM_EditPaintWithSelection)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
