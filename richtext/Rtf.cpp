// The RTF subset: a writer that emits only what changes between runs, and a reader that
// parses the whole input before anything is handed out, so a fault loses nothing.
#include "richtext/Rtf.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "platform/windows/Windows.h"

namespace {

// Read refuses a '{' when this many groups are already open, so 256 nested groups are accepted and
// the 257th raises the error.
constexpr size_t MaxDepth = 256;   // deeper nesting is not something we write or accept
// Nine digits give at most 999999999, below the int32_t limit of 2147483647. A tenth digit could
// overflow param while it is being built.
constexpr int MaxParamDigits = 9;  // keeps every parameter inside int32_t

const char Hex[] = "0123456789abcdef";

// Body text takes \par and \tab; a font name holds every byte as itself, so line breaks,
// tabs and the ';' that would end its entry are written as \'hh there.
void AppendText(std::string& out, char ch, bool fontName = false)
{
    // Where char is signed, a byte such as 0xE9 would be negative, which would break both the
    // range test and the index into Hex. As unsigned it splits into 14 and 9 and comes out as
    // \'e9.
    auto c = static_cast<unsigned char>(ch);
    switch (ch) {
    case '\\': out += "\\\\"; return;
    case '{': out += "\\{"; return;
    case '}': out += "\\}"; return;
    case '\n':
        // Leaves the switch, not the function, so the byte reaches the hex branch below: a line
        // break in a font name becomes \'0a.
        if (fontName) break;
        out += "\\par\r\n";
        return;
    case '\t':
        if (fontName) break;
        // The blank ends the control word. Without it "\tab" before the text "le" would read back
        // as the unknown word "table". The reader swallows exactly this one blank.
        out += "\\tab ";
        return;
    default: break;
    }
    if (c < 0x20 || c >= 0x7F || (fontName && ch == ';')) {
        out += "\\'";
        out += Hex[c >> 4];
        out += Hex[c & 15];
    } else {
        out += ch;
    }
}

// Writes a style word only when its bit differs between the two formats. With force it writes the
// on or off form regardless, so nothing is left to what the reader assumed before.
void Toggle(std::string& out, TFontStyles was, TFontStyles now, TFontStyle bit, const char* on, const char* off,
            bool force)
{
    if (!force && (was & bit) == (now & bit)) return;
    out += (now & bit) ? on : off;
}

}  // namespace

bool LooksLikeRtf(const std::string& data)
{
    size_t i = 0;
    while (i < data.size() && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
    // i is at most data.size(), which compare accepts, so empty or all-blank data gives false
    // instead of throwing.
    return data.compare(i, 5, "{\\rtf") == 0;
}

// Goes over the runs twice: first to collect fonts and colours, because both tables must stand
// before the body, then to write the text with the words that change. Text beyond the last run is
// not written, so the runs must cover it.
std::string WriteRtf(const std::string& text, const TFormatRuns& runs)
{
    std::vector<std::string> fonts;
    std::vector<TColor> colors;  // after the automatic entry 0
    // Returns the position of the name, adding it if new. After the first pass every name is
    // present, so the second pass only looks up and the numbers agree with the table already
    // written.
    auto fontIndex = [&](const std::string& name) {
        auto it = std::find(fonts.begin(), fonts.end(), name);
        if (it != fonts.end()) return int(it - fonts.begin());
        fonts.push_back(name);
        return int(fonts.size()) - 1;
    };
    // Numbers start at 1 because entry 0 is the automatic colour: the first colour added gets 1,
    // which is the size of the vector after the push.
    auto colorIndex = [&](TColor c) {
        if (c == clWindowText) return 0;  // the reader's automatic colour
        TColor rgb = ColorToRGB(c);
        auto it = std::find(colors.begin(), colors.end(), rgb);
        if (it != colors.end()) return int(it - colors.begin()) + 1;
        colors.push_back(rgb);
        return int(colors.size());
    };
    for (const TFormatRun& r : runs) {
        fontIndex(r.Format.Name);
        colorIndex(r.Format.Color);
    }
    // With no runs the table would be empty and \deff0 would point to a font that does not exist.
    if (fonts.empty()) fonts.push_back(TCharFormat().Name);

    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + " ";
        for (char c : fonts[i]) AppendText(out, c, true);
        out += ";}";
    }
    // The ';' right after the word closes an empty entry 0. ReadRtf turns such an entry into the
    // default colour, and the colours below follow from 1.
    out += "}{\\colortbl;";
    for (TColor c : colors)
        out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
               std::to_string((c >> 16) & 0xFF) + ";";
    out += "}\r\n";

    size_t pos = 0;
    // The reader starts from a default format that is not known here, so the first run states
    // every property. Later runs state just the differences from cur.
    bool first = true;
    TCharFormat cur;
    for (const TFormatRun& r : runs) {
        const TCharFormat& f = r.Format;
        std::string words;
        if (first || f.Name != cur.Name) words += "\\f" + std::to_string(fontIndex(f.Name));
        // \fs counts half points: size 8 is written as \fs16, and the reader halves it again.
        if (first || f.Size != cur.Size) words += "\\fs" + std::to_string(f.Size * 2);
        if (first || f.Color != cur.Color) words += "\\cf" + std::to_string(colorIndex(f.Color));
        Toggle(words, cur.Style, f.Style, fsBold, "\\b", "\\b0", first);
        Toggle(words, cur.Style, f.Style, fsItalic, "\\i", "\\i0", first);
        Toggle(words, cur.Style, f.Style, fsUnderline, "\\ul", "\\ul0", first);
        Toggle(words, cur.Style, f.Style, fsStrikeOut, "\\strike", "\\strike0", first);
        // One blank ends the last word. Without it a run starting with "5" after \strike0 would
        // read as \strike05. A blank that belongs to the text follows as a second one and is kept.
        if (!words.empty()) out += words + " ";
        for (int32_t k = 0; k < r.Length && pos < text.size(); ++k) AppendText(out, text[pos++]);
        cur = f;
        first = false;
    }
    out += "}";
    return out;
}

namespace {

// Where the characters of a group go: into the text, into a font or colour table, or nowhere. Char
// and Word both branch on it.
enum class TDest { Body, FontTable, FontEntry, ColorTable, Skip };

// What a group inherits and gives back: '{' copies the top state, '}' drops the copy, so formats
// and destinations set inside a group end with it.
struct TState {
    TCharFormat Format;
    TDest Dest = TDest::Body;
    int32_t FallbackCount = 1;  // \ucN: the characters after each \uN that stand in for it
};

// Reads in one pass. Read handles the braces and sends each '\' to ControlWord, which hands over
// to Symbol or Word; plain bytes and decoded characters meet in Char, which files them by the
// destination of the innermost group. It keeps references to data and def, so both must outlive
// it.
class TRtfReader {
public:
    TRtfReader(const std::string& data, const TCharFormat& def, bool plain) : FData(data), FDef(def), FPlain(plain) {}

    void Read(std::string& text, TFormatRuns& runs)
    {
        while (FPos < FData.size() && std::isspace(static_cast<unsigned char>(FData[FPos]))) ++FPos;
        // This also guarantees that the first byte the loop sees is '{'. From then on FStack is
        // not empty until done is set, which Top and the '}' branch rely on.
        if (FData.compare(FPos, 5, "{\\rtf") != 0) Fail("the data does not start with {\\rtf");
        bool done = false;
        while (!done) {
            if (FPos >= FData.size()) Fail("the data ends inside a group (a '}' is missing)");
            char c = FData[FPos];
            if (c == '{') {
                ++FPos;
                if (FStack.size() >= MaxDepth) Fail("groups are nested too deeply");
                TState s = FStack.empty() ? TState{FDef, TDest::Body} : FStack.back();
                // A group directly inside the font table is one entry. Groups nested deeper copy
                // FontEntry, so they stay part of that entry.
                if (s.Dest == TDest::FontTable) s.Dest = TDest::FontEntry;
                FStack.push_back(s);
            } else if (c == '}') {
                ++FPos;
                // Files a name whose closing ';' is missing. A \* group inside an entry has the
                // destination Skip, so its brace does not end the entry early.
                if (FStack.back().Dest == TDest::FontEntry) EndFontEntry();
                FStack.pop_back();
                done = FStack.empty();
            } else if (c == '\\') {
                ControlWord();
            } else {
                ++FPos;
                // Bare line breaks only lay out the RTF source, like the one the writer puts after
                // \par; they are not text.
                if (c != '\r' && c != '\n') Char(c);
            }
        }
        // Only blanks (and the terminating zero some writers add) may follow.
        for (; FPos < FData.size(); ++FPos) {
            char c = FData[FPos];
            if (c != '\0' && !std::isspace(static_cast<unsigned char>(c))) Fail("text after the end of the document");
        }
        // The caller's variables are first touched here, after the last possible Fail, so on an
        // error they keep their old contents.
        text = std::move(FText);
        runs = std::move(FRuns);
    }

private:
    // Reports FPos as it stands. Callers that have already read past the faulty word set FPos back
    // to its '\' first.
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw ERichEditError("Malformed rich text at byte " + std::to_string(FPos) + ": " + what);
    }

    TState& Top() { return FStack.back(); }

    // Takes a word apart into letters, an optional '-', digits and one optional blank: "\fs16 "
    // gives "fs" with 16. A '\' before anything but a letter is a one-character symbol and has no
    // number.
    void ControlWord()
    {
        size_t at = FPos++;
        if (FPos >= FData.size()) Fail("a '\\' at the end of the data");
        char c = FData[FPos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++FPos;
            Symbol(c, at);
            return;
        }
        size_t start = FPos;
        while (FPos < FData.size() && std::isalpha(static_cast<unsigned char>(FData[FPos]))) ++FPos;
        std::string word = FData.substr(start, FPos - start);
        bool hasParam = false;
        bool negative = false;
        int32_t param = 0;
        if (FPos < FData.size() && FData[FPos] == '-') {
            negative = true;
            ++FPos;
        }
        int digits = 0;
        while (FPos < FData.size() && std::isdigit(static_cast<unsigned char>(FData[FPos]))) {
            if (++digits > MaxParamDigits) Fail("the number of \\" + word + " is too long");
            param = param * 10 + (FData[FPos++] - '0');
            hasParam = true;
        }
        if (negative && !hasParam) Fail("\\" + word + "- without a number");
        if (negative) param = -param;
        // Just one blank is taken; a second one is text.
        if (FPos < FData.size() && FData[FPos] == ' ') ++FPos;  // the delimiter belongs to the word
        Word(word, hasParam, param, at);
    }

    void Symbol(char c, size_t at)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}': Char(c); return;
        case '\'': {
            // Gives -1 for a non-digit and for a position past the end, so a cut-off \'h fails
            // cleanly. Letters are lowered because Hex holds lower case only.
            auto hex = [&](size_t i) -> int {
                if (i >= FData.size()) return -1;
                char h = char(std::tolower(static_cast<unsigned char>(FData[i])));
                const char* p = std::find(Hex, Hex + 16, h);
                return p == Hex + 16 ? -1 : int(p - Hex);
            };
            int hi = hex(FPos), lo = hex(FPos + 1);
            if (hi < 0 || lo < 0) {
                FPos = at;
                Fail("\\' needs two hex digits");
            }
            FPos += 2;
            // \'E9 gives 14 * 16 + 9 = 233. Marked literal so that \'3b in a font name is a ';' of
            // the name and not the end of the entry.
            Char(char(hi * 16 + lo), true);
            return;
        }
        // Changes the state of the current group, so everything up to its closing brace is
        // dropped, nested groups included.
        case '*': Top().Dest = TDest::Skip; return;
        case '~': Char(char(0xA0)); return;
        case '_': Char('-'); return;
        case '\r':
        // For a '\' before CR LF the CR gives the paragraph end here and Read drops the LF that
        // follows, so the pair counts once.
        case '\n': Char('\n'); return;  // a backslash before a line break is a paragraph end
        default: return;                // optional hyphens and the like: nothing to show
        }
    }

    void Word(const std::string& w, bool hasParam, int32_t param, size_t at)
    {
        TState& s = Top();
        if (w == "bin") {
            // Raw bytes of any destination (a picture's, usually): never read as RTF.
            const size_t n = hasParam && param > 0 ? size_t(param) : 0;
            // Compared as a remainder because FPos + n is never formed before it is known to fit;
            // FPos is at most the size, so the subtraction cannot wrap.
            if (n > FData.size() - FPos) {
                FPos = at;
                Fail("\\bin" + std::to_string(n) + " runs past the end of the data");
            }
            FPos += n;
            return;
        }
        // Comes after \bin, whose bytes may contain braces and must be stepped over even in a
        // skipped group. No later word can bring a skipped group back to life.
        if (s.Dest == TDest::Skip) return;
        if (w == "uc") {
            s.FallbackCount = hasParam ? std::max(param, 0) : 1;
            return;
        }
        if (w == "u" && hasParam) {
            Unicode(param < 0 ? uint32_t(param + 65536) : uint32_t(param));
            return;
        }
        if (w == "fonttbl") { s.Dest = TDest::FontTable; return; }
        if (w == "colortbl") { s.Dest = TDest::ColorTable; return; }
        static const char* const skipped[] = {"stylesheet", "info", "pict", "object", "header", "footer",
                                              "footnote", "listtable", "listoverridetable", "generator"};
        for (const char* d : skipped)
            if (w == d) { s.Dest = TDest::Skip; return; }
        // Entries without braces of their own are read in FontTable, braced ones in FontEntry.
        // Words other than \f, such as a family or charset, are ignored.
        if (s.Dest == TDest::FontTable || s.Dest == TDest::FontEntry) {
            if (w == "f") {
                FFontNumber = param;
                FFontName.clear();
                FInFont = true;
            }
            return;
        }
        if (s.Dest == TDest::ColorTable) {
            // Each component replaces its own byte of FColor, red lowest: \red255\green128 gives
            // 0x0080FF. FColorSet tells an explicit black from an empty entry, which would also
            // leave 0.
            int32_t v = std::clamp(param, 0, 255);
            if (w == "red") FColor = (FColor & 0xFFFF00) | TColor(v), FColorSet = true;
            else if (w == "green") FColor = (FColor & 0xFF00FF) | TColor(v << 8), FColorSet = true;
            else if (w == "blue") FColor = (FColor & 0x00FFFF) | TColor(v << 16), FColorSet = true;
            return;
        }
        // \b and \b1 switch on, \b0 switches off.
        bool on = !hasParam || param != 0;
        TCharFormat& f = s.Format;
        auto style = [&](TFontStyle bit, bool set) { f.Style = set ? TFontStyles(f.Style | bit) : TFontStyles(f.Style & ~bit); };
        // For \fs the half points are divided as integers, so \fs17 gives 8 points, a missing
        // number counts as 24, and the result is kept from 1 to kMaxFontSize.
        if (w == "b") style(fsBold, on);
        else if (w == "i") style(fsItalic, on);
        else if (w == "ul") style(fsUnderline, on);
        else if (w == "ulnone") style(fsUnderline, false);
        else if (w == "strike") style(fsStrikeOut, on);
        else if (w == "plain") f = FDef;
        else if (w == "fs") f.Size = std::clamp((hasParam ? param : 24) / 2, 1, kMaxFontSize);
        else if (w == "f") {
            // The table must come before the text that uses it, since a number is looked up as
            // soon as it is met.
            auto it = FFonts.find(param);
            if (it == FFonts.end()) {
                FPos = at;
                Fail("font " + std::to_string(param) + " is not in the font table");
            }
            f.Name = it->second;
        } else if (w == "cf") {
            // Tested before the range, so \cf0 works even when the data has no colour table.
            if (param == 0) {
                f.Color = FDef.Color;
            } else if (param < 0 || size_t(param) >= FColors.size()) {
                FPos = at;
                Fail("colour " + std::to_string(param) + " is not in the colour table");
            } else {
                f.Color = FColors[size_t(param)];
            }
        } else if (w == "par" || w == "line") Char('\n');
        else if (w == "tab") Char('\t');
        // Everything else (\ansi, \deff, \pard, \rtf ...) changes nothing we keep.
    }

    // A letter as \uN: the Windows-1252 byte where the code page has it, its fallback skipped;
    // otherwise the fallback characters are the text.
    void Unicode(uint32_t cp)
    {
        const char ansi = AnsiFromCodePoint(cp);
        // '?' is the answer for a letter the code page lacks, unless the letter is itself a
        // question mark. Returning without skipping lets Read take the fallback as ordinary text.
        if (ansi == '?' && cp != '?') return;
        Char(ansi, true);
        SkipFallback(Top().FallbackCount);
    }

    // Consumes count fallback characters: a byte, a \'hh or a control word each; a group's
    // brace ends them early.
    void SkipFallback(int32_t count)
    {
        while (count > 0 && FPos < FData.size()) {
            const char c = FData[FPos];
            if (c == '{' || c == '}') return;
            // Line breaks in the source are not characters, so they do not use up the count.
            if (c == '\r' || c == '\n') {
                ++FPos;
                continue;
            }
            --count;
            if (c != '\\' || FPos + 1 >= FData.size()) {
                ++FPos;
            } else if (FData[FPos + 1] == '\'') {
                // A \'hh is four bytes; the limit keeps FPos within the data when it is cut off,
                // as later size - FPos arithmetic needs.
                FPos = std::min(FPos + 4, FData.size());
            } else if (std::isalpha(static_cast<unsigned char>(FData[FPos + 1]))) {
                ++FPos;
                while (FPos < FData.size() && std::isalpha(static_cast<unsigned char>(FData[FPos]))) ++FPos;
                if (FPos < FData.size() && FData[FPos] == '-') ++FPos;
                while (FPos < FData.size() && std::isdigit(static_cast<unsigned char>(FData[FPos]))) ++FPos;
                if (FPos < FData.size() && FData[FPos] == ' ') ++FPos;
            } else {
                FPos += 2;
            }
        }
    }

    // literal: a byte written as \'hh, which never ends a table entry.
    void Char(char c, bool literal = false)
    {
        TState& s = Top();
        switch (s.Dest) {
        case TDest::Skip: return;
        case TDest::FontTable:
        case TDest::FontEntry:
            // Bytes before the first \f or after the closing ';' belong to no font and are
            // dropped, because FInFont is false there.
            if (c == ';' && !literal) EndFontEntry();
            else if (FInFont) FFontName += c;
            return;
        case TDest::ColorTable:
            if (c == ';' && !literal) {
                // ";\red255\green0\blue0;" gives two entries: the default colour, then 0x0000FF.
                // The position in FColors is the number \cf uses.
                FColors.push_back(FColorSet ? FColor : FDef.Color);
                FColor = 0;
                FColorSet = false;
            }
            return;
        case TDest::Body: break;
        }
        FText += c;
        const TCharFormat& f = FPlain ? FDef : s.Format;
        // Extending the last run when the format is equal keeps neighbours different, and the
        // lengths add up to the length of FText.
        if (!FRuns.empty() && FRuns.back().Format == f)
            ++FRuns.back().Length;
        else
            FRuns.push_back({1, f});
    }

    // May be reached twice for one entry, at its ';' and at its '}'. FInFont makes the second call
    // do nothing.
    void EndFontEntry()
    {
        if (!FInFont) return;
        // Blanks around the name are cut off, those inside stay. A name with nothing but blanks
        // takes the default font's name, and a number defined twice keeps the later name.
        size_t b = FFontName.find_first_not_of(' '), e = FFontName.find_last_not_of(' ');
        FFonts[FFontNumber] = b == std::string::npos ? FDef.Name : FFontName.substr(b, e - b + 1);
        FInFont = false;
    }

    const std::string& FData;
    const TCharFormat& FDef;
    bool FPlain;
    size_t FPos = 0;
    std::vector<TState> FStack;
    std::string FText;
    TFormatRuns FRuns;
    std::map<int32_t, std::string> FFonts;
    int32_t FFontNumber = 0;
    std::string FFontName;
    bool FInFont = false;
    std::vector<TColor> FColors;
    TColor FColor = 0;
    bool FColorSet = false;
};

}  // namespace

void ReadRtf(const std::string& data, const TCharFormat& def, bool plain, std::string& text, TFormatRuns& runs)
{
    TRtfReader(data, def, plain).Read(text, runs);
}
