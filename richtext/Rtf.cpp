// The RTF subset: a writer that emits only what changes between runs, and a reader that
// parses the whole input before anything is handed out, so a fault loses nothing.
#include "richtext/Rtf.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "platform/core/CodePage.h"
#include "platform/core/Utf8.h"

namespace {

// Read refuses a '{' when this many groups are already open, so 256 nested groups are accepted and
// the 257th raises the error.
constexpr size_t MaxDepth = 256;   // deeper nesting is not something we write or accept
// Nine digits give at most 999999999, below the int32_t limit of 2147483647. A tenth digit could
// overflow param while it is being built.
constexpr int MaxParamDigits = 9;  // keeps every parameter inside int32_t

const char Hex[] = "0123456789abcdef";

void AppendHex(std::string& out, uint8_t b)
{
    out += "\\'";
    out += Hex[b >> 4];
    out += Hex[b & 15];
}

// \uN takes a signed 16-bit number; a character past U+FFFF goes as its two surrogates.
void AppendUnicode(std::string& out, char32_t c)
{
    // The fallback for readers without Unicode is a question mark, escaped: a literal one is
    // taken for text by some readers that do know \uN.
    auto unit = [&](uint32_t u) { out += "\\u" + std::to_string(int16_t(uint16_t(u))) + "\\'3f"; };
    if (c > 0xFFFF) {
        c -= 0x10000;
        unit(0xD800 + (c >> 10));
        unit(0xDC00 + (c & 0x3FF));
    } else {
        unit(c);
    }
}

// One character of the text at pos (pos moves past it): ASCII as itself, what Windows-1252
// has as \'hh, everything else as \uN with \'3f ('?') for readers that know no Unicode. A malformed
// byte has no character to keep and goes as U+FFFD. Body text takes \par and \tab; a font
// name holds every character as itself, so line breaks, tabs and the ';' that would end its
// entry are written as \'hh there.
void AppendText(std::string& out, std::string_view text, size_t& pos, bool fontName = false)
{
    const char ch = text[pos];
    if (static_cast<unsigned char>(ch) >= 0x80) {
        const char32_t c = Utf8Decode(text, pos);
        const int32_t b = Cp1252FromUnicode(c);
        if (b >= 0)
            AppendHex(out, uint8_t(b));
        else
            AppendUnicode(out, c);
        return;
    }
    ++pos;
    switch (ch) {
    case '\\': out += "\\\\"; return;
    case '{': out += "\\{"; return;
    case '}': out += "\\}"; return;
    case '\n':
        if (fontName) break;
        out += "\\par\r\n";
        return;
    case '\t':
        if (fontName) break;
        out += "\\tab ";
        return;
    default: break;
    }
    if (ch < 0x20 || ch == 0x7F || (fontName && ch == ';'))
        AppendHex(out, uint8_t(ch));
    else
        out += ch;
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

std::string WriteRtf(const std::string& text, const TFormatRuns& runs)
{
    std::vector<std::string> fonts;
    std::vector<TColor> colors;  // after the automatic entry 0
    auto fontIndex = [&](const std::string& name) {
        auto it = std::find(fonts.begin(), fonts.end(), name);
        if (it != fonts.end()) return int(it - fonts.begin());
        fonts.push_back(name);
        return int(fonts.size()) - 1;
    };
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
    if (fonts.empty()) fonts.push_back(TCharFormat().Name);

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + " ";
        for (size_t at = 0; at < fonts[i].size();) AppendText(out, fonts[i], at, true);
        out += ";}";
    }
    out += "}{\\colortbl;";
    for (TColor c : colors)
        out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
               std::to_string((c >> 16) & 0xFF) + ";";
    out += "}\r\n";

    size_t pos = 0, runEnd = 0;
    bool first = true;
    TCharFormat cur;
    for (const TFormatRun& r : runs) {
        const TCharFormat& f = r.Format;
        std::string words;
        if (first || f.Name != cur.Name) words += "\\f" + std::to_string(fontIndex(f.Name));
        if (first || f.Size != cur.Size) words += "\\fs" + std::to_string(f.Size * 2);
        if (first || f.Color != cur.Color) words += "\\cf" + std::to_string(colorIndex(f.Color));
        Toggle(words, cur.Style, f.Style, fsBold, "\\b", "\\b0", first);
        Toggle(words, cur.Style, f.Style, fsItalic, "\\i", "\\i0", first);
        Toggle(words, cur.Style, f.Style, fsUnderline, "\\ul", "\\ul0", first);
        Toggle(words, cur.Style, f.Style, fsStrikeOut, "\\strike", "\\strike0", first);
        if (!words.empty()) out += words + " ";
        // Runs count bytes; a character they would split is written whole with the run it starts in.
        runEnd += size_t(std::max(r.Length, 0));
        while (pos < std::min(runEnd, text.size())) AppendText(out, text, pos);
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

struct TState {
    TCharFormat Format;
    TDest Dest = TDest::Body;
    int32_t FallbackCount = 1;  // \ucN: the characters after each \uN that stand in for it
    int32_t Font = -1;          // the \fN in effect (-1: the \deff font), for the code page of \'hh
    bool InUpr = false;         // inside \upr, whose \ud part is read instead of its own
    TDest UprDest = TDest::Body;  // where \ud's text goes
};

class TRtfReader {
public:
    TRtfReader(const std::string& data, const TCharFormat& def, bool plain) : FData(data), FDef(def), FPlain(plain) {}

    void Read(std::string& text, TFormatRuns& runs)
    {
        while (FPos < FData.size() && std::isspace(static_cast<unsigned char>(FData[FPos]))) ++FPos;
        if (FData.compare(FPos, 5, "{\\rtf") != 0) Fail("the data does not start with {\\rtf");
        bool done = false;
        while (!done) {
            if (FPos >= FData.size()) Fail("the data ends inside a group (a '}' is missing)");
            char c = FData[FPos];
            if (c == '{') {
                ++FPos;
                if (FStack.size() >= MaxDepth) Fail("groups are nested too deeply");
                TState s = FStack.empty() ? TState{FDef, TDest::Body} : FStack.back();
                if (s.Dest == TDest::FontTable) s.Dest = TDest::FontEntry;
                FStack.push_back(s);
            } else if (c == '}') {
                ++FPos;
                if (FStack.back().Dest == TDest::FontEntry) EndFontEntry();
                FStack.pop_back();
                done = FStack.empty();
            } else if (c == '\\') {
                ControlWord();
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                RawByte();
            } else {
                ++FPos;
                if (c != '\r' && c != '\n') Char(char32_t(c));
            }
        }
        // Only blanks (and the terminating zero some writers add) may follow.
        for (; FPos < FData.size(); ++FPos) {
            char c = FData[FPos];
            if (c != '\0' && !std::isspace(static_cast<unsigned char>(c))) Fail("text after the end of the document");
        }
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
        case '}': Char(char32_t(c)); return;
        case '\'': {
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
            CodedByte(uint8_t(hi * 16 + lo));
            return;
        }
        case '*': Top().Dest = TDest::Skip; return;
        case '~': Char(0xA0); return;
        case '_': Char('-'); return;
        case '\r':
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
            if (n > FData.size() - FPos) {
                FPos = at;
                Fail("\\bin" + std::to_string(n) + " runs past the end of the data");
            }
            FPos += n;
            return;
        }
        // {\upr{ANSI text}{\*\ud{Unicode text}}}: the Unicode part is read, the other skipped.
        if (w == "ud" && s.InUpr) {
            s.Dest = s.UprDest;
            return;
        }
        if (s.Dest == TDest::Skip) return;
        if (w == "upr") {
            s.InUpr = true;
            s.UprDest = s.Dest;
            s.Dest = TDest::Skip;
            return;
        }
        if (w == "uc") {
            s.FallbackCount = hasParam ? std::max(param, 0) : 1;
            return;
        }
        if (w == "u" && hasParam) {
            Unicode(param < 0 ? char32_t(param + 65536) : char32_t(param));
            return;
        }
        // The document's code page; a font's own character set overrides it for that font.
        if (w == "ansicpg" && hasParam) { FCodePage = CodePageOrDefault(param); return; }
        if (w == "mac") { FCodePage = 10000; return; }
        if (w == "pc") { FCodePage = 437; return; }
        if (w == "pca") { FCodePage = 850; return; }
        if (w == "deff" && hasParam) { FDefaultFont = param; return; }
        if (w == "fonttbl") { s.Dest = TDest::FontTable; return; }
        if (w == "colortbl") { s.Dest = TDest::ColorTable; return; }
        static const char* const skipped[] = {"stylesheet", "info", "pict", "object", "header", "footer",
                                              "footnote", "listtable", "listoverridetable", "generator"};
        for (const char* d : skipped)
            if (w == d) { s.Dest = TDest::Skip; return; }
        if (s.Dest == TDest::FontTable || s.Dest == TDest::FontEntry) {
            if (w == "f") {
                FFontNumber = param;
                FFontName.clear();
                FFontPage = 0;
                FInFont = true;
            } else if (w == "fcharset" && FInFont) {
                FFontPage = CodePageOfCharset(param, 0);
            } else if (w == "cpg" && FInFont && CodePageKnown(param)) {
                FFontPage = param;
            }
            return;
        }
        if (s.Dest == TDest::ColorTable) {
            int32_t v = std::clamp(param, 0, 255);
            if (w == "red") FColor = (FColor & 0xFFFF00) | TColor(v), FColorSet = true;
            else if (w == "green") FColor = (FColor & 0xFF00FF) | TColor(v << 8), FColorSet = true;
            else if (w == "blue") FColor = (FColor & 0x00FFFF) | TColor(v << 16), FColorSet = true;
            return;
        }
        bool on = !hasParam || param != 0;
        TCharFormat& f = s.Format;
        auto style = [&](TFontStyle bit, bool set) { f.Style = set ? TFontStyles(f.Style | bit) : TFontStyles(f.Style & ~bit); };
        if (w == "b") style(fsBold, on);
        else if (w == "i") style(fsItalic, on);
        else if (w == "ul") style(fsUnderline, on);
        else if (w == "ulnone") style(fsUnderline, false);
        else if (w == "strike") style(fsStrikeOut, on);
        else if (w == "plain") f = FDef, s.Font = -1;
        else if (w == "fs") f.Size = std::clamp((hasParam ? param : 24) / 2, 1, kMaxFontSize);
        else if (w == "f") {
            auto it = FFonts.find(param);
            if (it == FFonts.end()) {
                FPos = at;
                Fail("font " + std::to_string(param) + " is not in the font table");
            }
            f.Name = it->second;
            s.Font = param;
        } else if (w == "cf") {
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
        else if (w == "emdash") Char(0x2014);
        else if (w == "endash") Char(0x2013);
        else if (w == "bullet") Char(0x2022);
        else if (w == "lquote") Char(0x2018);
        else if (w == "rquote") Char(0x2019);
        else if (w == "ldblquote") Char(0x201C);
        else if (w == "rdblquote") Char(0x201D);
        // Everything else (\ansi, \deff, \pard, \rtf ...) changes nothing we keep.
    }

    // \uN is the character itself; the \ucN fallback after it is skipped. A high surrogate
    // takes the low one of the next \uN with it; a surrogate without its partner reads as U+FFFD.
    void Unicode(char32_t c)
    {
        SkipFallback(Top().FallbackCount);
        if (c >= 0xD800 && c <= 0xDBFF) {
            const size_t at = FPos;
            char32_t low = 0;
            if (NextUnicodeWord(low) && low >= 0xDC00 && low <= 0xDFFF) {
                SkipFallback(Top().FallbackCount);
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            } else {
                FPos = at;
                c = ReplacementCharacter;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = ReplacementCharacter;
        }
        Char(c, true);
    }

    // Reads a \uN right at FPos (with its delimiter) into c; false, FPos anywhere, when there is none.
    bool NextUnicodeWord(char32_t& c)
    {
        if (FData.compare(FPos, 2, "\\u") != 0) return false;
        size_t p = FPos + 2;
        const bool negative = p < FData.size() && FData[p] == '-';
        if (negative) ++p;
        int32_t n = 0, digits = 0;
        while (p < FData.size() && std::isdigit(static_cast<unsigned char>(FData[p])) && digits < MaxParamDigits)
            n = n * 10 + (FData[p++] - '0'), ++digits;
        if (digits == 0 || (p < FData.size() && std::isdigit(static_cast<unsigned char>(FData[p])))) return false;
        if (p < FData.size() && FData[p] == ' ') ++p;
        if (negative) n = -n;
        c = n < 0 ? char32_t(n + 65536) : char32_t(n);
        FPos = p;
        return true;
    }

    // A byte of 0x80 and up written as it is: the start of a well-formed UTF-8 character is
    // that character (some writers put UTF-8 in), anything else a byte of the code page.
    void RawByte()
    {
        size_t length = 0;
        const char32_t c = Utf8CharAt(FData, FPos, &length);
        if (c == ReplacementCharacter && length == 1) {
            CodedByte(static_cast<uint8_t>(FData[FPos]));
            ++FPos;
            return;
        }
        FPos += length;
        Char(c, true);
    }

    // A byte of the code page in effect: a lead byte of a double-byte page waits for its trail.
    void CodedByte(uint8_t b)
    {
        const int32_t page = CodePage();
        if (FLead >= 0) {
            const auto lead = uint8_t(FLead);
            FLead = -1;
            Char(CodePagePairToUnicode(page, lead, b), true);
        } else if (CodePageLeadByte(page, b)) {
            FLead = b;
        } else {
            Char(CodePageToUnicode(page, b), true);
        }
    }

    // The code page of \'hh here: the font's own, else the document's.
    int32_t CodePage()
    {
        if (Top().Dest == TDest::FontEntry && FInFont && FFontPage != 0) return FFontPage;
        const int32_t font = Top().Font >= 0 ? Top().Font : FDefaultFont;
        auto it = FFontPages.find(font);
        return it != FFontPages.end() && it->second != 0 ? it->second : FCodePage;
    }

    // Consumes count fallback characters: a byte, a \'hh or a control word each; a group's
    // brace ends them early.
    void SkipFallback(int32_t count)
    {
        while (count > 0 && FPos < FData.size()) {
            const char c = FData[FPos];
            if (c == '{' || c == '}') return;
            if (c == '\r' || c == '\n') {
                ++FPos;
                continue;
            }
            --count;
            if (static_cast<unsigned char>(c) >= 0x80) {
                FPos = Utf8Next(FData, FPos);  // a raw UTF-8 character is one, whatever its length
            } else if (c != '\\' || FPos + 1 >= FData.size()) {
                ++FPos;
            } else if (FData[FPos + 1] == '\'') {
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

    // literal: a character written as \'hh or \uN, which never ends a table entry.
    void Char(char32_t c, bool literal = false)
    {
        if (FLead >= 0) {  // a lead byte without its trail
            FLead = -1;
            Char(ReplacementCharacter, true);
        }
        TState& s = Top();
        switch (s.Dest) {
        case TDest::Skip: return;
        case TDest::FontTable:
        case TDest::FontEntry:
            if (c == ';' && !literal) EndFontEntry();
            else if (FInFont) Utf8Append(FFontName, c);
            return;
        case TDest::ColorTable:
            if (c == ';' && !literal) {
                FColors.push_back(FColorSet ? FColor : FDef.Color);
                FColor = 0;
                FColorSet = false;
            }
            return;
        case TDest::Body: break;
        }
        const size_t before = FText.size();
        Utf8Append(FText, c);
        const int32_t n = int32_t(FText.size() - before);
        const TCharFormat& f = FPlain ? FDef : s.Format;
        if (!FRuns.empty() && FRuns.back().Format == f)
            FRuns.back().Length += n;
        else
            FRuns.push_back({n, f});
    }

    void EndFontEntry()
    {
        if (!FInFont) return;
        size_t b = FFontName.find_first_not_of(' '), e = FFontName.find_last_not_of(' ');
        FFonts[FFontNumber] = b == std::string::npos ? FDef.Name : FFontName.substr(b, e - b + 1);
        FFontPages[FFontNumber] = FFontPage;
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
    int32_t FFontPage = 0;  // the entry's \fcharset or \cpg page (0: none)
    bool FInFont = false;
    std::map<int32_t, int32_t> FFontPages;
    int32_t FCodePage = kCodePageWestern;
    int32_t FLead = -1;  // a lead byte of a double-byte page waiting for its trail byte
    int32_t FDefaultFont = -1;
    std::vector<TColor> FColors;
    TColor FColor = 0;
    bool FColorSet = false;
};

}  // namespace

void ReadRtf(const std::string& data, const TCharFormat& def, bool plain, std::string& text, TFormatRuns& runs)
{
    TRtfReader(data, def, plain).Read(text, runs);
}
