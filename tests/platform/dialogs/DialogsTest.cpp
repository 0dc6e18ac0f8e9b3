// Message dialogs and the application's default error display, answered through the driver's
// modal callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"
#include "tests/platform/widgets/EditsFixture.h"

namespace {

// Message dialogs block their caller, so a test can't look at one after the call. Answer installs
// a callback that the driver runs while the box is up: it copies what the box shows into Seen,
// then performs the action that closes it. Tests call Answer first, then whatever opens the box,
// and check Seen once that has returned.
class DialogsTest : public EditsTest {
protected:
    // What the callback saw of the dialog while it ran.
    struct TSeen {
        std::string Title;
        std::string Message;
        std::vector<std::string> Buttons;  // names, left to right
        std::string Default, Cancel, Focused;
        TRect Bounds;
        // Starts true, so a test expecting false passes only if the callback really ran.
        bool CallerReturned = true;
        std::vector<TColor> Icon;  // the icon's pixels, none without an icon
    };
    TSeen Seen;
    // Set by a test's own handler once its dialog call has returned; Answer copies it into Seen
    // while the box is still open.
    bool Returned = false;

    void SetUp() override
    {
        EditsTest::SetUp();
        // With no display of the test's own, exceptions from handlers go to the application's
        // default error display, which some tests here exercise.
        TApplication::SetErrorDisplay(nullptr);
    }
    static TCustomForm* FormOf(HWND wnd) { return dynamic_cast<TCustomForm*>(TWinControl::FindControl(wnd)); }
    // Records the dialog, then answers it with the action.
    void Answer(std::function<void(TCustomForm*)> action)
    {
        // The action is captured by value because the callback runs after Answer has returned. It
        // stays installed for later boxes too, so locals the action refers to must live as long as
        // a box may open.
        Driver.OnModal([this, action](HWND wnd) {
            TCustomForm* f = FormOf(wnd);
            // A failed ASSERT returns from the callback before the action runs, so the box is left
            // unanswered.
            ASSERT_NE(f, nullptr);
            // Starts afresh for each box, or button names and icon pixels of an earlier one would
            // pile up.
            Seen = TSeen{};
            Seen.Title = f->Text();
            Seen.Bounds = f->BoundsRect();
            Seen.CallerReturned = Returned;
            if (auto* m = f->FindComponent("Message")) Seen.Message = static_cast<TControl*>(m)->Text();
            for (int32_t i = 0; i < f->ControlCount(); ++i)
                if (auto* b = dynamic_cast<TButton*>(f->Controls(i))) {
                    Seen.Buttons.push_back(b->Name());
                    if (b->Default()) Seen.Default = b->Name();
                    if (b->Cancel()) Seen.Cancel = b->Name();
                    if (b->Focused()) Seen.Focused = b->Name();
                }
            // Lets pending painting finish before pixels are read.
            Driver.RunUntilIdle();
            // A box without an icon has no such component, and Icon stays empty. Otherwise pixels
            // are stored row by row, so the first is the top left corner.
            if (auto* img = dynamic_cast<TControl*>(f->FindComponent("Image")))
                for (int32_t y = 0; y < img->Height(); ++y)
                    for (int32_t x = 0; x < img->Width(); ++x)
                        Seen.Icon.push_back(Driver.Pixel(f->Handle(), img->Left() + x, img->Top() + y));
            // Comes last because it usually closes the box, and everything above needs it open.
            action(f);
        });
    }
};

// Null if the form has no button of that name.
TButton* ButtonOf(TCustomForm* f, const char* name) { return dynamic_cast<TButton*>(f->FindComponent(name)); }

// Names lists the buttons in the order expected on the box. An empty Cancel means no button
// answers Escape, and clNone means no icon is expected.
struct TLayoutCase {
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    const char* Title;
    std::vector<std::string> Names;
    const char* Cancel;
    TColor Icon;
};

TEST_F(DialogsTest, TitlesIconsButtonsDefaultAndCancel)
{
    App.SetTitle("Demo");
    // The set {mbNo, mbYes} still shows Yes before No: the order is the dialog's own. An empty set
    // gives OK, and mtCustom takes the application's title. The Cancel column shows the fallback
    // for Escape: Cancel if present, otherwise No, otherwise OK, otherwise none.
    const TLayoutCase cases[] = {
        {mtError, MsgDlgButtons({mbOK}), "Error", {"OK"}, "OK", clRed},
        {mtWarning, mbOKCancel, "Warning", {"OK", "Cancel"}, "Cancel", clYellow},
        {mtInformation, MsgDlgButtons({mbOK}), "Information", {"OK"}, "OK", clWhite},
        {mtConfirmation, mbYesNoCancel, "Confirm", {"Yes", "No", "Cancel"}, "Cancel", clWhite},
        {mtConfirmation, MsgDlgButtons({mbNo, mbYes}), "Confirm", {"Yes", "No"}, "No", clWhite},
        {mtCustom, mbAbortRetryIgnore, "Demo", {"Abort", "Retry", "Ignore"}, "", clNone},
        {mtCustom, 0, "Demo", {"OK"}, "OK", clNone},
    };
    for (const TLayoutCase& c : cases) {
        SCOPED_TRACE(c.Title);
        // Enter presses the focused button, which must be the first.
        Answer([this](TCustomForm*) { Driver.KeyPress(VK_RETURN); });
        TModalResult r = MessageDlg("Text", c.Type, c.Buttons);
        EXPECT_EQ(Seen.Title, c.Title);
        EXPECT_EQ(Seen.Buttons, c.Names);
        EXPECT_EQ(Seen.Default, c.Names.front());
        EXPECT_EQ(Seen.Focused, c.Names.front());
        EXPECT_EQ(Seen.Cancel, c.Cancel);
        // The icon's main colour fills most of it; the corners stay the dialog's face.
        if (c.Icon == clNone) {
            EXPECT_TRUE(Seen.Icon.empty());
        } else {
            ASSERT_EQ(Seen.Icon.size(), 32u * 32u);
            EXPECT_GT(std::count(Seen.Icon.begin(), Seen.Icon.end(), c.Icon), 200);
            // The first pixel is a corner. clBtnFace is a system colour, so it is turned into RGB
            // before comparing.
            EXPECT_EQ(Seen.Icon.front(), ColorToRGB(clBtnFace));
        }
        EXPECT_EQ(Seen.Message, "Text");
        // Centred over the window the user is in.
        const TRect over = Form->BoundsRect();
        // Integer division rounds toward zero, also when the box is wider than the form: 320
        // against 401 gives -81 / 2 = -40, so the box starts 40 pixels left of the form.
        EXPECT_EQ(Seen.Bounds.Left, over.Left + (over.Width() - Seen.Bounds.Width()) / 2);
        EXPECT_EQ(Seen.Bounds.Top, over.Top + (over.Height() - Seen.Bounds.Height()) / 2);
        EXPECT_NE(r, mrNone);
    }
    // Every modal loop must have ended, not just returned a result.
    EXPECT_EQ(ModalLoopDepth(), 0);
}

// Action gets the driver to send input and the open box to look at; Result is what MessageDlg must
// then return.
struct TAnswerCase {
    const char* Name;
    TMsgDlgButtons Buttons;
    std::function<void(THeadlessDriver&, TCustomForm*)> Action;
    TModalResult Result;
};

// Over a window at the screen's edge the box stays wholly on the screen.
TEST_F(DialogsTest, ABoxOverAWindowAtTheEdgeStaysOnTheScreen)
{
    // At 1800, 1000 the 320 by 200 form reaches 2120, 1200, past the 1920 by 1080 screen, and its
    // centre lies outside. At -250, -150 the centre is -90, -50. A box merely centred over either
    // form would stick out.
    for (const TPoint at : {TPoint{1800, 1000}, TPoint{-250, -150}}) {
        Form->SetBounds(at.X, at.Y, 320, 200);
        Driver.RunUntilIdle();
        // Setting the result closes the box without any key or click, so this test doesn't depend
        // on focus.
        Answer([](TCustomForm* f) { f->SetModalResult(mrOk); });
        MessageDlg("A message long enough to make the box wider than what is left of the window", mtWarning,
                   MsgDlgButtons({mbOK}));
        EXPECT_GE(Seen.Bounds.Left, 0);
        EXPECT_GE(Seen.Bounds.Top, 0);
        EXPECT_LE(Seen.Bounds.Right, 1920);
        EXPECT_LE(Seen.Bounds.Bottom, 1080);
    }
}

TEST_F(DialogsTest, EnterEscapeTabAndClicksAnswer)
{
    // Each case answers the same question another way. With Abort, Retry and Ignore, Escape must
    // leave the result at mrNone, so that case then presses Enter to close the box; otherwise the
    // call would not return. Tab moves from Yes to No before Enter.
    const TAnswerCase cases[] = {
        {"enter: the first button", mbYesNoCancel, [](THeadlessDriver& d, TCustomForm*) { d.KeyPress(VK_RETURN); }, mrYes},
        {"escape: cancel", mbYesNoCancel, [](THeadlessDriver& d, TCustomForm*) { d.KeyPress(VK_ESCAPE); }, mrCancel},
        {"escape: no without cancel", MsgDlgButtons({mbYes, mbNo}), [](THeadlessDriver& d, TCustomForm*) { d.KeyPress(VK_ESCAPE); }, mrNo},
        {"escape: ok alone", MsgDlgButtons({mbOK}), [](THeadlessDriver& d, TCustomForm*) { d.KeyPress(VK_ESCAPE); }, mrOk},
        {"escape does nothing without cancel, no or ok", mbAbortRetryIgnore,
         [](THeadlessDriver& d, TCustomForm* f) {
             d.KeyPress(VK_ESCAPE);
             EXPECT_EQ(f->ModalResult(), mrNone);
             d.KeyPress(VK_RETURN);
         },
         mrAbort},
        {"tab then enter: the focused button", mbYesNoCancel,
         [](THeadlessDriver& d, TCustomForm*) {
             d.KeyPress(VK_TAB);
             d.KeyPress(VK_RETURN);
         },
         mrNo},
        {"a click on a button", mbYesNoCancel,
         [](THeadlessDriver& d, TCustomForm* f) {
             TButton* b = ButtonOf(f, "Cancel");
             // The point is relative to the button and has to be turned into screen coordinates
             // for the driver.
             d.Click(b->ClientToScreen(TPoint{10, 10}));
         },
         mrCancel},
    };
    for (const TAnswerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Capturing the case by reference is fine, since the box opens and closes within this pass
        // of the loop.
        Answer([this, &c](TCustomForm* f) { c.Action(Driver, f); });
        EXPECT_EQ(MessageDlg("Sure?", mtConfirmation, c.Buttons), c.Result);
    }
}

TEST_F(DialogsTest, ABoxFromAHandlerBlocksItUntilOK)
{
    auto* button = Make<TButton>(10, 10, 75, 25);
    std::vector<std::string> log;
    // The handler stops inside ShowMessage while the modal loop runs. "shown", logged by the
    // callback, must therefore fall between "before" and "after".
    button->OnClick = [&](TObject*) {
        log.push_back("before");
        ShowMessage("Hello");
        log.push_back("after");
        Returned = true;
    };
    Answer([&](TCustomForm* f) {
        log.push_back("shown");
        EXPECT_TRUE(f->Modal());
        // The form behind is disabled while the box is up and must be enabled again afterwards, or
        // it would take no more input.
        EXPECT_FALSE(IsWindowEnabled(Form->Handle()));
        // A click on the blocked form does nothing while the box is up.
        Driver.Click(At(button, 5, 5));
        // Only "before" and "shown" so far. Had the click got through, the handler would have run
        // again and logged a second "before".
        EXPECT_EQ(log.size(), 2u);
        TButton* ok = ButtonOf(f, "OK");
        Driver.Click(ok->ClientToScreen(TPoint{10, 10}));
    });
    Click(button, 5, 5);
    // Copied while the box was open, when the handler had not yet got past ShowMessage.
    EXPECT_FALSE(Seen.CallerReturned);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "shown", "after"}));
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
    EXPECT_EQ(Screen->FormCount(), 1);  // the box is gone
}

TEST_F(DialogsTest, AnExceptionInAHandlerIsShownByTheDefaultErrorDisplay)
{
    auto* button = Make<TButton>(10, 10, 75, 25);
    int clicks = 0;
    // Nothing in the test catches this. The exception must be caught on the way out of the click,
    // and its message becomes the box's text.
    button->OnClick = [&](TObject*) {
        ++clicks;
        throw Exception("The item is on first position within its level");
    };
    int boxes = 0;
    // Installed once but used for both clicks, so boxes counts one box for each.
    Answer([&](TCustomForm*) {
        ++boxes;
        Driver.KeyPress(VK_RETURN);
    });
    Click(button, 5, 5);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(Seen.Message, "The item is on first position within its level");
    EXPECT_EQ(Seen.Buttons, std::vector<std::string>{"OK"});
    EXPECT_GT(std::count(Seen.Icon.begin(), Seen.Icon.end(), clRed), 300);
    // The program goes on: the next click runs the handler (and shows the box) again.
    Driver.Advance(1000);
    // The first failure must leave no modal loop running and the form enabled, or this click would
    // not reach the button.
    Click(button, 5, 5);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(ModalLoopDepth(), 0);
    EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
}

// A control that fails each time it gets the focus, as an editor that retries what the display
// refused whenever the focus comes back: the box takes the focus, closing it gives the focus
// back, and the failure comes again. One box is shown; what fails while it closes goes to stderr.
TEST_F(DialogsTest, AFailureThatRecursWhenTheBoxClosesShowsOneBoxNotOneAfterAnother)
{
    struct TFailsOnFocus : public TEdit {
        using TEdit::TEdit;
        int Failures = 0;
        void WndProc(TMessage& m) override
        {
            // The edit handles the message first, so it really has the focus when it throws. Only
            // focus messages are counted, as the count is raised after the message test.
            TEdit::WndProc(m);
            // Bounded, so that a loop ends the test instead of the stack.
            if (m.Msg == WM_SETFOCUS && ++Failures <= 20) throw Exception("The display refused the window");
        }
    };
    auto* edit = new TFailsOnFocus(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 100, 21);
    Driver.RunUntilIdle();
    int boxes = 0;
    Answer([&](TCustomForm*) {
        ++boxes;
        Driver.KeyPress(VK_ESCAPE);
    });
    // Capturing starts before the focus moves, because the second failure is written while the
    // first box is closing, before SetFocus has returned.
    testing::internal::CaptureStderr();
    // The edit takes the focus and fails once, which opens the box. Escape closes it, the focus
    // comes back and the edit fails a second time. That failure must not open another box, as
    // closing it would only start the same round again.
    edit->SetFocus();
    Driver.RunUntilIdle();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(Seen.Message, "The display refused the window");
    EXPECT_EQ(edit->Failures, 2);  // shown once, the retry on closing written to stderr
    EXPECT_NE(stderrText.find("The display refused the window"), std::string::npos);
    EXPECT_EQ(ModalLoopDepth(), 0);
    EXPECT_EQ(Screen->FormCount(), 1);
    // A failure after the box has gone is shown again.
    auto* other = Make<TEdit>(10, 40, 100, 21);
    // Takes the focus away from the failing edit, so that focusing it below sends a new
    // WM_SETFOCUS.
    other->SetFocus();
    // Keeps the expected second failure out of the test's output.
    testing::internal::CaptureStderr();
    edit->SetFocus();
    Driver.RunUntilIdle();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes, 2);
    // Two more failures, again one shown in a box and one written while it closed: 2 + 2 = 4.
    EXPECT_EQ(edit->Failures, 4);
}

TEST_F(DialogsTest, LongMessagesWrapAndEveryLineFits)
{
    std::string text;
    // 120 numbered words come to 850 characters, far too many for one line on the screen.
    for (int i = 0; i < 120; ++i) text += "word" + std::to_string(i) + " ";
    TRect bounds;
    TRect label;
    Answer([&](TCustomForm* f) {
        // Copied here because the form no longer exists once MessageDlg returns.
        bounds = f->BoundsRect();
        label = static_cast<TControl*>(f->FindComponent("Message"))->BoundsRect();
        Driver.KeyPress(VK_RETURN);
    });
    MessageDlg(text, mtInformation, MsgDlgButtons({mbOK}));
    // Text wraps at about half the screen's width; with 40 pixels allowed for the rest, the box
    // may be 1000 wide.
    EXPECT_LE(bounds.Width(), 1920 / 2 + 40);
    EXPECT_GT(label.Height(), 2 * 13);  // several lines
    EXPECT_GE(label.Top, 12);
}

// Titles and messages in any script, and malformed bytes, reach the box and the display's
// caption unchanged.
TEST_F(DialogsTest, TitlesAndMessagesInAnyScriptAreShownAsTheyAre)
{
    // The last text holds a lone lead byte, a stray continuation byte and an encoded surrogate,
    // none of them valid UTF-8. Literals are split where the next letter would be read as part of
    // the hex escape.
    const std::string texts[] = {"Gr\xC3\xB6\xC3\x9F" "e \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1",
                                 "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80 \xD8\xA7\xD9\x84\xD8\xB9",
                                 "bad \xC3 \x80" "abc \xED\xA0\x80"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // An mtCustom box takes its title from the application, so one text tests title and
        // message together.
        App.SetTitle(text);
        std::string caption;
        Answer([&](TCustomForm* f) {
            const auto& native = Driver.Backend().NativeWindows();
            // The caption is read from the backend's own window record, not from the form. With no
            // record it stays empty and the comparison below fails.
            if (native.count(f->Handle()) != 0) caption = native.at(f->Handle()).Caption;
            Driver.KeyPress(VK_RETURN);
        });
        EXPECT_EQ(MessageDlg(text, mtCustom, MsgDlgButtons({mbOK})), mrOk);
        EXPECT_EQ(Seen.Title, text);
        EXPECT_EQ(caption, text);
        EXPECT_EQ(Seen.Message, text);
        EXPECT_GT(Seen.Bounds.Width(), 0);
    }
}

// A screenshot of a form with every control of this unit, written when TDG_SHOT_DIR is set.
TEST_F(DialogsTest, ScreenshotsOfTheControls)
{
    // Runs without the variable too: the check inside the edit's frame and all four boxes are
    // still exercised, only no picture is saved.
    auto* edit = Make<TEdit>(10, 10, 121, 21);
    edit->SetText("Selected text");
    auto* readOnly = Make<TEdit>(10, 40, 121, 21);
    readOnly->SetText("Disabled");
    readOnly->SetEnabled(false);
    auto* spin = Make<TSpinEdit>(150, 10, 52, 22);
    spin->SetMaxValue(2);
    spin->SetValue(1);
    auto* spin2 = Make<TSpinEdit>(150, 40, 52, 22);
    spin2->SetEnabled(false);
    auto* button = Make<TSpinButton>(220, 10, 15, 22);
    (void)button;
    edit->SetFocus();
    Driver.RunUntilIdle();
    Press(VK_HOME);
    // Home followed by Shift+End selects the whole text, so the picture shows the selection
    // colours.
    Press(VK_END, kmShift);
    // Nothing is left of the form's face inside the edit's frame.
    TRect inner = edit->TextRect();
    // The text area must be painted completely; a pixel in the face colour would be a gap in it.
    EXPECT_EQ(Count(edit, inner, ColorToRGB(clBtnFace)), 0);
    const char* dir = std::getenv("TDG_SHOT_DIR");
    if (dir != nullptr) Save(std::string(dir) + "/edits.png");
    // The picture has to be taken in the callback, as the box has a window only while it is open.
    // Each of the four boxes gets its own callback because the file name differs, and Escape
    // closes them all since each has a Cancel button or OK alone.
    Answer([&](TCustomForm* f) {
        if (dir != nullptr) Driver.SavePNG(f->Handle(), std::string(dir) + "/dialog.png");
        Driver.KeyPress(VK_ESCAPE);
    });
    MessageDlg("Save the changes to the tree?", mtConfirmation, mbYesNoCancel);
    Answer([&](TCustomForm* f) {
        if (dir != nullptr) Driver.SavePNG(f->Handle(), std::string(dir) + "/error.png");
        Driver.KeyPress(VK_ESCAPE);
    });
    MessageDlg("Unable to remove the root node", mtError, MsgDlgButtons({mbOK}));
    Answer([&](TCustomForm* f) {
        if (dir != nullptr) Driver.SavePNG(f->Handle(), std::string(dir) + "/warning.png");
        Driver.KeyPress(VK_ESCAPE);
    });
    MessageDlg("You cannot hide the Root folder", mtWarning, mbOKCancel);
    Answer([&](TCustomForm* f) {
        if (dir != nullptr) Driver.SavePNG(f->Handle(), std::string(dir) + "/info.png");
        Driver.KeyPress(VK_ESCAPE);
    });
    MessageDlg("The item is on last position within its level", mtInformation, MsgDlgButtons({mbOK}));
}

}  // namespace
