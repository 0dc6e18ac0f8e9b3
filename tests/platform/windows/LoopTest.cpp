// The loop's order, timers on the virtual clock, SendMessage/PostMessage, replaced procedures,
// pre-dispatch notifications, modal loops and the handling of bad handles.
#include "WindowTestSupport.h"

// Plays messages, timers and input into test windows and checks which messages arrive, in what
// order and with what results. Windows come from Make, whose procedure appends to Log; a test then
// reads Log through Messages and Count, or puts a lambda in front that records into a local
// vector. Most tests follow one pattern: drain the messages left from creation and focus, clear
// the record, act, run the loop, compare. Moving the virtual clock alone makes timers due without
// delivering them, while Driver.Advance also runs the loop on the way.
TEST_F(WindowTest, QueuedInputComesBeforeDueTimersBeforePaints)
{
    HWND wnd = Make(nullptr, Bounds(10, 10, 100, 100));
    Driver.RunUntilIdle();
    SetFocus(wnd);
    Driver.RunUntilIdle();
    Log.clear();
    Driver.SetAutoRun(false);

    InvalidateRect(wnd, nullptr, false);  // asked first, painted last
    SetTimer(wnd, 7, 10);
    // Makes the timer due before the key and the posted message exist, so its later place in the
    // result comes from the loop's priorities and not from the order of the requests.
    Driver.VirtualClock().Advance(10);
    InputKey('A', true);
    PostMessage(wnd, WM_USER + 1);
    InvalidateRect(wnd, nullptr, false);  // merged with the first: one paint
    Driver.RunUntilIdle();

    // The first list is a filter whose order doesn't matter; the second is the expected order. A
    // second WM_PAINT would make the vectors differ.
    EXPECT_EQ(Messages(wnd, {WM_KEYDOWN, WM_USER + 1, WM_TIMER, WM_PAINT}),
              (std::vector<uint32_t>{WM_KEYDOWN, WM_USER + 1, WM_TIMER, WM_PAINT}));
}

TEST_F(WindowTest, RepeatingTimerFiresOncePerPeriodAdvanced)
{
    HWND wnd = Make(nullptr, Bounds(0, 0, 50, 50));
    std::vector<uint64_t> fired;
    SetWindowProc(wnd, [&](HWND w, TMessage& m) {
        // Takes the virtual time at the moment of handling, which shows whether the clock stops at
        // each due time or jumps straight to the end of the advance.
        if (m.Msg == WM_TIMER && m.WParam == 1) fired.push_back(Clock().Milliseconds());
        DefWindowProc(w, m);
    });
    uint64_t start = Clock().Milliseconds();
    SetTimer(wnd, 1, 60);
    // One millisecond short of the period: a timer must not fire early.
    Driver.Advance(59);
    EXPECT_TRUE(fired.empty());
    Driver.Advance(181);  // to 240 ms
    // 59 + 181 = 240 = 4 * 60, so four ticks are due, each stamped with its own due time and not
    // all with start + 240.
    EXPECT_EQ(fired, (std::vector<uint64_t>{start + 60, start + 120, start + 180, start + 240}));
    KillTimer(wnd, 1);
    // Long enough for ten more periods, so a timer that outlived KillTimer would show up.
    Driver.Advance(600);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(WindowTest, OneShotTimerKilledInItsHandlerAndTimersFireInDueOrder)
{
    HWND wnd = Make(nullptr, Bounds(0, 0, 50, 50));
    std::vector<uintptr_t> fired;
    SetWindowProc(wnd, [&](HWND w, TMessage& m) {
        if (m.Msg == WM_TIMER) {
            fired.push_back(m.WParam);
            // The timer is removed while its own message is still being handled. Left alone it
            // would fire again at 1020, inside the 1200 ms advanced below, and the count of one
            // would fail.
            if (m.WParam == 2) KillTimer(w, 2);
        }
        DefWindowProc(w, m);
    });
    SetTimer(wnd, 1, 60);
    SetTimer(wnd, 2, 510);
    SetTimer(wnd, 3, 50);
    Driver.Advance(1200);
    // 3 at 50,100,...; 1 at 60,120,...; 2 once at 510.
    std::vector<uintptr_t> firstFour(fired.begin(), fired.begin() + 4);
    // The due times run 50, 60, 100, 120, which gives 3, 1, 3, 1 although timer 1 was set first.
    EXPECT_EQ(firstFour, (std::vector<uintptr_t>{3, 1, 3, 1}));
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 2u), 1);
    // 1200 / 60 = 20 and, for timer 3, 1200 / 50 = 24. Both counts include the tick due exactly at
    // 1200.
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 1u), 20);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 3u), 24);
    EXPECT_FALSE(KillTimer(wnd, 2));  // already gone
}

TEST_F(WindowTest, LateLoopGetsOneTimerMessageAndTimersDieWithTheirWindow)
{
    HWND wnd = Make(nullptr, Bounds(0, 0, 50, 50));
    SetTimer(wnd, 1, 60);
    Driver.VirtualClock().Advance(1000);  // nobody ran the loop for a second
    Driver.RunUntilIdle();
    // Sixteen whole periods of 60 ms fit into the second, yet they collapse into a single message
    // instead of a burst.
    EXPECT_EQ(Count(wnd, WM_TIMER), 1);
    // The next period counts from the late delivery at 1000 ms. Kept on the original grid, the
    // next tick would be at 1020 and the delay 20.
    EXPECT_EQ(NextTimerDelay(), 60);
    DestroyWindow(wnd);
    // -1 stands for no timer pending at all, so the window took its timer with it.
    EXPECT_EQ(NextTimerDelay(), -1);
    EXPECT_EQ(SetTimer(wnd, 1, 60), 0u);
}

TEST_F(WindowTest, ReplacedProcedureSeesEachMessageFirstAndPassesItOn)
{
    HWND wnd = Make(nullptr, Bounds(0, 0, 50, 50));
    Driver.RunUntilIdle();
    std::vector<uint32_t> hooked;
    // Declared ahead of the lambda, which holds it by reference: it is filled by the assignment
    // below and read when a message arrives.
    TWindowProc previous;
    previous = SetWindowProc(wnd, [&](HWND w, TMessage& m) {
        hooked.push_back(m.Msg);
        if (m.Msg == WM_USER + 2) {  // swallowed
            m.Result = 42;
            return;
        }
        CallWindowProc(previous, w, m);
        if (m.Msg == WM_USER + 1) m.Result += 1;
    });
    ASSERT_TRUE(previous);
    Log.clear();
    // The init-capture runs before SetWindowProc is entered, so inner is the first hook. Asking
    // for the procedure inside the handler would return this lambda itself and recurse without
    // end.
    SetWindowProc(wnd, [&, inner = GetWindowProc(wnd)](HWND w, TMessage& m) {
        // The extra bit marks entries of the outer procedure, so one vector shows both layers and
        // their order.
        hooked.push_back(m.Msg | 0x10000);
        CallWindowProc(inner, w, m);
    });
    SendMessage(wnd, WM_USER + 1);
    EXPECT_EQ(SendMessage(wnd, WM_USER + 2), 42);
    PostMessage(wnd, WM_USER + 3);
    Driver.RunUntilIdle();
    EXPECT_EQ(hooked, (std::vector<uint32_t>{(WM_USER + 1) | 0x10000, WM_USER + 1, (WM_USER + 2) | 0x10000,
                                             WM_USER + 2, (WM_USER + 3) | 0x10000, WM_USER + 3}));
    // WM_USER + 2 is missing because the first hook returned without calling previous, so Make's
    // logging procedure never saw it.
    EXPECT_EQ(Messages(wnd, {WM_USER + 1, WM_USER + 2, WM_USER + 3}),
              (std::vector<uint32_t>{WM_USER + 1, WM_USER + 3}));
}

TEST_F(WindowTest, PreDispatchNotificationDecidesWhetherKeyMessagesAreDispatched)
{
    HWND wnd = Make(nullptr, Bounds(0, 0, 50, 50));
    std::vector<uint32_t> seen;
    SetWindowProc(wnd, [&](HWND w, TMessage& m) {
        seen.push_back(m.Msg);
        // Key down and character are answered separately: taking CN_KEYDOWN alone would still
        // leave the Tab character to be dispatched as WM_CHAR.
        if ((m.Msg == CN_KEYDOWN && m.WParam == VK_TAB) || (m.Msg == CN_CHAR && m.WParam == 9)) {
            m.Result = 1;  // the dialog takes Tab
            return;
        }
        DefWindowProc(w, m);
    });
    SetFocus(wnd);
    Driver.RunUntilIdle();
    seen.clear();
    Driver.KeyPress(VK_TAB);
    Driver.KeyPress(VK_RETURN);
    // Tab gives four entries, since its WM_KEYDOWN and WM_CHAR are held back while the key up,
    // which nobody took, goes through. Return gives all six, each CN_ message just before its WM_
    // partner.
    EXPECT_EQ(seen, (std::vector<uint32_t>{CN_KEYDOWN, CN_CHAR, CN_KEYUP, WM_KEYUP, CN_KEYDOWN, WM_KEYDOWN, CN_CHAR,
                                           WM_CHAR, CN_KEYUP, WM_KEYUP}));
}

TEST_F(WindowTest, CharactersFromKeysAndTextAsCodePoints)
{
    HWND wnd = Make(nullptr, Bounds(0, 0, 50, 50));
    SetFocus(wnd);
    Driver.RunUntilIdle();
    // Act must also deliver what it queues, because Log is read right after it; the InputText
    // cases therefore run the loop themselves. Chars holds one code point per message: the four
    // bytes F0 9F 98 80 arrive as a single 0x1F600, not as a surrogate pair, and Ctrl+V gives 22,
    // the letter's place in the alphabet. An empty list means the key makes no character.
    struct TCase {
        std::function<void()> Act;
        std::vector<WPARAM> Chars;
        uint32_t Msg;
    } cases[] = {
        {[&] { Driver.KeyPress(VK_RETURN); }, {13}, WM_CHAR},
        {[&] { Driver.KeyPress(VK_ESCAPE); }, {27}, WM_CHAR},
        {[&] { Driver.KeyPress(VK_BACK); }, {8}, WM_CHAR},
        {[&] { Driver.KeyPress('A', kmCtrl); }, {1}, WM_CHAR},
        {[&] { Driver.KeyPress('V', kmCtrl); }, {22}, WM_CHAR},
        {[&] { Driver.KeyPress('A', kmShift); }, {'A'}, WM_CHAR},
        {[&] { Driver.KeyPress('F', kmAlt); }, {'f'}, WM_SYSCHAR},
        {[&] { Driver.KeyPress(VK_LEFT); }, {}, WM_CHAR},
        {[&] { InputText("a\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80"); Driver.RunUntilIdle(); },
         {'a', 0xE9, 0x20AC, 0x4E2D, 0x1F600}, WM_CHAR},
        // Each malformed byte is one U+FFFD; the text after it still arrives.
        {[&] { InputText("\xFF" "b\xC3"); Driver.RunUntilIdle(); }, {0xFFFD, 'b', 0xFFFD}, WM_CHAR},
        {[&] { InputText("\xED\xA0\x80" "c"); Driver.RunUntilIdle(); }, {0xFFFD, 0xFFFD, 0xFFFD, 'c'}, WM_CHAR},
        {[&] { InputCodePoint(0xD800); InputCodePoint(0x110000); InputCodePoint(0x3A9); Driver.RunUntilIdle(); },
         {0xFFFD, 0xFFFD, 0x3A9}, WM_CHAR},
        {[&] { Driver.TypeText("\xCE\xA9x\x80"); }, {0x3A9, 'x', 0xFFFD}, WM_CHAR},
    };
    for (auto& c : cases) {
        Log.clear();
        c.Act();
        std::vector<WPARAM> got;
        for (auto& r : Log)
            if (r.Window == wnd && (r.Msg == WM_CHAR || r.Msg == WM_SYSCHAR)) {
                // Keeps Alt+F from passing with a plain WM_CHAR, as the loop collects both kinds.
                EXPECT_EQ(r.Msg, c.Msg);
                got.push_back(r.WParam);
            }
        EXPECT_EQ(got, c.Chars);
    }
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // the driver released its modifiers
}

TEST_F(WindowTest, ModalLoopCancelsTheCaptureDisablesOthersAndRunsTheHook)
{
    HWND main = Make(nullptr, Bounds(0, 0, 200, 200));
    HWND other = Make(nullptr, Bounds(300, 0, 100, 100));
    HWND child = Make(main, Bounds(10, 10, 50, 50));
    HWND dialog = Make(nullptr, Bounds(50, 50, 100, 100), 0);
    SetCapture(child);
    bool closed = false, hookSawCancel = false, othersDisabledInLoop = false;
    // The hook runs inside RunModalLoop. It stores what it sees in flags because the windows are
    // enabled again by the time the call returns.
    Driver.OnModal([&](HWND modal) {
        EXPECT_EQ(modal, dialog);
        hookSawCancel = Count(child, WM_CANCELMODE) == 1 && GetCapture() == nullptr;
        othersDisabledInLoop = !IsWindowEnabled(main) && !IsWindowEnabled(other) && IsWindowEnabled(dialog);
        // This message is what ends the loop: the dialog's procedure sets closed on it, and the
        // predicate then returns true.
        PostMessage(dialog, WM_USER + 9);
    });
    SetWindowProc(dialog, [&](HWND w, TMessage& m) {
        if (m.Msg == WM_USER + 9) closed = true;
        DefWindowProc(w, m);
    });
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(ModalLoopDepth(), 0);
    RunModalLoop(dialog, [&] { return closed; });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(hookSawCancel);
    EXPECT_TRUE(othersDisabledInLoop);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_EQ(ModalLoopDepth(), 0);
}

TEST_F(WindowTest, UnansweredModalLoopRaisesAndRestoresTheOtherWindows)
{
    HWND main = Make(nullptr, Bounds(0, 0, 200, 200));
    HWND dialog = Make(nullptr, Bounds(50, 50, 100, 100));
    // No hook is set and the predicate stays false, so nothing could ever end the loop; the
    // headless driver throws instead of hanging.
    EXPECT_THROW(RunModalLoop(dialog, [] { return false; }), EHeadlessIdle);
    // The other windows must be enabled again on the exception path too, not just after a normal
    // return.
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(ModalLoopDepth(), 0);
}

TEST_F(WindowTest, QuitEndsGetMessageAfterQueuedMessages)
{
    HWND wnd = Make(nullptr, Bounds(0, 0, 50, 50));
    // Posted before WM_USER yet delivered after it: quitting waits until the queue is empty.
    PostQuitMessage(3);
    PostMessage(wnd, WM_USER);
    TMsg msg;
    ASSERT_TRUE(GetMessage(msg));
    EXPECT_EQ(msg.Message.Msg, WM_USER);
    EXPECT_FALSE(GetMessage(msg));
    // The exit code is filled in even though GetMessage returned false.
    EXPECT_EQ(msg.Message.WParam, 3u);
}

TEST_F(WindowTest, DestroyOrderAndSelfDestructionInsideAHandler)
{
    HWND parent = Make(nullptr, Bounds(0, 0, 100, 100));
    HWND a = Make(parent, Bounds(0, 0, 10, 10));
    HWND b = Make(a, Bounds(0, 0, 5, 5));
    Log.clear();
    DestroyWindow(parent);
    std::vector<std::pair<HWND, uint32_t>> order;
    for (auto& r : Log)
        if (r.Msg == WM_DESTROY || r.Msg == WM_NCDESTROY) order.push_back({r.Window, r.Msg});
    // WM_DESTROY goes from parent to child, WM_NCDESTROY back up from the innermost window, so a
    // parent outlives its children.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, uint32_t>>{{parent, WM_DESTROY}, {a, WM_DESTROY}, {b, WM_DESTROY},
                                                              {b, WM_NCDESTROY}, {a, WM_NCDESTROY},
                                                              {parent, WM_NCDESTROY}}));
    for (HWND w : {parent, a, b}) EXPECT_FALSE(IsWindow(w));

    // A window that destroys itself (and replaces its own procedure) while handling a message.
    HWND self = Make(nullptr, Bounds(0, 0, 10, 10));
    bool after = false;
    SetWindowProc(self, [&](HWND w, TMessage& m) {
        if (m.Msg == WM_USER) {
            SetWindowProc(w, nullptr);
            DestroyWindow(w);
            // Writes through a capture after the procedure was replaced and the window destroyed,
            // so the running procedure has to stay alive until its call returns.
            after = !IsWindow(w);
        }
    });
    PostMessage(self, WM_USER);
    PostMessage(self, WM_USER + 1);  // dropped: its window is gone
    Driver.RunUntilIdle();
    EXPECT_TRUE(after);
}

TEST_F(WindowTest, InvalidHandlesAreRefusedSafely)
{
    HWND alive = Make(nullptr, Bounds(0, 0, 10, 10));
    HWND dead = Make(nullptr, Bounds(0, 0, 10, 10));
    DestroyWindow(dead);
    HWND reused = Make(nullptr, Bounds(0, 0, 10, 10));  // takes the dead one's slot
    EXPECT_NE(reused, dead);
    HWND bogus = reinterpret_cast<HWND>(uintptr_t(0xDEADBEEF12345));
    // Three kinds of bad handle: one that was valid once, one that was never handed out, and null.
    for (HWND bad : {dead, bogus, static_cast<HWND>(nullptr)}) {
        TPaintStruct ps;
        TRect r{0, 0, 5, 5};
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_EQ(SendMessage(bad, WM_USER, 1, 2), 0);
        EXPECT_FALSE(InvalidateRect(bad, &r, true));
        EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_FALSE(MoveWindow(bad, 1, 1, 1, 1));
        EXPECT_EQ(BeginPaint(bad, ps), nullptr);
        EXPECT_EQ(GetDC(bad), nullptr);
        EXPECT_FALSE(ScrollWindowEx(bad, 1, 1, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE));
        EXPECT_EQ(SetTimer(bad, 1, 10), 0u);
        EXPECT_EQ(SetCapture(bad), nullptr);
        // Null is a legitimate argument to SetFocus, where it takes the focus away, so it is left
        // out here.
        if (bad) {
            EXPECT_EQ(SetFocus(bad), nullptr);
        }
        EXPECT_EQ(GetParent(bad), nullptr);
        EXPECT_EQ(GetClientRect(bad), TRect{});
        EXPECT_FALSE(SetWindowProc(bad, [](HWND, TMessage&) {}));
        EXPECT_EQ(GetFramebuffer(bad), nullptr);
    }
    EXPECT_FALSE(PostMessage(dead, WM_USER));
    TCreateParams orphan;
    orphan.Style = WS_CHILD;
    EXPECT_THROW(CreateWindow(orphan), EWindowError);
    TCreateParams badParent;
    // WS_CHILD isn't set here: a dead parent is refused whatever the style.
    badParent.Parent = dead;
    EXPECT_THROW(CreateWindow(badParent), EWindowError);
    EXPECT_FALSE(SetParent(alive, dead));
    EXPECT_TRUE(IsWindow(alive));
}
