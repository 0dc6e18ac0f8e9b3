// Writes the fuzz targets' seed corpora with the project's own writers: make_fuzz_seeds DIR
// fills DIR/<target>/ (scripts/fuzz --seeds puts them in tests/fuzz/corpus).
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/components/Streaming.h"
#include "platform/controls/Forms.h"
#include "platform/core/Convert.h"
#include "platform/core/DateTime.h"
#include "platform/core/Stream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"
#include "resources/Resources.h"
#include "richtext/RichEdit.h"
#include "richtext/Rtf.h"
#include "tests/fuzz/SampleTree.h"
#include "tree/SectionStreams.h"

namespace fs = std::filesystem;

namespace {

// Names in several scripts, and bytes that are no UTF-8.
const std::vector<std::string> kNames = {"Größe", "Ωμέγα", "Кот", "日本語", "😀", "العربية",
                                         "\xC3", "\x80" "abc", "\xED\xA0\x80"};

// Set once by main before the first seed function runs; Put and PictureSeeds build their paths
// from it.
fs::path Root;

// Writes one seed file, creating its target's directory on first use. A name used twice within a
// target replaces the earlier file, so a second run over the same DIR refreshes the seeds in
// place.
void Put(const std::string& target, const std::string& name, const std::string& bytes)
{
    fs::create_directories(Root / target);
    // Binary mode keeps line ends and zero bytes exactly as given, which the CR LF texts and the
    // PNG data depend on.
    std::ofstream(Root / target / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Bytes(TMemoryStream& s)
{
    // The explicit size keeps zero bytes, which a conversion from a plain C string would stop at.
    return std::string(reinterpret_cast<const char*>(s.Memory()), size_t(s.Size()));
}

// Runs write against a fresh in-memory stream and returns what it produced.
std::string Typed(const std::function<void(TWriter&)>& write)
{
    TMemoryStream s;
    {
        // The inner scope destroys the writer before the stream's bytes are taken; the other
        // writers below follow the same pattern.
        TWriter w(s);
        write(w);
    }
    return Bytes(s);
}

// A form with one of each standard control, some of them nested and with stored values.
TForm* SampleForm(TApplication& app)
{
    TForm* form = TCustomForm::Create<TForm>(&app);
    form->SetCaption("Sample");
    form->SetClientWidth(300);
    // The form owns every control, while parent only decides the nesting. The names matter, as
    // FormSeeds finds controls by them. The result is a plain TControl*, so callers that need the
    // concrete class cast it back.
    auto place = [&](TControl* c, const char* name, TWinControl* parent) {
        c->SetName(name);
        c->SetParent(parent);
        return c;
    };
    auto* group = static_cast<TGroupBox*>(place(new TGroupBox(form), "Group1", form));
    group->SetBounds(4, 4, 200, 150);
    place(new TLabel(form), "Label1", group)->SetCaption("");
    place(new TButton(form), "Button1", group)->SetParentColor(true);
    place(new TCheckBox(form), "Check1", group);
    place(new TBitBtn(form), "BitBtn1", form);
    auto* combo = static_cast<TComboBox*>(place(new TComboBox(form), "Combo1", form));
    combo->Items().Add("one");
    combo->Items().Add("two");
    place(new TEdit(form), "Edit1", form)->SetCaption("text");
    place(new TSpinEdit(form), "Spin1", form);
    place(new TScrollBar(form), "Scroll1", form);
    auto* rich = static_cast<TRichEdit*>(place(new TRichEdit(form), "Rich1", form));
    TFont f;
    f.SetName("Courier New");
    f.SetHeight(-16);
    f.SetStyle(fsBold);
    rich->SetFont(f);
    return form;
}

void TypedSeeds()
{
    Put("typed_reader", "scalars", Typed([](TWriter& w) {
        // Values on both sides of the 8-bit and 16-bit limits, up to the largest int32_t.
        for (int32_t v : {0, -1, 127, -128, 300, -70000, 2147483647}) w.WriteInteger(v);
        w.WriteBoolean(true);
        w.WriteBoolean(false);
        w.WriteDouble(1.25);
        w.WriteIdent("clRed");
        w.WriteString("short");
        // 300 bytes, more than a one-byte length can count.
        w.WriteString(std::string(300, 'x'));
        w.WriteBinary({0, 1, 2, 255});
    }));
    Put("typed_reader", "lists", Typed([](TWriter& w) {
        // Three lists opened here are closed by the loop after the inner list, so begins and ends
        // balance at four each.
        for (int i = 0; i < 3; ++i) w.WriteListBegin();
        w.WriteString("inner");
        w.WriteListBegin();
        for (const std::string& n : kNames) w.WriteString(n);
        w.WriteString([] {
            std::string s;
            for (int i = 0; i < 100; ++i) s += "é";
            return s;
        }());  // 100 characters, 200 bytes: the short form
        // 86 one-byte and 57 three-byte characters: only 143 characters but 257 bytes, just over
        // what a one-byte length holds.
        w.WriteString(std::string(86, 'x') + "日本語日本語日本語日本語日本語日本語日本語日本語日本語日本語"
                                             "日本語日本語日本語日本語日本語日本語日本語日本語日本語");  // the long form
        w.WriteListEnd();
        for (int i = 0; i < 3; ++i) w.WriteListEnd();
        WritePropValue(w, TPropValue::Set({"fsBold", "fsItalic"}));
        WritePropValue(w, TPropValue());
    }));
}

void TreeSeeds()
{
    TTestManager manager;
    AddSampleItems(manager);
    TTestTree tree(manager);
    // Nodes are opened, marked and hidden before WriteTree, so the tree is not written in its
    // initial state.
    tree.Node(1)->OpenNode();
    tree.Node(3)->OpenNode();
    tree.Node(4)->SetMarked(true);
    tree.Node(6)->SetHidden(true);
    TMemoryStream s;
    {
        TSectionWriter writer(s);
        tree.WriteTree(writer);
    }
    // The same tree bytes go out twice behind a different leading settings byte, 0 and 3, giving
    // tree_0 and tree_3.
    for (char settings : {'\0', '\3'}) Put("tree_section", std::string("tree_") + char('0' + settings), settings + Bytes(s));
}

void FormSeeds(TApplication& app)
{
    TForm* form = SampleForm(app);
    Put("form_description", "sample.form", SaveFormDescription(*form));
    TMemoryStream s;
    {
        TWriter w(s);
        WriteComponent(w, *form);
    }
    Put("component_stream", "sample", Bytes(s));
    // A component stream is itself made by TWriter, so it also serves the target that reads single
    // typed values.
    Put("typed_reader", "component_stream", Bytes(s));
    // The first form is freed before SampleForm builds another with the same control names under
    // the same application.
    form->Free();

    // Captions, items and texts in several scripts.
    form = SampleForm(app);
    form->SetCaption("Größe Ωμέγα");
    static_cast<TLabel*>(form->FindComponent("Label1"))->SetCaption("日本語 😀");
    static_cast<TEdit*>(form->FindComponent("Edit1"))->SetCaption("Кот العربية");
    auto* combo = static_cast<TComboBox*>(form->FindComponent("Combo1"));
    // Follows the "one" and "two" that SampleForm added; the last three names are not valid UTF-8.
    for (const std::string& n : kNames) combo->Items().Add(n);
    Put("form_description", "names.form", SaveFormDescription(*form));
    TMemoryStream names;
    {
        TWriter w(names);
        WriteComponent(w, *form);
    }
    Put("component_stream", "names", Bytes(names));
    form->Free();
    // Form resources built into the program join the generated descriptions unchanged.
    for (const TResourceEntry& e : AllResources()) {
        const std::string data(reinterpret_cast<const char*>(e.Data), e.Size);
        if (std::string(e.Kind) == "form") Put("form_description", std::string(e.Name) + ".form", data);
    }
}

void RtfSeeds()
{
    const std::string text = "Plain {braces} \\ back\nboldé red\tend";
    // Run lengths count bytes and add up to the text's 36: 22 through the line break, 7 for "boldé
    // " since é takes two, 4 for "red" and the tab, 3 for "end".
    const TFormatRuns runs = {
        {22, TCharFormat{"Arial", 8, 0, clWindowText}},
        {7, TCharFormat{"Arial", 12, fsBold | fsUnderline, clWindowText}},
        {4, TCharFormat{"Courier\tNew", 10, fsItalic | fsStrikeOut, clRed}},
        {3, TCharFormat{"Arial", 8, 0, TColor(0x123456)}},
    };
    Put("rtf", "runs.rtf", WriteRtf(text, runs));
    Put("rtf", "plain.rtf", WriteRtf("one line\n", {{9, TCharFormat()}}));
    // Every script: \'hh, \uN and surrogate pairs, in two fonts, one with a name of its own script.
    std::string scripts;
    for (const std::string& n : kNames) scripts += n + "\n";
    // The first run's length in bytes; the second run takes the rest, so the two together cover
    // the whole text.
    const int32_t half = 24;
    Put("rtf", "scripts.rtf",
        WriteRtf(scripts, {{half, TCharFormat{"Größe Sans", 10, fsBold, clRed}},
                           {int32_t(scripts.size()) - half, TCharFormat{"日本語", 12, 0, clWindowText}}}));
    // What a word processor set up for Russian writes: a code page, font character sets and
    // \uN with \'hh fallbacks.
    Put("rtf", "cp1251.rtf",
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 Calibri;}"
        "{\\f1\\fnil\\fcharset161 Greek;}{\\f2\\fnil\\fcharset0 Calibri;}}\r\n"
        "{\\*\\generator Writer 1.0;}\\viewkind4\\uc1 \r\n"
        "\\pard\\f0\\fs22\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\f1\\'d9\\'ec \\f2\\'e9 "
        "\\f0\\u1050\\'ca\\u1086\\'ee\\uc2\\u-10179??\\u-8704??\\par\r\n}\r\n");
}

void PictureSeeds()
{
    // SaveToPNG is given a path, so each picture passes through this scratch file. It is opened
    // directly under Root without creating the directory, which works because main runs seed
    // functions that call Put first.
    const fs::path file = Root / "picture.tmp";
    for (auto [w, h] : {std::pair{1, 1}, {11, 9}, {40, 3}}) {
        TBitmap b(w, h, pf32bit);
        b.Canvas().Brush().SetColor(clTeal);
        b.Canvas().FillRect(Rect(0, 0, w, h));
        // One pixel differs from the teal fill, except in the 1x1 picture, which becomes entirely
        // red.
        b.Canvas().SetPixels(0, 0, clRed);
        b.SaveToPNG(file.string());
        // Closed at the end of each pass, before the next picture overwrites the file or the final
        // remove deletes it.
        std::ifstream in(file, std::ios::binary);
        Put("png", "rgb_" + std::to_string(w) + "x" + std::to_string(h) + ".png",
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    fs::remove(file);
    int bitmaps = 0;
    for (const TResourceEntry& e : AllResources()) {
        const std::string kind = e.Kind, data(reinterpret_cast<const char*>(e.Data), e.Size);
        // Takes every cursor but at most four bitmaps. The tests short-circuit, so bitmaps of 2000
        // bytes or more do not use up the count.
        if (kind == "cursor" || (kind == "bitmap" && data.size() < 2000 && bitmaps++ < 4))
            Put("pixel_art", std::string(e.Name) + "." + kind, data);
    }
}

void ConversionSeeds()
{
    int n = 0;
    // Both ends of the accepted ranges, such as the smallest int32_t and the last day of year
    // 9999, along with hexadecimal and shortened date spellings.
    for (const std::string& s : {IntToStr(-2147483648LL), IntToStr(42), std::string(" $7fffffff"), std::string("0x1F"),
                                 DateToStr(EncodeDate(2001, 4, 19)), DateToStr(EncodeDate(9999, 12, 31)),
                                 std::string("19/4"), std::string("1/1/01")})
        Put("conversions", "text_" + std::to_string(n++), s);
    // Noon on the day: the half gives the serial a fraction, which the conversions target
    // truncates before comparing. It reads the first eight input bytes as a double, hence the raw
    // bytes below.
    const double serial = EncodeDate(2026, 12, 24) + 0.5;
    Put("conversions", "serial", std::string(reinterpret_cast<const char*>(&serial), 8));
}

// What copying writes: tabs, quotes and line breaks inside cells, CSV's CR LF.
void DelimitedTextSeeds()
{
    int n = 0;
    // The second text is one row of two quoted cells: the first holds a tab and a line break, the
    // second reads say "hi" once its doubled quotes are undone. The last opens a quote that never
    // closes.
    for (const char* s : {"a\tb\n1\t2", "\"a\tb\r\nc\"\t\"say \"\"hi\"\"\"", "x,\"y,z\"\r\n1,2\r\n", "\"open"})
        Put("delimited_text", "text_" + std::to_string(n++), s);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    Root = argv[1];
    // The driver is declared before the application and so outlives it; both must exist before
    // FormSeeds creates forms.
    THeadlessDriver driver;
    TApplication app(nullptr);
    TypedSeeds();
    TreeSeeds();
    FormSeeds(app);
    RtfSeeds();
    PictureSeeds();
    ConversionSeeds();
    DelimitedTextSeeds();
    return 0;
}
