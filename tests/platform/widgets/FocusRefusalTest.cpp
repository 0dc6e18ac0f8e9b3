// A press on a control first moves the focus there. When the control that has the focus refuses
// to let it go (a field that does not accept its value takes the focus back), or a modal box
// opens while the focus moves, the press goes no further: no click, no change, nothing left
// drawn pushed.
#include <string>
#include <vector>

#include "platform/widgets/ComboBox.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"
#include "tests/platform/widgets/EditsFixture.h"

namespace {

class FocusRefusal : public EditsTest {
protected:
    void SetUp() override
    {
        EditsTest::SetUp();
        Form->SetBounds(100, 100, 420, 200);
        Field = Make<TEdit>(10, 10, 100, 21);
        Button = Make<TButton>(10, 40, 75, 25);
        Check = Make<TCheckBox>(10, 75, 120, 17);
        Bar = Make<TScrollBar>(10, 100, 121, 16);
        Spin = Make<TSpinEdit>(150, 10, 52, 22);
        Other = Make<TEdit>(150, 40, 100, 21);
        Combo = Make<TComboBox>(150, 70, 100, 21);
        Combo->AddItem("one");
        Combo->AddItem("two");
        Spin->SetMaxValue(10);
        Button->OnClick = [this](TObject*) { Log.push_back("click"); };
        Check->OnClick = [this](TObject*) { Log.push_back("check"); };
        Bar->OnChange = [this](TObject*) { Log.push_back("bar"); };
        Spin->OnChange = [this](TObject*) { Log.push_back("spin"); };
        Field->OnExit = [this](TObject*) {
            if (ShowBox) RunBox();
            if (Field->Text() == "bad") Field->SetFocus();
        };
        Field->SetText("bad");
        Field->SetFocus();
        Driver.RunUntilIdle();
        Log.clear();
    }
    // A modal box, answered once the user has let go of the mouse button over the control
    // the press began on: that release reaches the box, not the control.
    void RunBox()
    {
        TForm* box = TCustomForm::Create<TForm>(&App);
        box->SetBounds(300, 300, 120, 60);
        Driver.OnModal([this, box](HWND) {
            Driver.MouseUp(PressPoint);
            box->SetModalResult(mrOk);
        });
        box->ShowModal();
        box->Free();
        Log.push_back("box");
    }
    // Presses the control's point and lets go again as the user does (the box takes the
    // release when one opens).
    void Press(TControl* c, int32_t x, int32_t y)
    {
        PressPoint = At(c, x, y);
        Driver.MouseMove(PressPoint);
        Driver.MouseDown(PressPoint);
        if (!ShowBox) Driver.MouseUp(PressPoint);
    }
    bool FieldHasFocus() const { return Field->Focused(); }

    TEdit* Field = nullptr;
    TButton* Button = nullptr;
    TCheckBox* Check = nullptr;
    TScrollBar* Bar = nullptr;
    TSpinEdit* Spin = nullptr;
    TEdit* Other = nullptr;
    TComboBox* Combo = nullptr;
    bool ShowBox = false;
    TPoint PressPoint;
    std::vector<std::string> Log;
};

}  // namespace

// The controls of the window, each pressed where a press acts: the button's face, the box of
// the check box, the bar's right arrow, the spin edit's up half, another field, the combo
// box's drop button.
class FocusRefusalTargets : public FocusRefusal {
protected:
    struct TCase {
        const char* Name;
        TControl* Target;
        TPoint Point;
    };
    std::vector<TCase> Cases()
    {
        return {{"button", Button, {30, 12}},
                {"check box", Check, {6, 8}},
                {"scroll bar", Bar, {Bar->Width() - 4, 8}},
                {"spin edit", Spin->Button(), {7, 5}},
                {"field", Other, {50, 10}},
                {"combo box", Combo, {Combo->Width() - 6, 10}}};
    }
};

TEST_F(FocusRefusalTargets, AFieldThatKeepsTheFocusStopsEveryPress)
{
    for (bool box : {false, true}) {
        ShowBox = box;
        for (const TCase& c : Cases()) {
            SCOPED_TRACE(std::string(c.Name) + (box ? " with a box" : ""));
            Log.clear();
            Press(c.Target, c.Point.X, c.Point.Y);
            Driver.RunUntilIdle();
            EXPECT_EQ(Log, box ? std::vector<std::string>{"box"} : std::vector<std::string>{});
            EXPECT_TRUE(FieldHasFocus());
            EXPECT_EQ(GetCapture(), nullptr);
            EXPECT_FALSE(Button->Down());
            EXPECT_FALSE(Check->Checked());
            EXPECT_EQ(Bar->Position(), 0);
            EXPECT_EQ(Spin->Value(), 0);
            EXPECT_FALSE(Combo->DroppedDown());
            EXPECT_EQ(Field->Text(), "bad");
        }
    }
    // Accepted, the same press goes through.
    ShowBox = false;
    Log.clear();
    Field->SetText("good");
    Press(Button, 30, 12);
    EXPECT_EQ(Log, std::vector<std::string>{"click"});
    EXPECT_TRUE(Button->Focused());
}

TEST_F(FocusRefusal, APressCutShortByABoxLeavesTheButtonRaised)
{
    // The field accepts its value, but the box it shows on the way takes the release: the
    // focus moves on, and the press that began before the box is over.
    Field->SetText("good");
    ShowBox = true;
    Press(Button, 30, 12);
    Driver.RunUntilIdle();
    EXPECT_EQ(Log, std::vector<std::string>{"box"});
    EXPECT_TRUE(Button->Focused());
    EXPECT_FALSE(Button->Down());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Pixel(Button, 1, 1), ColorToRGB(clBtnHighlight)) << "raised, not the pushed shadow frame";
    // The next release over it is no click of that old press.
    Driver.MouseUp(At(Button, 30, 12));
    EXPECT_EQ(Log, std::vector<std::string>{"box"});
}
