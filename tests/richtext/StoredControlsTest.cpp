// The standard controls, the rich edit and the form through stored descriptions and component
// streams: what a control holds after loading is what was written, whatever its class's own
// defaults are.
#include <gtest/gtest.h>

#include "platform/components/Streaming.h"
#include "platform/core/Stream.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"
#include "richtext/RichEdit.h"
#include "tests/platform/widgets/EditsFixture.h"

namespace {

class StoredControlsTest : public EditsTest {
protected:
    // The stream of root read back into a fresh form.
    TForm* StreamCopy(const TComponent& root)
    {
        TMemoryStream data;
        {
            TWriter w(data);
            WriteComponent(w, root);
        }
        data.SetPosition(0);
        TForm* copy = TCustomForm::Create<TForm>(&App);
        TReader r(data);
        ReadComponent(r, *copy, nullptr);
        return copy;
    }
    // The description of root loaded into a fresh form.
    TForm* DescriptionCopy(const TComponent& root)
    {
        TForm* copy = TCustomForm::Create<TForm>(&App);
        LoadFormDescription(*copy, SaveFormDescription(root), "copy.form", nullptr);
        return copy;
    }
};

struct TStoredClass {
    const char* Name;
    TControl* (*Make)(TComponent* owner);
};
template <class T>
TControl* MakeControl(TComponent* owner)
{
    return new T(owner);
}
const TStoredClass kCaptionClasses[] = {{"TLabel", MakeControl<TLabel>},
                                         {"TButton", MakeControl<TButton>},
                                         {"TCheckBox", MakeControl<TCheckBox>},
                                         {"TGroupBox", MakeControl<TGroupBox>},
                                         {"TBitBtn", MakeControl<TBitBtn>}};
// Made once here so that every class's registration is linked; nullptr stands for the form.
const TStoredClass kStoredClasses[] = {
    {"TLabel", MakeControl<TLabel>},       {"TButton", MakeControl<TButton>},
    {"TCheckBox", MakeControl<TCheckBox>}, {"TGroupBox", MakeControl<TGroupBox>},
    {"TBitBtn", MakeControl<TBitBtn>},     {"TComboBox", MakeControl<TComboBox>},
    {"TEdit", MakeControl<TEdit>},         {"TSpinEdit", MakeControl<TSpinEdit>},
    {"TRichEdit", MakeControl<TRichEdit>}, {"TScrollBar", MakeControl<TScrollBar>},
    {"TSpeedButton", MakeControl<TSpeedButton>},
    {"TForm", nullptr}};

TEST_F(StoredControlsTest, AnEmptyCaptionIsWrittenAndReadBackAsEmptyNotAsTheName)
{
    for (const TStoredClass& k : kCaptionClasses) {
        const std::string cls = k.Name;
        SCOPED_TRACE(cls);
        TForm* form = TCustomForm::Create<TForm>(&App);
        TControl* c = k.Make(form);
        c->SetName("Probe1");
        c->SetParent(form);
        ASSERT_EQ(c->Caption(), "Probe1");  // a control made in code starts with its name
        c->SetCaption("");
        for (TForm* copy : {StreamCopy(*form), DescriptionCopy(*form)}) {
            auto* back = dynamic_cast<TControl*>(copy->FindComponent("Probe1"));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->Caption(), "");
        }
        // A description that lists no caption loads an empty one, and a listed one is kept.
        TForm* loaded = TCustomForm::Create<TForm>(&App);
        LoadFormDescription(*loaded,
                            std::string("new TForm\n  new ") + cls + " A\n  end\n  new " + cls +
                                " B\n    Caption = \"B caption\"\n  end\nend\n",
                            "captions.form", nullptr);
        EXPECT_EQ(static_cast<TControl*>(loaded->FindComponent("A"))->Caption(), "");
        EXPECT_EQ(static_cast<TControl*>(loaded->FindComponent("B"))->Caption(), "B caption");
    }
}

// Every boolean property a control class inherits with one default while its constructor
// sets the other: the value opposite to a fresh control's must survive a stream and a
// description.
TEST_F(StoredControlsTest, BooleansOppositeToTheClassesOwnDefaultsSurviveStreamsAndDescriptions)
{
    const char* const props[] = {"ParentColor", "ParentFont", "ParentCtl3D", "ParentShowHint",
                                 "TabStop",     "Enabled",    "Ctl3D",       "ShowHint"};
    for (const TStoredClass& k : kStoredClasses) {
        const std::string cls = k.Name;
        const TClassInfo* info = FindClassInfo(cls);
        ASSERT_NE(info, nullptr) << cls;
        const bool isForm = k.Make == nullptr;
        for (const char* name : props) {
            const TPropInfo* prop = info->FindProperty(name);
            if (prop == nullptr) continue;
            SCOPED_TRACE(cls + "." + name);
            TForm* fresh = TCustomForm::Create<TForm>(&App);
            const TComponent* probe = isForm ? fresh : k.Make(fresh);
            const bool own = prop->Get(*probe).Bool;
            const std::string value = own ? "false" : "true";
            TForm* form = TCustomForm::Create<TForm>(&App);
            const std::string text =
                isForm ? "new TForm\n  " + std::string(name) + " = " + value + "\nend\n"
                       : "new TForm\n  new " + cls + " C\n    " + name + " = " + value + "\n  end\nend\n";
            LoadFormDescription(*form, text, "flip.form", nullptr);
            auto target = [&](TForm* f) -> const TComponent* { return isForm ? f : f->FindComponent("C"); };
            ASSERT_EQ(prop->Get(*target(form)).Bool, !own) << "the description did not set it";
            EXPECT_EQ(prop->Get(*target(StreamCopy(*form))).Bool, !own) << "lost through the stream";
            EXPECT_EQ(prop->Get(*target(DescriptionCopy(*form))).Bool, !own) << "lost through the description";
        }
    }
}

}  // namespace

namespace {

// A stored font may ask for at most the largest height (and the size that makes it); the
// refused value leaves the control's font as it was.
TEST_F(StoredControlsTest, AStoredFontHeightPastTheLargestIsRefusedByName)
{
    const struct {
        const char* Entry;
        const char* Message;
    } refused[] = {
        {"Font.Height = 7208", "7208 is more than the largest font height (512 pixels)"},
        {"Font.Height = -513", "-513 is more than the largest font height (512 pixels)"},
        {"Font.Size = 385", "385 is more than the largest font size (384 points)"},
    };
    for (const auto& k : refused) {
        TForm* form = TCustomForm::Create<TForm>(&App);
        try {
            LoadFormDescription(*form, std::string("new TForm\n  new TRichEdit R\n    ") + k.Entry + "\n  end\nend\n",
                                "font.form", nullptr);
            ADD_FAILURE() << "loaded " << k.Entry;
        } catch (const EFormError& e) {
            EXPECT_NE(e.Message().find(k.Message), std::string::npos) << e.Message();
        }
        EXPECT_EQ(form->ComponentCount(), 0);
    }
    TForm* form = TCustomForm::Create<TForm>(&App);
    LoadFormDescription(*form, "new TForm\n  new TRichEdit R\n    Font.Height = -512\n  end\nend\n", "font.form",
                        nullptr);
    auto* rich = static_cast<TRichEdit*>(form->FindComponent("R"));
    EXPECT_EQ(rich->Font().Height(), -512);
    auto* back = static_cast<TRichEdit*>(StreamCopy(*form)->FindComponent("R"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Font().Height(), -512);
}

}  // namespace
