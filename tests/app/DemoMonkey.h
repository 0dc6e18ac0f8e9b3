#pragma once
// A monkey for the demo's main window: random but plausible input through the headless driver
// (clicks on every control, drags over the grid's header and rows, the wheel, keys, typed
// text, the cell editors and their buttons, every modal box answered at random), with the
// tree recounted through its public interface after every event.
//
// A run is fixed by its seed: the same seed and event count replay the same input, so a
// failure report (seed, event number, the last actions) is enough to reproduce it.
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>

#include "app/Treefrm.h"
#include "platform/backend/headless/Headless.h"

// The first inconsistency between the grid, the tree and the items, or "" when there is none:
// grid rows = visible nodes in the order the open and shown states give, parent and child
// links, the shown-child and marked counts, and every folder's Numeric sum.
std::string RecountDemoTree(TForm1& form);

class TDemoMonkey {
public:
    explicit TDemoMonkey(uint32_t seed);
    ~TDemoMonkey();

    // Runs events until done or a check fails; "" when all passed, else the report.
    std::string Run(int32_t events);
    int32_t EventsRun() const { return FEvents; }
    int32_t ModalsAnswered() const { return FModals; }
    TForm1& Form() { return *FForm; }
    const std::deque<std::string>& LastActions() const { return FLast; }
    THeadlessDriver& Driver() { return FDriver; }

private:
    int32_t Random(int32_t n) { return n > 0 ? int32_t(FRandom() % uint32_t(n)) : 0; }
    bool Chance(int32_t percent) { return Random(100) < percent; }
    TPoint RandomPointIn(const TControl* c);
    TKeyModifier RandomModifiers();
    void Note(const std::string& action);

    // One event on the main window.
    void Step();
    void ClickSomeControl();
    void ClickGrid();
    void DragOverGrid();
    void TurnWheel();
    void PressKey();
    void TypeSomething();
    void UseEditor();
    // A modal loop started: a few random actions inside it, then Escape.
    void AnswerModal(HWND modal);

    std::mt19937 FRandom;
    THeadlessDriver FDriver;
    std::unique_ptr<TApplication> FApp;
    TForm1* FForm = nullptr;
    int32_t FEvents = 0;
    int32_t FModals = 0;
    int32_t FModalDepth = 0;
    std::string FFailure;  // what a modal answer found wrong
    std::deque<std::string> FLast;  // the latest actions, for the report
};
