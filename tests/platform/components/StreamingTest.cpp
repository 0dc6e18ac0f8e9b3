// Published properties, component streams and form descriptions.
#include <gtest/gtest.h>

#include "tests/platform/controls/ControlsTestSupport.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/components/Streaming.h"
#include "platform/core/Stream.h"
#include "platform/core/Utf8.h"

namespace {
// Checks that published properties survive being loaded from description text, written to a binary
// component stream and read back. A recorder control is registered with a property of many kinds,
// and a probe form supplies event handlers by name; loading creates the recorders under the form
// and passes values through their setters, and the tests then look at the getters, at the setter
// log or at the text saved again. The later tests feed damaged text and bytes, and check the
// message as well as that the target holds no components and can be loaded again. Handlers and
// fields have to be bound on the form before the load that names them.
enum TRecKind { rkNone, rkSome, rkMany };
// Indexed by the enum's value, so the order has to stay that of TRecKind.
const char* const kRecKindNames[] = {"rkNone", "rkSome", "rkMany"};
// The place in the array is the bit number in the stored byte: roFirst is 1, roSecond 2 and
// roThird 4, so a default of 1 means [roFirst].
const char* const kRecOptionNames[] = {"roFirst", "roSecond", "roThird"};
// The values are not consecutive, so they cannot be array positions: rmLow stands for 10 and
// rmHigh for 20.
const TIdentValue kRecModes[] = {{"rmLow", 10}, {"rmHigh", 20}};

using TPingEvent = std::function<void(TObject* Sender, int32_t& Count)>;

// A container control whose setters log what reaches them.
class TRecorder : public TCustomControl {
public:
    // The nesting tests put one recorder inside another, so the control has to be a container that
    // takes children.
    explicit TRecorder(TComponent* owner) : TCustomControl(owner) { FControlStyle |= csAcceptsControls; }
    // Has to equal the name given to the registration below, since descriptions create the class
    // by that name and saved text and messages show it.
    std::string ClassName() const override { return "TRecorder"; }

    // Null unless a test sets it, and then Note does nothing. The vector belongs to the test and
    // has to outlive the setter calls that use it.
    std::vector<std::string>* Log = nullptr;
    void Note(const std::string& s) const
    {
        if (Log != nullptr) Log->push_back(Name() + "." + s);
    }

    int32_t Alpha() const { return FAlpha; }
    // The comma runs Note before the assignment, and there is no check for an equal value, so a
    // call is logged even when nothing changes. The other setters here follow the same pattern.
    void SetAlpha(int32_t v) { Note("Alpha"), FAlpha = v; }
    bool Beta() const { return FBeta; }
    void SetBeta(bool v) { Note("Beta"), FBeta = v; }
    const std::string& Gamma() const { return FGamma; }
    void SetGamma(const std::string& v) { Note("Gamma"), FGamma = v; }
    TRecKind Kind() const { return FKind; }
    void SetKind(TRecKind v) { Note("Kind"), FKind = v; }
    uint8_t Options() const { return FOptions; }
    void SetOptions(uint8_t v) { Note("Options"), FOptions = v; }
    int32_t Mode() const { return FMode; }
    void SetMode(int32_t v) { Note("Mode"), FMode = v; }
    TColor Shade() const { return FShade; }
    void SetShade(TColor v) { Note("Shade"), FShade = v; }
    double Ratio() const { return FRatio; }
    void SetRatio(double v) { Note("Ratio"), FRatio = v; }
    const std::vector<std::string>& Items() const { return FItems; }
    void SetItems(const std::vector<std::string>& v) { Note("Items"), FItems = v; }
    const TBitmap& Glyph() const { return FGlyph; }
    void SetGlyph(const TBitmap& b) { Note("Glyph"), FGlyph.Assign(b); }
    // A plain pointer to another component, which the recorder does not delete. In text it appears
    // as the component's name and has to be resolved to the instance in the same form.
    TRecorder* Buddy() const { return FBuddy; }
    void SetBuddy(TRecorder* v) { Note("Buddy"), FBuddy = v; }
    // A public member without a setter, so assigning a handler leaves no entry in the log. An
    // empty function means no handler.
    TPingEvent OnPing;

    // Stored only as the defined property "Widths".
    std::vector<int32_t> Widths;

private:
    // These starting values equal the defaults passed to the registration below. Were the two to
    // differ, a fresh recorder would save properties nobody set, or lose one that was changed to
    // the registered default.
    int32_t FAlpha = 0;
    bool FBeta = false;
    std::string FGamma;
    TRecKind FKind = rkNone;
    uint8_t FOptions = 1;
    int32_t FMode = 10;
    TColor FShade = clWindow;
    double FRatio = 0.5;
    std::vector<std::string> FItems;
    TBitmap FGlyph;
    TRecorder* FBuddy = nullptr;
};

// The order of these calls is the published order, in which loading applies the properties
// whatever order the text has; the log test below expects exactly it, so moving a line here
// changes that test. The object is a namespace-scope constant, so the class is registered before
// the tests run.
const TClassRegistration<TRecorder, TCustomControl> regRecorder("TRecorder", [](TPublished<TRecorder>& p) {
    p.Integer("Alpha", &TRecorder::Alpha, &TRecorder::SetAlpha, 0);
    p.Boolean("Beta", &TRecorder::Beta, &TRecorder::SetBeta, false);
    p.String("Gamma", &TRecorder::Gamma, &TRecorder::SetGamma);
    p.Enum("Kind", &TRecorder::Kind, &TRecorder::SetKind, rkNone, kRecKindNames);
    p.Set("Options", &TRecorder::Options, &TRecorder::SetOptions, 1, kRecOptionNames);
    // Text may give either the name or the number: the tests load both Mode = rmHigh and Mode =
    // 20. Saving uses the name.
    p.IdentInteger("Mode", &TRecorder::Mode, &TRecorder::SetMode, 10, kRecModes);
    p.Color("Shade", &TRecorder::Shade, &TRecorder::SetShade, clWindow);
    p.Double("Ratio", &TRecorder::Ratio, &TRecorder::SetRatio, 0.5);
    p.Strings("Items", &TRecorder::Items, &TRecorder::SetItems);
    p.Bitmap("Glyph", &TRecorder::Glyph, &TRecorder::SetGlyph);
    p.Component<TRecorder>("Buddy", &TRecorder::Buddy, &TRecorder::SetBuddy);
    p.Event("OnPing", &TRecorder::OnPing);
    // A defined property has no getter and setter pair but three functions: whether there is
    // something to store, how to write it and how to read it. An empty Widths is therefore not
    // written at all.
    p.Define(
        "Widths", [](const TRecorder& r) { return !r.Widths.empty(); },
        [](const TRecorder& r, TWriter& w) {
            // The begin and end marks carry the length, as no count is written; the reader below
            // has to consume the same sequence or whatever follows in the stream is misread.
            w.WriteListBegin();
            for (int32_t v : r.Widths) w.WriteInteger(v);
            w.WriteListEnd();
        },
        [](TRecorder& r, TReader& rd) {
            // There is no setter to log the call, so the reader does it, which makes Widths show
            // up in the order check too.
            r.Note("Widths");
            // Loading replaces what is there; without this a second load would append to the
            // first.
            r.Widths.clear();
            // An element that is no integer makes ReadInteger raise inside this list; the test
            // with (1, "a") relies on that to get a failure after the components have been
            // created.
            rd.ReadListBegin();
            while (!rd.EndOfList()) r.Widths.push_back(rd.ReadInteger());
            rd.ReadListEnd();
        });
});

// A form with handlers and fields, as an application's form would have them.
class TStreamProbeForm : public TForm {
public:
    explicit TStreamProbeForm(TComponent* owner) : TForm(owner), Bindings(this)
    {
        // The names are what descriptions write after an event property. WrongShape is bound to a
        // method taking one parameter, while OnPing passes two, so that naming it for OnPing gives
        // the mismatch error the tests expect.
        Bindings.Handler("FormCreate", &TStreamProbeForm::FormCreate)
            .Handler("InnerPing", &TStreamProbeForm::InnerPing)
            .Handler("WrongShape", &TStreamProbeForm::FormCreate);
    }
    std::string ClassName() const override { return "TStreamProbeForm"; }
    void FormCreate(TObject*) { ++Creates; }
    // Changes the caller's variable through the reference, so a test can tell that the call
    // arrived: a count of 1 becomes 6.
    void InnerPing(TObject*, int32_t& count) { count += 5; }

    TFormBindings<TStreamProbeForm> Bindings;
    int Creates = 0;
};

class StreamingTest : public ControlsTest {
protected:
    TStreamProbeForm* NewProbeForm() { return TCustomForm::Create<TStreamProbeForm>(App.get()); }

    // Searches by owner, not by parent, so nested recorders are found directly from the form: the
    // loader makes the root the owner of components at every depth. Gives null for an unknown name
    // and for a component of another class.
    TRecorder* Rec(TComponent* form, const std::string& name)
    {
        return dynamic_cast<TRecorder*>(form->FindComponent(name));
    }

    // Loads text into a fresh form; the form is returned even when loading raised.
    std::string LoadError(const std::string& text, TStreamProbeForm*& form)
    {
        form = NewProbeForm();
        // Catches form errors alone; an exception of another type escapes and fails the test,
        // which is how a load that raises the wrong kind is noticed.
        try {
            LoadFormDescription(*form, text, "test.form", &form->Bindings);
        } catch (const EFormError& e) {
            return e.Message();
        }
        // Matches none of the expected messages, so a description accepted by mistake fails the
        // comparison.
        return "(loaded)";
    }
};

TEST_F(StreamingTest, DescriptionAppliesPropertiesInPublishedOrderAndNestsChildren)
{
    // The text names Inner as Buddy before Inner exists, so references have to be resolved after
    // the components are created. It also gives an integer for a double, a list over two lines and
    // set members out of order.
    auto* form = NewProbeForm();
    std::vector<std::string> log;
    const std::string text = R"(# shuffled on purpose
new TStreamProbeForm Probe
  new TRecorder Outer
    Widths = (1, 2, 3)
    Ratio = 2
    Buddy = Inner
    Gamma = "x \"y\" \x41"
    Alpha = 7
    Mode = rmHigh
    Options = [roThird, roFirst]
    Kind = rkMany
    Shade = clRed
    Font.Color = 0x00FF00
    Font.Name = "Liberation Sans"
    Items = ("a",
             "b")
    new TRecorder Inner
      Beta = true
      OnPing = InnerPing
    end
  end
end
)";
    LoadFormDescription(*form, text, "test.form", &form->Bindings);
    TRecorder* outer = Rec(form, "Outer");
    TRecorder* inner = Rec(form, "Inner");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->Parent(), form);
    EXPECT_EQ(inner->Parent(), outer);
    // The parent follows the nesting of the text, but the owner is the form for both recorders.
    EXPECT_EQ(inner->Owner(), form);
    EXPECT_EQ(outer->Alpha(), 7);
    EXPECT_EQ(outer->Gamma(), "x \"y\" A");
    EXPECT_EQ(outer->Kind(), rkMany);
    // roThird is bit 2 and roFirst bit 0, so 4 + 1 = 5 whatever their order in the brackets.
    EXPECT_EQ(outer->Options(), 5);
    EXPECT_EQ(outer->Mode(), 20);
    EXPECT_EQ(outer->Shade(), clRed);
    EXPECT_DOUBLE_EQ(outer->Ratio(), 2.0);
    EXPECT_EQ(outer->Items(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(outer->Widths, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(outer->Buddy(), inner);
    EXPECT_EQ(outer->Font().Color(), TColor(0x00FF00));
    EXPECT_EQ(outer->Font().Name(), "Liberation Sans");
    // The text does not mention ParentFont; giving Font properties is what ends the use of the
    // parent's font.
    EXPECT_FALSE(outer->ParentFont());
    EXPECT_TRUE(inner->Beta());
    ASSERT_TRUE(inner->OnPing);
    int32_t count = 1;
    inner->OnPing(inner, count);
    EXPECT_EQ(count, 6);

    // The same shuffled properties loaded into a recorder that logs its setters.
    auto* again = NewProbeForm();
    // Built by hand because Log has to be set before the load, which is impossible for a recorder
    // the loader creates itself. The description is then applied to it as the root.
    auto* logged = new TRecorder(again);
    logged->Log = &log;
    logged->SetName("Logged");
    logged->SetParent(again);
    LoadFormDescription(*logged,
                        "new TRecorder Logged\n  Widths = (1)\n  Ratio = 2\n  Items = (\"a\")\n  Gamma = \"x\"\n"
                        "  Shade = clRed\n  Alpha = 7\n  Mode = 20\n  Options = []\n  Kind = rkSome\nend\n",
                        "rec.form", nullptr);
    // Registration order, not text order: Widths comes first in the text and last here. Beta,
    // Glyph and Buddy are missing because properties not given in the text do not reach their
    // setters.
    EXPECT_EQ(log, (std::vector<std::string>{"Logged.Alpha", "Logged.Gamma", "Logged.Kind", "Logged.Options",
                                             "Logged.Mode", "Logged.Shade", "Logged.Ratio", "Logged.Items",
                                             "Logged.Widths"}));
}

TEST_F(StreamingTest, SampleFormResourceLoadsWithEventsFieldsAndBitmap)
{
    auto* form = NewProbeForm();
    TRecorder* innerField = nullptr;
    // Bound before the load, which fills the pointer when it creates a component of that name.
    form->Bindings.Field("Inner", innerField);
    LoadFormFromResource(*form, "StreamingSample", &form->Bindings);
    ASSERT_NE(innerField, nullptr);
    EXPECT_EQ(innerField->Parent(), Rec(form, "Outer"));
    EXPECT_EQ(form->Caption(), "Sample");
    EXPECT_EQ(form->ClientWidth(), 240);
    EXPECT_EQ(form->ActiveControl(), innerField);
    TBitmap expected;
    expected.LoadFromResourceName("BITMAP_LEFT");
    EXPECT_EQ(innerField->Glyph().PixelData(), expected.PixelData());
    EXPECT_TRUE(innerField->Font().Style() & fsBold);
    EXPECT_EQ(Rec(form, "Outer")->Widths, (std::vector<int32_t>{74, 192, 74}));
    ASSERT_TRUE(form->OnCreate);
    // Called by hand and counted once: had loading fired the event itself, the count would be 2.
    form->OnCreate(form);
    EXPECT_EQ(form->Creates, 1);
}

TEST_F(StreamingTest, PropertiesAtTheirStoredDefaultAreNotWritten)
{
    auto* form = NewProbeForm();
    auto* r = new TRecorder(form);
    r->SetName("R");
    r->SetParent(form);
    std::string text = SaveFormDescription(*form);
    // Cut off at the recorder's own line, so that properties of the form above it cannot match.
    const std::string recorder = text.substr(text.find("new TRecorder R"));
    // The four spaces are the indent of a property one level deep, and they pin the match to the
    // start of a name: a line with ParentColor does not count as Color.
    for (const char* name : {"Alpha", "Beta", "Gamma", "Kind", "Options", "Mode", "Shade", "Ratio", "Items",
                             "Glyph", "Buddy", "Widths", "Font.", "Tag", "Visible", "Color", "OnPing"})
        EXPECT_EQ(recorder.find(std::string("    ") + name), std::string::npos) << name << " in\n" << text;
    EXPECT_NE(recorder.find("    Left = 0\n"), std::string::npos) << "no default: always written\n" << text;
    r->SetAlpha(3);
    // The empty set differs from the default [roFirst], so it has to be written as []; left out,
    // it would come back as 1.
    r->SetOptions(0);
    r->SetMode(20);
    r->Widths = {5};
    text = SaveFormDescription(*form);
    EXPECT_NE(text.find("Alpha = 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Options = []\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Mode = rmHigh\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Widths = (5)\n"), std::string::npos) << text;
}

TEST_F(StreamingTest, ComponentWrittenAndReadBackThroughTypedStreamsEqualsTheOriginal)
{
    auto* form = NewProbeForm();
    form->SetCaption("Round trip");
    form->SetClientWidth(222);
    auto* outer = new TRecorder(form);
    outer->SetName("Outer");
    outer->SetParent(form);
    outer->SetBounds(3, 4, 150, 90);
    auto* inner = new TRecorder(form);
    inner->SetName("Inner");
    inner->SetParent(outer);
    // Does not fit in 16 bits, so the stream has to pick a wider form for it.
    outer->SetAlpha(-70000);
    // The explicit length of 8 is six characters of text plus a control byte and a byte that is no
    // valid UTF-8; both have to come back unchanged.
    outer->SetGamma(std::string("bytes \x01\xE9", 8));
    outer->SetKind(rkSome);
    outer->SetOptions(6);
    outer->SetShade(TColor(0x123456));
    outer->SetRatio(1.25);
    outer->SetItems({"one", "", "three"});
    // Outer's properties are laid out before its children, so Inner does not exist yet when this
    // reference is read.
    outer->SetBuddy(inner);
    outer->Widths = {74, 192, 74, 74, 74, 74, 74};
    TBitmap glyph;
    glyph.LoadFromResourceName("BITMAP_LEFT");
    inner->SetGlyph(glyph);
    TFont f;
    f.SetName("Liberation Sans");
    f.SetHeight(-13);
    f.SetStyle(fsBold | fsItalic);
    inner->SetFont(f);
    inner->SetTabStop(true);

    TMemoryStream data;
    {
        // The inner block ends the writer before the stream is rewound, so writer and reader are
        // not alive on it together.
        TWriter w(data);
        WriteComponent(w, *form);
    }
    data.SetPosition(0);
    auto* copy = NewProbeForm();
    {
        TReader r(data);
        ReadComponent(r, *copy, &copy->Bindings);
    }
    // The reader has to stop exactly at the end of the component, so that more data could follow
    // it in the same stream.
    EXPECT_EQ(data.Position(), data.Size());
    // Comparing the saved text covers the stored properties not checked one by one below.
    EXPECT_EQ(SaveFormDescription(*copy), SaveFormDescription(*form));
    TRecorder* outer2 = Rec(copy, "Outer");
    TRecorder* inner2 = Rec(copy, "Inner");
    ASSERT_NE(outer2, nullptr);
    ASSERT_NE(inner2, nullptr);
    EXPECT_EQ(outer2->Widths, outer->Widths);
    EXPECT_EQ(outer2->Gamma(), outer->Gamma());
    EXPECT_EQ(outer2->Alpha(), -70000);
    // The reference has to lead to the copy's own Inner, not to the recorder of the original form.
    EXPECT_EQ(outer2->Buddy(), inner2);
    EXPECT_EQ(inner2->Parent(), outer2);
    EXPECT_EQ(outer2->BoundsRect(), outer->BoundsRect());
    EXPECT_EQ(inner2->Glyph().PixelData(), glyph.PixelData());
    EXPECT_EQ(inner2->Glyph().PixelFormat(), glyph.PixelFormat());
    EXPECT_TRUE(inner2->Font().SameFace(f));
    EXPECT_EQ(copy->Caption(), "Round trip");
    EXPECT_EQ(copy->ClientWidth(), 222);
}

// Stored forms are UTF-8: names of every script go through the component stream and the
// description unchanged; a byte that is no part of a character is written as \xHH in the
// description (which stays UTF-8) and read back as that byte.
TEST_F(StreamingTest, TextOfEveryScriptSurvivesStreamsAndDescriptions)
{
    // The last entries are edge cases: a lead byte alone, a stray continuation byte, an encoded
    // surrogate, a genuine U+FFFD that must not be taken for a replacement, and an empty string.
    // The literal with \x80 is split because C++ would read the letters abc as further hex digits.
    const std::vector<std::string> names = {"Größe", "Ωμέγα", "Кот", "日本語", "😀", "العربية",
                                            "\xC3", "\x80" "abc", "\xED\xA0\x80", "\xEF\xBF\xBD", ""};
    auto* form = NewProbeForm();
    form->SetCaption("Größe");
    auto* rec = new TRecorder(form);
    rec->SetName("Names");
    rec->SetParent(form);
    rec->SetGamma("Ωμέγα 日本語 😀 \xC3\xC3 Кот");
    rec->SetItems(names);
    TFont f;
    f.SetName("Größe Sans");
    rec->SetFont(f);
    // An ASSERT returns from the lambda alone, so the test goes on after a missing recorder, with
    // the failure recorded.
    auto check = [&](TComponent* copy) {
        TRecorder* r = Rec(copy, "Names");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Gamma(), rec->Gamma());
        EXPECT_EQ(r->Items(), names);
        EXPECT_EQ(r->Font().Name(), "Größe Sans");
        EXPECT_EQ(dynamic_cast<TForm*>(copy)->Caption(), "Größe");
    };

    TMemoryStream data;
    {
        TWriter w(data);
        WriteComponent(w, *form);
    }
    data.SetPosition(0);
    auto* fromStream = NewProbeForm();
    {
        TReader r(data);
        ReadComponent(r, *fromStream, &fromStream->Bindings);
    }
    check(fromStream);

    const std::string text = SaveFormDescription(*form);
    EXPECT_TRUE(Utf8Valid(text)) << text;
    EXPECT_NE(text.find("Caption = \"Größe\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Ωμέγα 日本語 😀 \\xC3\\xC3 Кот\""), std::string::npos) << text;
    // The escape takes exactly two hex digits, or \x80abc could not be read back as one byte and
    // three letters. U+FFFD is valid text and is written as itself.
    EXPECT_NE(text.find("\"\\x80abc\", \"\\xED\\xA0\\x80\", \"\xEF\xBF\xBD\""), std::string::npos) << text;
    auto* fromText = NewProbeForm();
    LoadFormDescription(*fromText, text, "names.form", &fromText->Bindings);
    check(fromText);
    // Saving what was loaded gives the same text again, so repeated saving does not pile up
    // escapes.
    EXPECT_EQ(SaveFormDescription(*fromText), text);
    EXPECT_EQ(SaveFormDescription(*fromStream), text);
}

// Malformed UTF-8 written into a description by hand: inside a string it is kept as the bytes
// it is; anywhere else it is the reader's error, which shows it as U+FFFD.
TEST_F(StreamingTest, MalformedUtf8InADescriptionIsKeptInStringsAndRefusedElsewhere)
{
    auto* form = NewProbeForm();
    // Gamma ends in two bytes of a three-byte character. The reader must not take the closing
    // quote for the third byte, or the string would run on.
    LoadFormDescription(*form, "new TStreamProbeForm P\n  new TRecorder X\n    Gamma = \"a\xC3\xFF" "b\xE6\x97\"\n  end\nend\n",
                        "test.form", &form->Bindings);
    ASSERT_NE(Rec(form, "X"), nullptr);
    EXPECT_EQ(Rec(form, "X")->Gamma(), "a\xC3\xFF" "b\xE6\x97");

    // In the first case é is shown as it is while the lone \xE9 becomes U+FFFD; the unknown escape
    // is reported with the whole two-byte é, not half of it. The last shows that a component name
    // stops at the first character outside its alphabet.
    const struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"new TStreamProbeForm P\n  new TRecorder X\n    \xC3\xA9t\xE9 = 1\n  end\nend\n",
         "test.form line 3: expected a property, new or end, found \"ét\uFFFD = 1\""},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Alpha = \xFF\n  end\nend\n",
         "test.form line 3: expected a value, found \"\uFFFD\""},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Gamma = \"\\é\"\n  end\nend\n",
         "test.form line 3: unknown escape \\é in the string"},
        {"new TStreamProbeForm P\xE6\x97\xA5\nend\n", "test.form line 1: unexpected text after the statement: \"日\""},
    };
    for (const auto& c : cases) {
        TStreamProbeForm* f = nullptr;
        const std::string message = LoadError(c.Text, f);
        EXPECT_EQ(message, c.Message);
        EXPECT_TRUE(Utf8Valid(message)) << message;
        EXPECT_EQ(f->ComponentCount(), 0);
        f->Free();
    }
}

TEST_F(StreamingTest, TabOrderIsRestoredWhateverTheCreationOrder)
{
    // A asks for place 1 while it is still the only recorder, so the stored orders can be settled
    // only once the three of them exist.
    auto* form = NewProbeForm();
    // Created A, B, C; tab order C, A, B.
    const std::string text = "new TStreamProbeForm P\n"
           "  new TRecorder A\n    TabOrder = 1\n  end\n"
           "  new TRecorder B\n    TabOrder = 2\n  end\n"
           "  new TRecorder C\n    TabOrder = 0\n  end\n"
           "end\n";
    LoadFormDescription(*form, text, "t", nullptr);
    EXPECT_EQ(Rec(form, "C")->TabOrder(), 0);
    EXPECT_EQ(Rec(form, "A")->TabOrder(), 1);
    EXPECT_EQ(Rec(form, "B")->TabOrder(), 2);
}

TEST_F(StreamingTest, MalformedDescriptionsAreRefusedWithLineAndProblemAndLeaveNothingBehind)
{
    struct TCase {
        const char* Text;
        const char* Message;
    };
    const TCase cases[] = {
        {"new TStreamProbeForm P\n  new TNoSuch X\n  end\nend\n", "test.form line 2: unknown class TNoSuch"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Widht = 3\n  end\nend\n",
         "test.form line 3: unknown property Widht of TRecorder"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Alpha = \"7\"\n  end\nend\n",
         "test.form line 3: Alpha expects an integer, not a string"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Alpha = 12x\n  end\nend\n",
         "test.form line 3: bad number 12x"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Alpha = 99999999999\n  end\nend\n",
         "test.form line 3: bad number 99999999999"},
        {"new TStreamProbeForm P\n  new TRecorder X\n  end\n", "test.form line 1: new TStreamProbeForm P has no end"},
        {"new TStreamProbeForm P\nend\nend\n", "test.form line 3: text after the end of the form"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    OnPing = Missing\n  end\nend\n",
         "test.form line 3: OnPing: unknown handler Missing"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    OnPing = WrongShape\n  end\nend\n",
         "test.form line 3: handler WrongShape does not fit the parameters of OnPing"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Glyph = \"NO_SUCH_BITMAP\"\n  end\nend\n",
         "test.form line 3: Glyph: unknown bitmap resource \"NO_SUCH_BITMAP\""},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Kind = rkAll\n  end\nend\n",
         "test.form line 3: Kind: rkAll is not one of its values"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Shade = clPink\n  end\nend\n",
         "test.form line 3: Shade: unknown colour clPink"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Options = [roFourth]\n  end\nend\n",
         "test.form line 3: Options: roFourth is not one of its members"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Buddy = Nobody\n  end\nend\n",
         "test.form line 3: Buddy: unknown component Nobody"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Items = (\"a\", 2)\n  end\nend\n",
         "test.form line 3: Items expects a list of strings, not an integer"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Items = (\"a\"\n  end\nend\n",
         "test.form line 4: expected , or ) in the list opened on line 3"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Gamma = \"open\n  end\nend\n",
         "test.form line 3: the string has no closing quote"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Alpha = 1\n    Alpha = 2\n  end\nend\n",
         "test.form line 4: Alpha is given twice"},
        {"new TStreamProbeForm P\n  new TRecorder X\n  end\n  new TRecorder x\n  end\nend\n",
         "test.form line 4: a component named x exists already"},
        {"new TStreamProbeForm P\n  new TRecorder X\n    Font.Weight = 3\n  end\nend\n",
         "test.form line 3: unknown property Font.Weight of TRecorder"},
        {"new TRecorder P\nend\n", "test.form line 1: the description is of a TRecorder, not of a TStreamProbeForm"},
        {"end\n", "test.form line 1: expected \"new <class> <name>\""},
        // A setter's own refusal: the defined property reads integers only, after the
        // description passed every check; the components already created go again.
        {"new TStreamProbeForm P\n  new TRecorder X\n  end\n  new TRecorder Y\n    Widths = (1, \"a\")\n  end\nend\n",
         "test.form line 5: Widths: "},
    };
    for (const TCase& c : cases) {
        TStreamProbeForm* form = nullptr;
        const std::string message = LoadError(c.Text, form);
        // rfind with position 0 matches at the start alone, so Message is a prefix; the last case
        // needs this, as it gives just the property name and leaves the rest of the text open.
        EXPECT_EQ(message.rfind(c.Message, 0), 0u) << "got: " << message << "\nfor:\n" << c.Text;
        EXPECT_EQ(form->ComponentCount(), 0) << c.Text;
        EXPECT_EQ(form->ControlCount(), 0) << c.Text;
        // A form stuck in the loading state would put off its checks for good, so the flag has to
        // be cleared on failure too.
        EXPECT_FALSE(form->HasState(csLoading)) << c.Text;
        // Still usable: a good description loads into the same form.
        LoadFormDescription(*form, "new TStreamProbeForm\n  new TRecorder X\n  end\nend\n", "ok", nullptr);
        EXPECT_NE(Rec(form, "X"), nullptr);
        form->Free();
    }
}

TEST_F(StreamingTest, MalformedComponentStreamsAreRefusedAndLeaveNothingBehind)
{
    // A windowless container as the root, so that corrupted sizes meet no window.
    auto* form = NewProbeForm();
    auto* root = new TRecorder(form);
    root->SetName("Root");
    // Owned by root rather than by the form, since root is what gets written and its owned
    // components are counted after a failed load.
    auto* r = new TRecorder(root);
    r->SetName("R");
    r->SetParent(root);
    r->Widths = {1, 2, 3};
    r->SetGamma("hello");
    r->SetItems({"a", "b"});
    TMemoryStream good;
    {
        TWriter w(good);
        WriteComponent(w, *root);
    }
    // Every truncation of a valid stream, and the stream with each byte flipped.
    for (int64_t cut = 0; cut < good.Size(); ++cut) {
        // The lengths run from 0, an empty stream, to one byte short of the whole, and each of
        // them has to be refused.
        TMemoryStream bad;
        bad.WriteBuffer(good.Memory(), cut);
        bad.SetPosition(0);
        // Created without an owner, so the smart pointer is what frees it at the end of the round.
        TComponentPtr<TRecorder> target(new TRecorder(nullptr));
        TReader reader(bad);
        EXPECT_THROW(ReadComponent(reader, *target, nullptr), EFormError) << "cut at " << cut;
        EXPECT_EQ(target->ComponentCount(), 0);
    }
    for (int64_t at = 0; at < good.Size(); ++at) {
        TMemoryStream bad;
        bad.WriteBuffer(good.Memory(), good.Size());
        // Inverts the eight bits of one byte in a fresh copy, so damage does not add up from round
        // to round.
        bad.Memory()[at] ^= 0xFF;
        bad.SetPosition(0);
        TComponentPtr<TRecorder> target(new TRecorder(nullptr));
        TReader reader(bad);
        // No exception is demanded here: a flipped letter inside "hello" is still a readable
        // string. If the load is refused it has to be with a form error and leave no components;
        // another exception type fails the test.
        try {
            ReadComponent(reader, *target, nullptr);
        } catch (const EFormError&) {
            EXPECT_EQ(target->ComponentCount(), 0) << "flip at " << at;
        }
    }
}
}  // namespace

TEST_F(StreamingTest, ScrollBarRangeIsCheckedOnceLoadedWhateverTheOrderOfItsProperties)
{
    // Max comes before Min in published order: a range wholly below 0 passes only as a pair.
    auto* form = NewProbeForm();
    LoadFormDescription(*form,
                        "new TStreamProbeForm P\n  new TScrollBar Bar\n    Min = -20\n    Max = -10\n"
                        "    Position = -15\n    PageSize = 3\n  end\nend\n",
                        "bar.form", nullptr);
    auto* bar = dynamic_cast<TScrollBar*>(form->FindComponent("Bar"));
    ASSERT_NE(bar, nullptr);
    // Once this flag is off the setters check on their own again, which the SetMax call below
    // depends on.
    EXPECT_FALSE(bar->HasState(csLoading));
    EXPECT_EQ(bar->Min(), -20);
    EXPECT_EQ(bar->Max(), -10);
    EXPECT_EQ(bar->PageSize(), 3);
    EXPECT_EQ(bar->Position(), -15);
    // Loaded puts a stored position outside the usable range into it.
    LoadFormDescription(*form, "new TStreamProbeForm P\n  new TScrollBar Far\n    Position = 500\n  end\nend\n",
                        "far.form", nullptr);
    // The second load adds Far to the same form and leaves Bar in place, so the pointer bar may
    // still be used below. The stored 500 is brought down to 100, the end of the range Far has
    // without a Max of its own.
    EXPECT_EQ(dynamic_cast<TScrollBar*>(form->FindComponent("Far"))->Position(), 100);
    // Outside loading every setter still checks at once.
    EXPECT_THROW(bar->SetMax(-30), EInvalidOperation);
    // -30 lies below Min, which is -20; the refused call has to leave the old value.
    EXPECT_EQ(bar->Max(), -10);
    form->Free();

    // A pair that is wrong together is refused as a form error, and nothing stays behind.
    const char* bad[] = {"    Min = 5\n    Max = 1\n", "    Min = 0\n    Max = 9\n    PageSize = 11\n"};
    // The first pair has Min above Max; the second asks for a page of 11 over the ten positions 0
    // to 9.
    for (const char* props : bad) {
        TStreamProbeForm* other = nullptr;
        const std::string message =
            LoadError(std::string("new TStreamProbeForm P\n  new TScrollBar Bar\n") + props + "  end\nend\n", other);
        // The range is judged after the properties are in, when no single property line is to
        // blame, so the message carries the component's name and the line of the form.
        EXPECT_NE(message.find("test.form line 1: Bar: Scroll bar"), std::string::npos) << message;
        EXPECT_EQ(other->ComponentCount(), 0) << props;
        EXPECT_FALSE(other->HasState(csLoading)) << props;
        other->Free();
    }
}
