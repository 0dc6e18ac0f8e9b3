// Tab order, focus notifications and the default / cancel buttons, through real key input.
#include "ControlsTestSupport.h"

namespace {

class DialogKeysTest : public ControlsTest {
protected:
    void SetUp() override
    {
        Form = NewForm();
        // Created in one order, tabbed in another: b, panel (p1, p2), a; c is no tab stop.
        A = new TProbeControl(Form, Form, "a", Bounds(10, 10, 40, 20), &Log);
        B = new TProbeControl(Form, Form, "b", Bounds(60, 10, 40, 20), &Log);
        C = new TProbeControl(Form, Form, "c", Bounds(110, 10, 40, 20), &Log);
        C->SetTabStop(false);
        Panel = new TProbeControl(Form, Form, "panel", Bounds(10, 50, 200, 100), &Log);
        Panel->SetTabStop(false);
        P1 = new TProbeControl(Form, Panel, "p1", Bounds(5, 5, 40, 20), &Log);
        P2 = new TProbeControl(Form, Panel, "p2", Bounds(50, 5, 40, 20), &Log);
        B->SetTabOrder(0);
        Panel->SetTabOrder(1);
        A->SetTabOrder(3);
        ShowForm(Form);
        Log.clear();
    }

    TForm* Form = nullptr;
    TProbeControl *A = nullptr, *B = nullptr, *C = nullptr, *Panel = nullptr, *P1 = nullptr, *P2 = nullptr;
    std::vector<std::string> Log;
};

TEST_F(DialogKeysTest, TabAndShiftTabFollowTheTabOrderThroughContainers)
{
    // The first tab stop got the focus when the form was activated.
    EXPECT_EQ(Form->ActiveControl(), B);
    EXPECT_TRUE(B->Focused());
    EXPECT_EQ(Screen->ActiveForm(), Form);

    std::vector<TWinControl*> forward;
    for (int i = 0; i < 4; ++i) {
        Driver.KeyPress(VK_TAB);
        forward.push_back(Form->ActiveControl());
    }
    EXPECT_EQ(forward, (std::vector<TWinControl*>{P1, P2, A, B}));
    EXPECT_TRUE(B->Focused());

    std::vector<TWinControl*> backward;
    for (int i = 0; i < 4; ++i) {
        Press(VK_TAB, kmShift);
        backward.push_back(Form->ActiveControl());
    }
    EXPECT_EQ(backward, (std::vector<TWinControl*>{A, P2, P1, B}));
}

TEST_F(DialogKeysTest, ATabOrderSetBeforeTheParentIsKeptAndASecondFormCanBeBroughtBack)
{
    // As a stored form sets it: the property first, the parent afterwards.
    TComponentPtr<TProbeControl> late(new TProbeControl(nullptr, nullptr, "late", Bounds(150, 10, 20, 20)));
    late->SetTabOrder(0);
    late->SetParent(Form);
    EXPECT_EQ(late->TabOrder(), 0);
    EXPECT_EQ(B->TabOrder(), 1);
    late->SetFocus();
    Driver.RunUntilIdle();
    Driver.KeyPress(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), B);

    TForm* second = NewForm();
    ShowForm(second);
    EXPECT_EQ(GetActiveWindow(), second->Handle());
    Form->Show();
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
    EXPECT_TRUE(B->Focused());  // the focus comes back to the form's active control
    late->SetParent(nullptr);
}

TEST_F(DialogKeysTest, EnterAndExitGoAlongThePathBetweenTheControls)
{
    Driver.KeyPress(VK_TAB);  // b -> p1: into the panel
    Driver.KeyPress(VK_TAB);  // p1 -> p2: inside it
    Driver.KeyPress(VK_TAB);  // p2 -> a: out of it
    EXPECT_EQ(Log, (std::vector<std::string>{"exit b", "enter panel", "enter p1", "exit p1", "enter p2",
                                             "exit p2", "exit panel", "enter a"}));
}

TEST_F(DialogKeysTest, TabSkipsControlsThatCannotTakeTheFocus)
{
    P1->SetEnabled(false);
    P2->SetVisible(false);
    Driver.KeyPress(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), A);
    // The tab key is used up: its character never reaches a control.
    std::vector<char> typed;
    A->OnKeyPress = [&](TObject*, char32_t& k) { typed.push_back(k); };
    B->OnKeyPress = [&](TObject*, char32_t& k) { typed.push_back(k); };
    Driver.KeyPress(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), B);
    EXPECT_TRUE(typed.empty());
}

TEST_F(DialogKeysTest, AControlThatWantsTabsKeepsThem)
{
    std::vector<uint16_t> keys;
    B->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) { keys.push_back(k); };
    B->WantedKeys = DLGC_WANTTAB;
    Driver.KeyPress(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), B);
    EXPECT_EQ(keys, std::vector<uint16_t>{VK_TAB});
}

class ButtonKeysTest : public ControlsTest {
protected:
    void SetUp() override
    {
        Form = NewForm();
        Edit = new TProbeControl(Form, Form, "edit", Bounds(10, 10, 100, 20), &Log);
        Ok = new TTestButton(Form, Form, "ok", Bounds(10, 40, 70, 25), &Log);
        Ok->Default = true;
        Ok->Result = mrOk;
        CancelBtn = new TTestButton(Form, Form, "cancel", Bounds(90, 40, 70, 25), &Log);
        CancelBtn->Cancel = true;
        CancelBtn->Result = mrCancel;
        ShowForm(Form);
        Log.clear();
    }
    TForm* Form = nullptr;
    TProbeControl* Edit = nullptr;
    TTestButton* Ok = nullptr;
    TTestButton* CancelBtn = nullptr;
    std::vector<std::string> Log;
};

TEST_F(ButtonKeysTest, EnterPressesTheDefaultAndEscapeTheCancelButton)
{
    ASSERT_TRUE(Edit->Focused());
    Driver.KeyPress(VK_RETURN);
    EXPECT_EQ(Log, std::vector<std::string>{"press ok"});
    EXPECT_EQ(Form->ModalResult(), mrOk);
    Driver.KeyPress(VK_ESCAPE);
    EXPECT_EQ(Log, (std::vector<std::string>{"press ok", "press cancel"}));
    EXPECT_EQ(Form->ModalResult(), mrCancel);
    // The focus stayed in the edit; with a modifier the keys press nothing.
    EXPECT_TRUE(Edit->Focused());
    Press(VK_RETURN, kmCtrl);
    EXPECT_EQ(Log.size(), 2u);
}

TEST_F(ButtonKeysTest, AFocusedButtonTakesEnterAndADisabledDefaultIsNotPressed)
{
    CancelBtn->SetFocus();
    Driver.RunUntilIdle();
    Driver.KeyPress(VK_RETURN);
    EXPECT_EQ(Log.back(), "press cancel");
    Edit->SetFocus();
    Ok->SetEnabled(false);
    Log.clear();
    Driver.KeyPress(VK_RETURN);
    EXPECT_TRUE(Log.empty());
}

TEST_F(ButtonKeysTest, TheFocusedControlCanClaimEnterAndEscape)
{
    std::vector<uint16_t> keys;
    Edit->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) { keys.push_back(k); };
    std::vector<char> chars;
    Edit->OnKeyPress = [&](TObject*, char32_t& k) { chars.push_back(k); };

    // Claimed through the dialog code: the buttons do not see the keys.
    Edit->WantedKeys = DLGC_WANTALLKEYS;
    Driver.KeyPress(VK_RETURN);
    Driver.KeyPress(VK_ESCAPE);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(keys, (std::vector<uint16_t>{VK_RETURN, VK_ESCAPE}));
    EXPECT_EQ(chars, (std::vector<char>{'\r', '\x1b'}));

    // Arrow and tab wishes do not cover Enter.
    Edit->WantedKeys = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    Driver.KeyPress(VK_RETURN);
    EXPECT_EQ(Log, std::vector<std::string>{"press ok"});
}

// A control that claims Enter through the special-key query, as a cell editor does.
class TEnterTaker : public TProbeControl {
public:
    using TProbeControl::TProbeControl;

protected:
    void CMWantSpecialKey(TMessage& m) override { m.Result = m.WParam == VK_RETURN ? 1 : 0; }
};

TEST_F(ButtonKeysTest, TheSpecialKeyQueryClaimsKeysToo)
{
    auto* taker = new TEnterTaker(Form, Form, "taker", Bounds(10, 80, 100, 20), &Log);
    taker->SetFocus();
    Driver.RunUntilIdle();
    Log.clear();
    Driver.KeyPress(VK_RETURN);
    EXPECT_TRUE(Log.empty());
    Driver.KeyPress(VK_ESCAPE);
    EXPECT_EQ(Log, std::vector<std::string>{"press cancel"});
}

}  // namespace

namespace {

TEST_F(DialogKeysTest, TheActiveControlSurvivesHidingAndDestruction)
{
    P1->SetFocus();
    Driver.RunUntilIdle();
    ASSERT_TRUE(P1->Focused());
    // Hiding the container of the focused control takes the focus back to the form.
    Panel->SetVisible(false);
    Driver.RunUntilIdle();
    EXPECT_EQ(Form->ActiveControl(), nullptr);
    EXPECT_FALSE(P1->Focused());
    try {
        Form->SetActiveControl(P2);
        FAIL() << "an invisible control took the focus";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Cannot focus a disabled or invisible window");
    }
    Panel->SetVisible(true);
    P2->SetFocus();
    Driver.RunUntilIdle();
    ASSERT_EQ(Form->ActiveControl(), P2);
    // Destroying the focused control (with its container) leaves a form that still tabs.
    Panel->Free();
    EXPECT_EQ(Form->ActiveControl(), nullptr);
    EXPECT_EQ(Screen->ActiveControl(), Form);  // the form itself holds the focus now
    Driver.KeyPress(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), B);
    Driver.KeyPress(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), A);
    EXPECT_EQ(Screen->ActiveControl(), A);
    // A form hidden and shown again gives the focus back to the same control.
    Form->Hide();
    Driver.RunUntilIdle();
    EXPECT_FALSE(A->Focused());
    Form->Show();
    Driver.RunUntilIdle();
    EXPECT_EQ(Form->ActiveControl(), A);
    EXPECT_TRUE(A->Focused());
}

}  // namespace
