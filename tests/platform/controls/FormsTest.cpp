// Modal forms, closing, the application's exception handling, form creation and destruction,
// and the timer.
#include "ControlsTestSupport.h"

namespace {

// The main form is on screen and the dialog is built but still hidden, so each test decides when
// to call ShowModal. SetUp has to leave the dialog hidden because ShowModal raises
// EInvalidOperation for a form that is already visible.
class ModalTest : public ControlsTest {
protected:
    void SetUp() override
    {
        // The main form must be shown before a test runs: the tests check that it is disabled
        // while the dialog is open and enabled again afterwards.
        Main = NewForm();
        ShowForm(Main);
        Dialog = NewForm(200, 100);
        Dialog->SetBorderStyle(bsDialog);
        Dialog->SetPosition(poScreenCenter);
        Ok = new TTestButton(Dialog, Dialog, "ok", Bounds(10, 10, 70, 25));
        // Default makes Enter press this button and Cancel, below, does the same for Escape.
        // Result is the value ShowModal returns once the button has closed the dialog.
        Ok->Default = true;
        Ok->Result = mrOk;
        CancelBtn = new TTestButton(Dialog, Dialog, "cancel", Bounds(90, 10, 70, 25));
        CancelBtn->Cancel = true;
        CancelBtn->Result = mrCancel;
    }
    TForm* Main = nullptr;
    TForm* Dialog = nullptr;
    TTestButton* Ok = nullptr;
    TTestButton* CancelBtn = nullptr;
};

TEST_F(ModalTest, ShowModalReturnsTheResultOfTheButtonAndEnablesTheOthersAgain)
{
    struct TCase {
        const char* answer;
        std::function<void()> act;
        TModalResult expected;
    };
    // Each act runs inside the modal loop and is the one thing that ends it. A new case must
    // therefore close the dialog, or ShowModal will not return.
    const TCase cases[] = {
        {"click OK", [this] { Driver.Click(At(Ok, 5, 5)); }, mrOk},
        {"Escape", [this] { Driver.KeyPress(VK_ESCAPE); }, mrCancel},
        {"Enter", [this] { Driver.KeyPress(VK_RETURN); }, mrOk},
        {"closed by the user", [this] { InputCloseRequest(Dialog->Handle()); Driver.RunUntilIdle(); }, mrCancel},
        {"result set by code", [this] { Dialog->SetModalResult(mrRetry); }, mrRetry},
    };
    // The dialog opens with the focus on the control chosen beforehand.
    Dialog->SetActiveControl(CancelBtn);
    // One dialog serves all five rounds, so each round has to leave it closed, not modal and with
    // its active control reset.
    for (const TCase& c : cases) {
        // The starting values are the opposite of what is expected below, so a callback that was
        // not called fails the test instead of passing unnoticed.
        bool mainEnabledInside = true;
        bool cancelFocusedInside = false;
        bool dialogShownInside = false;
        // The callback is registered before ShowModal because that call blocks until the dialog
        // closes. What holds only while the dialog is open is recorded here and checked after the
        // return, where the case's name can be added to the message.
        Driver.OnModal([&](HWND modal) {
            EXPECT_EQ(modal, Dialog->Handle());
            mainEnabledInside = IsWindowEnabled(Main->Handle());
            dialogShownInside = IsWindowVisible(Dialog->Handle());
            cancelFocusedInside = CancelBtn->Focused();
            Dialog->SetActiveControl(Ok);  // so that Enter means OK
            c.act();
        });
        EXPECT_EQ(Dialog->ShowModal(), c.expected) << c.answer;
        EXPECT_FALSE(mainEnabledInside) << c.answer;
        EXPECT_TRUE(dialogShownInside) << c.answer;
        EXPECT_TRUE(cancelFocusedInside) << c.answer;
        // The callback moved the active control to OK. Without this step the next round would open
        // with OK focused and cancelFocusedInside would be false.
        Dialog->SetActiveControl(CancelBtn);
        EXPECT_TRUE(IsWindowEnabled(Main->Handle())) << c.answer;
        EXPECT_FALSE(Dialog->Visible()) << c.answer;
        EXPECT_FALSE(Dialog->Modal()) << c.answer;
    }
    // Centred on the 1920 x 1080 screen.
    EXPECT_EQ(Dialog->Left(), (1920 - Dialog->Width()) / 2);
    // Width and Height are the outer size. The 200 x 100 given to NewForm is the client size and
    // may differ from it by the border.
    EXPECT_EQ(Dialog->Top(), (1080 - Dialog->Height()) / 2);
}

// Three Escapes are needed. The first is refused by OnCloseQuery, so OnClose is not reached; the
// second passes the query but OnClose answers caNone; the third passes both. That gives three
// queries, two closes and the result mrCancel.
TEST_F(ModalTest, CloseQueryAndOnCloseCanKeepTheModalFormOpen)
{
    // Each refusal asks again with a posted Escape, as a user pressing it once more.
    auto again = [] { PostMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1); };
    int queries = 0;
    int closes = 0;
    bool shownWhileRefused = false;
    // A refusal posts the next Escape instead of sending it, so the key is handled after this
    // handler has returned and not nested within the close in progress.
    Dialog->OnCloseQuery = [&](TObject*, bool& canClose) {
        if (++queries == 1) {
            canClose = false;
            again();
        }
    };
    Dialog->OnClose = [&](TObject*, TCloseAction& action) {
        // The second call leaves the action as it was passed in, which lets the form close.
        if (++closes == 1) {
            action = caNone;
            shownWhileRefused = IsWindowVisible(Dialog->Handle());
            again();
        }
    };
    // The driver presses Escape once; the other two come from the handlers. If a handler refused
    // without calling again(), the modal loop would wait for a key that is not coming.
    Driver.OnModal([&](HWND) { Driver.KeyPress(VK_ESCAPE); });
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    EXPECT_EQ(queries, 3);
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(shownWhileRefused);
    EXPECT_FALSE(Dialog->Visible());
}

// SetUp has already shown Main, which is what makes the call illegal. FAIL covers the case where
// ShowModal returns without an exception.
TEST_F(ModalTest, AVisibleFormCannotBeMadeModal)
{
    try {
        Main->ShowModal();
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Cannot make a visible window modal");
    }
}

// The modal loop runs inside the button's OnClick, so Driver.Click returns after the dialog has
// closed and inner can be read right away.
TEST_F(ModalTest, ANestedModalFormFromAButtonHandler)
{
    TModalResult inner = mrNone;
    auto* opener = new TTestButton(Main, Main, "opener", Bounds(10, 10, 70, 25));
    opener->OnClick = [&](TObject*) { inner = Dialog->ShowModal(); };
    // This must be in place before the click, since the click itself opens the dialog and does not
    // come back until something closes it.
    Driver.OnModal([&](HWND) { Driver.KeyPress(VK_RETURN); });
    Driver.Click(At(opener, 5, 5));
    EXPECT_EQ(inner, mrOk);
    EXPECT_TRUE(IsWindowEnabled(Main->Handle()));
    // The depth is back at zero, so the nested loop has undone its own count on the way out.
    EXPECT_EQ(ModalLoopDepth(), 0);
}

TEST_F(ControlsTest, AnExceptionInAHandlerReachesTheApplicationAndTheLoopGoesOn)
{
    TForm* form = NewForm();
    auto* button = new TTestButton(form, form, "b", Bounds(10, 10, 70, 25));
    ShowForm(form);
    int clicks = 0;
    // Throwing on the first click alone lets the second one show that the button and the message
    // loop still work after the error.
    button->OnClick = [&](TObject*) {
        if (++clicks == 1) throw Exception("You cannot hide the Root folder");
    };
    Driver.Click(At(button, 5, 5));
    EXPECT_EQ(Errors, std::vector<std::string>{"You cannot hide the Root folder"});
    Driver.Advance(GetDoubleClickTime() + 1);  // not a double click
    Driver.Click(At(button, 5, 5));
    EXPECT_EQ(clicks, 2);
    // Still one entry: the second click ran the handler to its end and added no error.
    EXPECT_EQ(Errors.size(), 1u);

    // With OnException the application hands the error and its sender there instead.
    TObject* sender = nullptr;
    std::string message;
    // The message is copied into a local because the exception object does not outlast its
    // handling. Errors stays at one entry below, which shows that the handler replaces the default
    // report and does not add to it.
    App->OnException = [&](TObject* s, const std::exception& e) {
        sender = s;
        message = e.what();
    };
    button->OnClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
    Driver.Advance(GetDoubleClickTime() + 1);
    Driver.Click(At(button, 5, 5));
    // The sender is the control whose handler threw, not the form it sits on.
    EXPECT_EQ(sender, button);
    EXPECT_EQ(message, "'x' is not a valid integer value");
    EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(ControlsTest, TheMainFormClosingEndsRun)
{
    // CreateForm takes the form class from the type of this pointer and stores the new form in it.
    // Being the first form created, it becomes the main form.
    TForm* main = nullptr;
    App->CreateForm(main);
    ASSERT_EQ(App->MainForm(), main);
    std::vector<std::string> log;
    // Nothing here shows the form explicitly; Run does it. Closing from OnShow is what lets Run
    // return, as no other input is waiting in this test.
    main->OnShow = [&](TObject*) {
        log.push_back("shown");
        main->Close();
    };
    main->OnClose = [&](TObject*, TCloseAction&) { log.push_back("close"); };
    App->Run();
    EXPECT_TRUE(App->Terminated());
    EXPECT_EQ(log, (std::vector<std::string>{"shown", "close"}));
}

// The button whose OnClick is running belongs to the form. Destroying the form inside Close would
// take that button away under its own handler, so caFree has to delay the destruction until the
// handler is done.
TEST_F(ControlsTest, AReleasedFormIsDestroyedAfterItsHandler)
{
    TForm* form = NewForm();
    auto* button = new TTestButton(form, form, "b", Bounds(10, 10, 70, 25));
    ShowForm(form);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    button->OnClick = [&](TObject*) {
        // The close action is chosen here, before Close, because Close asks OnClose what to do
        // with the form.
        form->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
        form->Close();
        EXPECT_FALSE(destroyed);
    };
    // Taken while the form still exists, so the count drops by exactly one: the button is owned by
    // the form and is not counted by the application.
    int before = App->ComponentCount();
    Driver.Click(At(button, 5, 5));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(App->ComponentCount(), before - 1);
}

// OnCreate sees the constructed form; OnDestroy runs before any control is gone, and the
// controls go last first.
class TLoggingForm : public TForm {
public:
    // The log is held by reference and is written to during destruction, so it must outlive the
    // form.
    TLoggingForm(TComponent* owner, std::vector<std::string>& log) : TForm(owner), FLog(log)
    {
        First = new TProbeControl(this, this, "first", Bounds(0, 0, 10, 10));
        Second = new TProbeControl(this, this, "second", Bounds(20, 0, 10, 10));
        // The handler is assigned in the constructor but runs after it, when both probes exist,
        // hence "create 2".
        OnCreate = [this](TObject*) { FLog.push_back("create " + std::to_string(ComponentCount())); };
        // Reading First's name here proves that the control is still alive when OnDestroy runs.
        OnDestroy = [this](TObject*) {
            FLog.push_back("destroy " + std::to_string(ComponentCount()) + " " + First->Name());
        };
    }
    TProbeControl* First;
    TProbeControl* Second;

private:
    std::vector<std::string>& FLog;
};

// Writes its text to the log as it is destroyed, which makes the order of destruction visible. Its
// owner deletes it, so the tests create it with new and keep no pointer.
class TDyingProbe : public TComponent {
public:
    TDyingProbe(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TComponent(owner), FText(std::move(name)), FLog(log) {}
    ~TDyingProbe() override { FLog.push_back("~" + FText); }

private:
    std::string FText;
    std::vector<std::string>& FLog;
};

// The form owns First, Second and "model", hence "destroy 3"; the other probe belongs to First and
// is not counted. It is still logged before "model", although it was created later and deeper,
// because the form's controls go before its other components and First takes what it owns along.
TEST_F(ControlsTest, FormCreationAndDestructionOrder)
{
    std::vector<std::string> log;
    auto* form = TCustomForm::Create<TLoggingForm>(App.get(), log);
    new TDyingProbe(form, "model", log);
    new TDyingProbe(form->First, "owned by first", log);
    ShowForm(form);
    // Free destroys the form at once here, so the log can be checked on the next line without
    // running the message loop.
    form->Free();
    EXPECT_EQ(log, (std::vector<std::string>{"create 2", "destroy 3 first", "~owned by first", "~model"}));
}

TEST_F(ControlsTest, CreateFormPassesConstructorArgumentsAndMakesTheFirstFormMain)
{
    std::vector<std::string> log;
    TLoggingForm* form = nullptr;
    // The log is passed on by reference to the constructor of TLoggingForm; a copy would leave the
    // log checked below empty.
    App->CreateForm(form, log);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(App->MainForm(), form);
    EXPECT_EQ(form->Owner(), App.get());
    EXPECT_EQ(log, std::vector<std::string>{"create 2"});
    form->Free();  // before the log it writes to goes
    // Two components this time, First and Second, as no probe was added to the form.
    EXPECT_EQ(log.back(), "destroy 2 first");
}

// Time moves only through Advance, so firing times can be compared exactly. At 100 ms, an advance
// of 250 gives firings at t0 + 100 and t0 + 200; the next would be due at t0 + 300.
TEST_F(ControlsTest, ATimerFiresByTheVirtualClock)
{
    TForm* form = NewForm();
    auto* timer = new TTimer(form);
    timer->SetInterval(100);
    std::vector<uint64_t> at;
    timer->OnTimer = [&](TObject* s) {
        EXPECT_EQ(s, timer);
        at.push_back(Driver.VirtualClock().Milliseconds());
    };
    uint64_t t0 = Driver.VirtualClock().Milliseconds();
    Driver.Advance(250);
    EXPECT_EQ(at, (std::vector<uint64_t>{t0 + 100, t0 + 200}));
    timer->SetEnabled(false);
    // No firing is added while the timer is disabled, but the clock moves on to t0 + 750, the base
    // for the next check.
    Driver.Advance(500);
    EXPECT_EQ(at.size(), 2u);
    // A new interval counts from the moment it is set.
    timer->SetInterval(40);
    timer->SetEnabled(true);
    Driver.Advance(50);
    // The 50 ms hold one firing, at t0 + 790; the following one is due at t0 + 830, after the
    // clock has stopped at t0 + 800.
    EXPECT_EQ(at.back(), t0 + 750 + 40);
    // An error in the handler reaches the application; the timer keeps running.
    timer->OnTimer = [&](TObject*) {
        // The entry is added before the throw, so a firing that fails is counted as well.
        at.push_back(0);
        throw Exception("timer failed");
    };
    // From t0 + 800 to t0 + 880 the timer is due at 830 and 870. Two firings bring the three
    // entries to five and leave two errors.
    Driver.Advance(80);
    EXPECT_EQ(at.size(), 5u);
    EXPECT_EQ(Errors, (std::vector<std::string>{"timer failed", "timer failed"}));
}

}  // namespace

namespace {

// Runs once for a control with a window of its own and once for a graphic control without one,
// since the two hold the mouse in different ways.
TEST_F(ModalTest, OpeningAModalFormEndsTheMouseModeOfThePressedControl)
{
    for (bool windowless : {false, true}) {
        TControl* pressed = windowless ? static_cast<TControl*>(new TGraphicControl(Main))
                                       : static_cast<TControl*>(new TProbeControl(Main, Main, "p", Bounds(0, 0, 1, 1)));
        pressed->SetBounds(150, 100, 40, 40);
        pressed->SetParent(Main);
        int clicks = 0;
        pressed->OnClick = [&](TObject*) { ++clicks; };
        // ShowModal is called while the button is down, so Driver.MouseDown returns after the
        // dialog has been closed again.
        pressed->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
            EXPECT_TRUE(pressed->MouseCapture());
            Dialog->ShowModal();
        };
        // Capture must be gone both in the control's own state and in the window system; otherwise
        // the dialog would not get the mouse.
        Driver.OnModal([&](HWND) {
            EXPECT_FALSE(pressed->MouseCapture());
            EXPECT_EQ(GetCapture(), nullptr);
            Driver.KeyPress(VK_ESCAPE);
        });
        // Both rounds press the same spot. The pause keeps the second press from being taken
        // together with the first as a double click.
        Driver.Advance(1000);
        Driver.MouseDown(At(pressed, 5, 5));
        // The release lands on the pressed control, yet it is no click, because opening the dialog
        // ended the press that it would have completed.
        Driver.MouseUp(At(pressed, 5, 5));
        EXPECT_EQ(clicks, 0) << windowless;
        // Frees the place for the next round's control and drops handlers that refer to this
        // round's clicks.
        pressed->Free();
    }
}

TEST_F(ControlsTest, AFormTakesItsCaptionClientSizeAndBorder)
{
    TForm* form = NewForm(594, 345);
    form->SetCaption("TTreeDrawGrid Demo");
    ShowForm(form);
    EXPECT_EQ(GetWindowText(form->Handle()), "TTreeDrawGrid Demo");
    EXPECT_EQ(form->ClientWidth(), 594);
    EXPECT_EQ(form->ClientHeight(), 345);
    EXPECT_EQ(GetClientRect(form->Handle()), Rect(0, 0, 594, 345));
    EXPECT_EQ(form->Left(), 100);
    // Without WS_THICKFRAME the window has no sizing border.
    EXPECT_EQ(GetWindowStyle(form->Handle()) & WS_THICKFRAME, 0u);
    // The style is changed on a visible form. Without a border the client area equals the whole
    // window, and the form must still be shown afterwards.
    form->SetBorderStyle(bsNone);
    EXPECT_EQ(GetClientRect(form->Handle()), Rect(0, 0, form->Width(), form->Height()));
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

TEST_F(ControlsTest, ProcessMessagesLetsPendingWorkRunInsideAHandler)
{
    TForm* form = NewForm();
    auto* probe = new TProbeControl(form, form, "probe", Bounds(20, 30, 50, 40));
    auto* button = new TTestButton(form, form, "b", Bounds(100, 30, 50, 40));
    ShowForm(form);
    TColor during = clNone;
    // Invalidate merely marks the probe for painting. The pixel is read inside the handler,
    // straight after ProcessMessages, because a later reading could not tell whether the paint had
    // waited for the handler to end.
    button->OnClick = [&](TObject*) {
        probe->PaintColor = clOlive;
        probe->Invalidate();
        App->ProcessMessages();
        during = Driver.Pixel(probe->Handle(), 5, 5);
    };
    Driver.Click(At(button, 5, 5));
    EXPECT_EQ(during, clOlive);
}

}  // namespace

// Two screens side by side: the primary one with a panel at its bottom, the second one taller.
class TwoScreensTest : public ControlsTest {
protected:
    // The monitors are set in the constructor, which GoogleTest runs before SetUp and the test
    // body, so forms are created with both screens already in place.
    TwoScreensTest()
    {
        // Each monitor has its full bounds first and its work area second. The panel takes the
        // lower 34 rows of the primary one, from 990 to 1024; the second has none, so its two
        // rectangles are equal.
        Driver.Backend().SetMonitors({TMonitorInfo{Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 990)},
                                      TMonitorInfo{Rect(1280, 0, 3200, 1200), Rect(1280, 0, 3200, 1200)}});
    }
};

TEST_F(TwoScreensTest, AMaximizedFormFillsItsScreensWorkAreaAndGoesBackToItsNormalBounds)
{
    TForm* form = NewForm();
    // A left edge of 1500 is beyond 1280, so the form starts on the second screen and has to be
    // maximized there.
    const TRect normal = Bounds(1500, 100, form->Width(), form->Height());
    form->SetBoundsRect(normal);
    form->SetWindowState(wsMaximized);  // before it is shown: applied when it is
    EXPECT_EQ(form->WindowState(), wsMaximized);
    ShowForm(form);
    EXPECT_TRUE(IsZoomed(form->Handle()));
    EXPECT_EQ(form->BoundsRect(), Rect(1280, 0, 3200, 1200));
    EXPECT_EQ(form->RestoredBounds(), normal);
    form->SetWindowState(wsNormal);
    Driver.RunUntilIdle();
    EXPECT_EQ(form->WindowState(), wsNormal);
    EXPECT_EQ(form->BoundsRect(), normal);

    // On the primary screen the panel stays uncovered.
    form->SetBounds(200, 300, form->Width(), form->Height());
    // The form is visible now, so the new state applies at once and the bounds can be checked
    // without running the loop.
    form->SetWindowState(wsMaximized);
    EXPECT_EQ(form->BoundsRect(), Rect(0, 0, 1280, 990));

    // The display's window manager restores it, then maximizes it again with bounds of its own:
    // the normal bounds are the ones before its new ones.
    InputNativeMaximized(form->Handle(), false);
    InputNativeBounds(form->Handle(), Bounds(200, 300, normal.Width(), normal.Height()));
    EXPECT_EQ(form->WindowState(), wsNormal);
    InputNativeMaximized(form->Handle(), true);
    // The top of 20 differs from the work area's 0, which shows that the window manager's bounds
    // are taken as they come.
    InputNativeBounds(form->Handle(), Rect(0, 20, 1280, 990));
    Driver.RunUntilIdle();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(form->BoundsRect(), Rect(0, 20, 1280, 990));
    EXPECT_EQ(form->RestoredBounds(), Bounds(200, 300, normal.Width(), normal.Height()));

    // Hidden maximized, made normal while hidden: shown again at its normal bounds.
    form->Hide();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    // The state changes while there is no visible window, so the normal bounds have to survive
    // until the form is shown.
    form->SetWindowState(wsNormal);
    ShowForm(form);
    EXPECT_EQ(form->WindowState(), wsNormal);
    EXPECT_EQ(form->BoundsRect(), Bounds(200, 300, normal.Width(), normal.Height()));
}

// The screen is chosen by the form's centre and the form is then moved the least distance into
// that screen's work area. Across both, the centre is (1250, 1000), on the primary: the left
// becomes 1280 - 300 = 980 and the top 990 - 200 = 790.
TEST_F(TwoScreensTest, AFormIsPlacedWhollyOnTheScreenOfItsCentre)
{
    struct TCase {
        const char* Name;
        TPosition Position;
        TRect Designed;
        TRect Expected;
    };
    const TCase cases[] = {
        // Over the right edge of the second screen: pulled in there, not onto the primary.
        {"past the second's edge", poDesigned, Bounds(3100, 50, 300, 200), Bounds(2900, 50, 300, 200)},
        // Mostly on the primary, partly on the second: wholly on the primary, above its panel.
        {"across both", poDesigned, Bounds(1100, 900, 300, 200), Bounds(980, 790, 300, 200)},
        // Off every screen (below the primary): onto the nearest one.
        {"on none", poDesigned, Bounds(400, 1500, 300, 200), Bounds(400, 790, 300, 200)},
        // Centred on the screen its centre is on.
        {"screen centre", poScreenCenter, Bounds(2000, 50, 300, 200), Bounds(2090, 500, 300, 200)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* form = TCustomForm::Create<TForm>(App.get());
        // Position and bounds are set before the form is shown, because that is when it is placed.
        // Each case uses a new form, so no earlier placement carries over.
        form->SetPosition(c.Position);
        form->SetBoundsRect(c.Designed);
        ShowForm(form);
        EXPECT_EQ(form->BoundsRect(), c.Expected);
        delete form;
    }
    // A rectangle that touches no screen gets the nearest one: 5000 lies to the right of the
    // second screen's edge at 3200.
    EXPECT_EQ(MonitorFromRect(Bounds(5000, 100, 10, 10)).Bounds, Rect(1280, 0, 3200, 1200));
}
