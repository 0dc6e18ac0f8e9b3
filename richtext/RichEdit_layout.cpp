// The rich text field: layout of paragraphs into rows, scrolling and painting.
#include "richtext/RichEdit.h"

#include <algorithm>
#include <climits>

#include "platform/components/Streaming.h"
#include "platform/controls/ControlPaint.h"
#include "platform/controls/Forms.h"
#include "platform/core/StringList.h"
#include "platform/core/Grapheme.h"
#include "platform/core/Utf8.h"
#include "platform/graphics/Bidi.h"
#include "platform/widgets/StdCtrls.h"
#include "richtext/RichEdit_detail.h"

using detail::FormatOf;

namespace {
constexpr int32_t ScrollBarWidth = 16;
// This stands for "no wrapping": a limit rows are not expected to reach, yet far enough below
// INT_MAX that adding one more character's width to x in LayoutParagraph does not overflow.
constexpr int32_t NoWrap = INT_MAX / 4;
}  // namespace

// ---- layout -----------------------------------------------------------------------------------

TRect TCustomRichEdit::TextRect() const
{
    // The insets are taken in order: the frame, the scroll bar if it shows, then the inner border.
    // Showing or hiding the bar therefore changes WrapWidth, and the next EnsureLayout wraps the
    // text again. A field smaller than its insets yields an empty rectangle, not an inverted one.
    TRect r = ClientRect();
    int32_t frame = FBorderStyle == bsNone ? 0 : FieldFrameWidth(Ctl3D());
    InflateRect(r, -frame, -frame);
    if (FVScroll != nullptr && FVScroll->Visible()) r.Right -= ScrollBarWidth;
    InflateRect(r, -FBorderWidth, -FBorderWidth);
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

// The result is at least 1, so it can never equal the negative FLayoutWidth that marks a layout
// still to be done.
int32_t TCustomRichEdit::WrapWidth() const { return FWordWrap ? std::max(1, TextRect().Width()) : NoWrap; }

void TCustomRichEdit::ApplyFont(TCanvas& c, const TCharFormat& f) const
{
    TFont& font = c.Font();
    font.SetName(f.Name);
    font.SetSize(f.Size);
    font.SetStyle(f.Style);
    font.SetColor(f.Color);
}

// Expects the document to be changed already, because the paragraph lookups below work on the new
// text and the new starts.
void TCustomRichEdit::DocReplaced(int32_t start, int32_t removed, int32_t inserted)
{
    (void)removed;
    // Paragraphs before the edit keep their layout; the touched ones are laid out again now
    // (their rows hold offsets relative to the paragraph, so the ones after stay valid).
    int32_t first = FDoc.ParagraphOf(start);
    int32_t last = FDoc.ParagraphOf(start + inserted);
    int32_t delta = FDoc.ParagraphCount() - int32_t(FLayout.size());
    // The number of old entries the edit covered. Splitting paragraph 2 of five gives first 2,
    // last 3 and delta 6 - 5 = 1, so oldCount is 2 - 1 = 1: one entry goes and two come in. This
    // happens before the width check so that FLayout keeps one entry per paragraph even while
    // layout is pending.
    int32_t oldCount = last - first + 1 - delta;
    FLayout.erase(FLayout.begin() + first, FLayout.begin() + first + oldCount);
    FLayout.insert(FLayout.begin() + first, size_t(last - first + 1), TParaLayout{});
    if (FLayoutWidth < 0) return;  // everything is laid out again anyway
    for (int32_t i = first; i <= last; ++i) LayoutParagraph(i);
    // The top of the first touched paragraph depends just on the paragraphs before it, so the sums
    // up to and including that one remain good.
    FTopsValid = std::min(FTopsValid, first);
}

// Formatting changes widths and heights but not the number of paragraphs, so the entries stay in
// place and their rows are rebuilt.
void TCustomRichEdit::DocFormatted(int32_t start, int32_t length)
{
    int32_t first = FDoc.ParagraphOf(start), last = FDoc.ParagraphOf(start + length);
    if (FLayoutWidth < 0) return;
    for (int32_t i = first; i <= last; ++i) LayoutParagraph(i);
    FTopsValid = std::min(FTopsValid, first);
}

// Formats are measured once and then found by a linear search. The reference returned stays usable
// as the cache grows, and LayoutParagraph depends on that when it keeps pointers to several
// entries at once.
const TCustomRichEdit::TMetrics& TCustomRichEdit::MetricsOf(const TCharFormat& f) const
{
    for (const TMetrics& m : FMetrics)
        if (m.Format == f) return m;
    ApplyFont(FMeasure, f);
    TMetrics m;
    m.Format = f;
    TTextMetric tm = FMeasure.TextMetrics();
    m.Ascent = tm.tmAscent;
    m.Height = tm.tmHeight;
    // Measuring the ASCII characters up front turns CharWidth into a table lookup for them; other
    // characters are measured when first met.
    for (int c = 0; c < 128; ++c) m.Widths[size_t(c)] = FMeasure.TextWidth(std::string(1, char(c)));
    // A deque keeps the references a layout holds while it adds formats.
    FMetrics.push_back(std::move(m));
    return FMetrics.back();
}

// Gives the width of the character starting at pos and sets length to the bytes it takes, so that
// callers can step to the next one. pos must be inside the text and at the start of a character.
int32_t TCustomRichEdit::CharWidth(const TMetrics& m, size_t pos, size_t& length) const
{
    const std::string& text = FDoc.Text();
    const auto b = static_cast<unsigned char>(text[pos]);
    length = 1;
    if (b < 0x80) return m.Widths[b];
    // A malformed byte is drawn as U+FFFD, so it is measured as one.
    const char32_t c = Utf8CharAt(text, pos, &length);
    auto it = m.Wide.find(c);
    if (it != m.Wide.end()) return it->second;
    // FMeasure is shared and may still carry the font of another format, so the font is set again
    // before measuring.
    ApplyFont(FMeasure, m.Format);
    const int32_t w = FMeasure.TextWidth(Utf8FromChar(c));
    m.Wide.emplace(c, w);
    return w;
}

// Adds up widths character by character, as LayoutParagraph and PosInRow do. Wrapping, painting
// and hit testing agree on plain rows because they share these sums.
int32_t TCustomRichEdit::TextWidthIn(const TMetrics& m, int32_t start, int32_t end) const
{
    int32_t w = 0;
    size_t length = 1;
    for (size_t at = size_t(start); at < size_t(end); at += length) w += CharWidth(m, at, length);
    return w;
}

// Fills rows greedily up to FLayoutWidth, which must be set beforehand. With characters 10 wide
// and a width of 50, "ab cdef" reaches x = 50 after "d"; "e" would make 60, so the row ends after
// the blank as "ab ", x restarts at 20 for "cd", and the second row is "cdef".
void TCustomRichEdit::LayoutParagraph(int32_t index)
{
    TParaLayout& pl = FLayout[size_t(index)];
    pl.Rows.clear();
    int32_t ps = FDoc.ParagraphStart(index), len = FDoc.ParagraphLength(index);
    const std::string& text = FDoc.Text();
    int32_t width = FLayoutWidth;
    TFormatRuns runs = FDoc.RunsIn(ps, len);
    // Per byte: the width of the character it starts (0 for the rest of its bytes) and the
    // metrics of its format.
    std::vector<int32_t> w{std::vector<int32_t>(size_t(len))};
    std::vector<const TMetrics*> m{std::vector<const TMetrics*>(size_t(len))};
    int32_t k = 0, runEnd = 0;
    for (const TFormatRun& r : runs) {
        const TMetrics& mt = MetricsOf(r.Format);
        runEnd += r.Length;
        while (k < runEnd) {
            size_t n = 1;
            // Just the first byte of a character gets a width; the other bytes keep 0, so sums
            // over bytes still give the right total.
            w[size_t(k)] = CharWidth(mt, size_t(ps + k), n);
            for (size_t j = 0; j < n && k < len; ++j) m[size_t(k++)] = &mt;
        }
    }
    // An empty paragraph is as high as the format of its line break (or of new text).
    const TMetrics& empty = MetricsOf(len == 0 && FDoc.Length() > 0 ? FDoc.FormatAt(ps) : FDoc.InsertFormat());
    // Ascent and descent are maximised separately because the formats share a baseline. Ascent 10
    // of height 16 beside ascent 16 of height 20 needs 16 + 6 = 22, more than either height alone.
    auto addRow = [&](int32_t s, int32_t e) {
        TRow row{s, e - s, 0, 0};
        int32_t descent = 0;
        for (int32_t i = s; i < e; ++i) {
            row.Ascent = std::max(row.Ascent, m[size_t(i)]->Ascent);
            descent = std::max(descent, m[size_t(i)]->Height - m[size_t(i)]->Ascent);
        }
        // Just an empty paragraph gets here with s == e; it still receives one row, so the caret
        // has a place and a height.
        if (s == e) row.Ascent = empty.Ascent, descent = empty.Height - empty.Ascent;
        row.Height = row.Ascent + descent;
        pl.Rows.push_back(row);
    };
    // s is the start of the open row, x its width so far, and brk the offset after its latest
    // blank, or -1 if it has none.
    int32_t s = 0, x = 0, brk = -1;
    for (int32_t i = 0, next = 0; i < len; i = next) {
        // Rows break between characters only.
        next = std::min(len, int32_t(Utf8Next(text, size_t(ps + i))) - ps);
        char c = text[size_t(ps + i)];
        if (c == ' ') {
            // Blanks hang past the edge; a row may break after them.
            x += w[size_t(i)];
            brk = i + 1;
            continue;
        }
        // The i > s test puts at least one character in a row, so a character wider than the field
        // neither makes an empty row nor stalls the loop. A word with no blank before it in the
        // row is cut at i.
        if (x + w[size_t(i)] > width && i > s) {
            int32_t e = brk > s ? brk : i;
            addRow(s, e);
            s = e;
            x = 0;
            // The characters between the break and i move down to the new row, so their widths
            // must be counted there. No blank lies among them, which is why brk can be reset.
            for (int32_t j = s; j < i; ++j) x += w[size_t(j)];
            brk = -1;
        }
        x += w[size_t(i)];
    }
    addRow(s, len);
    pl.Height = 0;
    for (const TRow& r : pl.Rows) pl.Height += r.Height;
}

// The width is the sole trigger here; edits are handled by DocReplaced and DocFormatted as they
// happen. Methods that read rows or tops call this first, directly or through ParagraphTop.
void TCustomRichEdit::EnsureLayout()
{
    int32_t width = WrapWidth();
    if (width == FLayoutWidth) return;
    // Set before the loop because LayoutParagraph reads the width from this field.
    FLayoutWidth = width;
    FLayout.assign(size_t(FDoc.ParagraphCount()), TParaLayout{});
    for (int32_t i = 0; i < FDoc.ParagraphCount(); ++i) LayoutParagraph(i);
    FTopsValid = 0;
}

// FTops holds running sums of paragraph heights, of which entries 0 to FTopsValid are current.
// Entries beyond that may be stale, so code that searches the whole table first asks for the last
// paragraph's top.
int32_t TCustomRichEdit::ParagraphTop(int32_t index)
{
    EnsureLayout();
    // Tops are summed again only from the first paragraph an edit touched.
    FTops.resize(FLayout.size() + 1);
    FTops[0] = 0;
    for (; FTopsValid < index; ++FTopsValid)
        FTops[size_t(FTopsValid + 1)] = FTops[size_t(FTopsValid)] + FLayout[size_t(FTopsValid)].Height;
    return FTops[size_t(index)];
}

int32_t TCustomRichEdit::ContentHeight()
{
    int32_t n = int32_t(FLayout.size());
    return ParagraphTop(n - 1) + FLayout[size_t(n - 1)].Height;
}

// Wrapped rows count separately, and an empty paragraph counts as one row.
int32_t TCustomRichEdit::RowCount()
{
    EnsureLayout();
    int32_t n = 0;
    for (const TParaLayout& p : FLayout) n += int32_t(p.Rows.size());
    return n;
}

// Finds the paragraph and row of a position, and the row's top in content coordinates, before
// scrolling. A position where a row wraps belongs to the later row: with rows starting at 0 and 6,
// offset 5 is in row 0 and offset 6 in row 1.
void TCustomRichEdit::Locate(int32_t pos, int32_t& para, int32_t& row, int32_t& top)
{
    EnsureLayout();
    pos = std::clamp(pos, 0, FDoc.Length());
    para = FDoc.ParagraphOf(pos);
    int32_t rel = pos - FDoc.ParagraphStart(para);
    const TParaLayout& pl = FLayout[size_t(para)];
    top = ParagraphTop(para);
    row = 0;
    while (size_t(row + 1) < pl.Rows.size() && pl.Rows[size_t(row + 1)].Start <= rel) top += pl.Rows[size_t(row++)].Height;
}

// Returns false when the row needs no reordering, and callers then use the simpler sums of
// character widths. Otherwise pieces receives the row from left to right, with X counted from the
// row's left edge.
bool TCustomRichEdit::VisualRow(int32_t para, const TRow& row, std::vector<TVisualPiece>& pieces) const
{
    const std::string& text = FDoc.Text();
    const int32_t ps = FDoc.ParagraphStart(para), rs = ps + row.Start, re = rs + row.Length;
    if (!detail::NeedsBidiLayout(text.data() + rs, size_t(row.Length))) return false;
    // Levels over the row in the paragraph's direction (its first strong character).
    detail::TBidiDirection dir = detail::FirstStrongDirection(text.data() + ps, size_t(FDoc.ParagraphLength(para)));
    if (dir == detail::TBidiDirection::Auto) dir = detail::TBidiDirection::LeftToRight;
    std::u32string chars;
    std::vector<int32_t> at;
    // The view starts at the beginning of the text so that i stays a document offset, and it ends
    // at the row's end so that decoding stops there.
    const std::string_view rowText(text.data(), size_t(re));
    for (size_t i = size_t(rs); i < size_t(re);) {
        at.push_back(int32_t(i));
        chars.push_back(Utf8Decode(rowText, i));
    }
    const uint8_t* lv = detail::BidiLevels(chars.data(), chars.size(), dir);
    std::vector<uint8_t> levels(lv, lv + chars.size());
    // Logical pieces: cut where the format or the level changes.
    std::vector<TVisualPiece> logical;
    std::vector<uint8_t> pieceLevels;
    size_t k = 0;
    int32_t runStart = rs;
    for (const TFormatRun& r : FDoc.RunsIn(rs, row.Length)) {
        const int32_t runEnd = runStart + r.Length;
        for (; k < at.size() && at[k] < runEnd; ++k) {
            const int32_t end = k + 1 < at.size() ? at[k + 1] : re;
            // A piece grows while the level is the same and it began inside the current format
            // run. Levels 0 0 1 1 in a single format make two pieces; a new run starts a new piece
            // even at the same level.
            if (!logical.empty() && logical.back().Start >= runStart && pieceLevels.back() == levels[k]) {
                logical.back().End = end;
                continue;
            }
            // Odd levels run right to left. X and Width stay 0 until the visual order is known.
            logical.push_back({at[k], end, r.Format, (levels[k] & 1) != 0, 0, 0});
            pieceLevels.push_back(levels[k]);
        }
        runStart = runEnd;
    }
    std::vector<size_t> order;
    detail::OrderByLevels(pieceLevels.data(), pieceLevels.size(), order);
    pieces.clear();
    int32_t x = 0;
    for (size_t i : order) {
        TVisualPiece p = logical[i];
        ApplyFont(FMeasure, p.Format);
        p.X = x;
        // Measured as a whole string, since joined or combined letters can differ in width from
        // the sum of their characters.
        p.Width = FMeasure.TextWidth(text.substr(size_t(p.Start), size_t(p.End - p.Start)));
        x += p.Width;
        pieces.push_back(std::move(p));
    }
    return true;
}

// Text before pos is measured in logical order and then laid from the piece's leading edge, which
// is the right one in right-to-left text. With X 40, Width 30 and 10 before pos, the result is 50
// left to right and 60 right to left. The result counts from the row's left edge.
int32_t TCustomRichEdit::XInPiece(const TVisualPiece& p, int32_t pos) const
{
    ApplyFont(FMeasure, p.Format);
    const int32_t before = FMeasure.TextWidth(FDoc.Text().substr(size_t(p.Start), size_t(pos - p.Start)));
    return p.RightToLeft ? p.X + p.Width - before : p.X + before;
}

int32_t TCustomRichEdit::XInRow(int32_t para, const TRow& row, int32_t pos) const
{
    std::vector<TVisualPiece> pieces;
    if (VisualRow(para, row, pieces)) {
        // The piece that starts at pos is preferred to the one that ends there, as the two can lie
        // far apart on screen.
        for (const TVisualPiece& p : pieces)
            if (pos >= p.Start && pos < p.End) return XInPiece(p, pos);
        // The row's end: after its last character in logical order.
        for (const TVisualPiece& p : pieces)
            if (p.End == pos) return XInPiece(p, pos);
        return 0;
    }
    int32_t ps = FDoc.ParagraphStart(para);
    int32_t x = 0;
    int32_t at = ps + row.Start;
    // The length is capped at the row, and RunsIn treats a negative length as 0, so a position
    // before the row gives x = 0 and one past it gives the row's full width.
    for (const TFormatRun& r : FDoc.RunsIn(at, std::min(pos - at, row.Length))) {
        x += TextWidthIn(MetricsOf(r.Format), at, at + r.Length);
        at += r.Length;
    }
    return x;
}

// Turns an x counted from the row's left edge into a document offset. Reordered rows compare
// cluster boundaries; plain rows walk the characters from the left.
int32_t TCustomRichEdit::PosInRow(int32_t para, const TRow& row, int32_t x, bool lastRow) const
{
    std::vector<TVisualPiece> pieces;
    if (VisualRow(para, row, pieces) && !pieces.empty()) {
        // The piece under x (the nearest at either end), then its nearest cluster boundary.
        const TVisualPiece* hit = &pieces.front();
        // The pieces are in ascending X, so the last one that starts at or before x wins; an x
        // left of them all keeps the first.
        for (const TVisualPiece& p : pieces)
            if (x >= p.X) hit = &p;
        const std::string& text = FDoc.Text();
        int32_t best = hit->Start, bestDistance = INT_MAX;
        // Both ends of the piece are tried, and on a tie the earlier offset stays. The step is
        // capped at End because a cluster could reach beyond a piece cut by format.
        for (int32_t b = hit->Start;;) {
            const int32_t d = std::abs(XInPiece(*hit, b) - x);
            if (d < bestDistance) best = b, bestDistance = d;
            if (b >= hit->End) break;
            b = std::min(hit->End, int32_t(GraphemeNext(text, size_t(b))));
        }
        return best;
    }
    int32_t ps = FDoc.ParagraphStart(para);
    int32_t at = ps + row.Start, cx = 0;
    for (const TFormatRun& r : FDoc.RunsIn(at, row.Length)) {
        const TMetrics& m = MetricsOf(r.Format);
        const int32_t end = at + r.Length;
        size_t length = 1;
        for (; at < end; at += int32_t(length)) {
            int32_t cw = CharWidth(m, size_t(at), length);
            // The left half of a character selects the place before it, the right half the place
            // after. For a width of 7 the limit is 4, so 3 pixels in stays before and 4 goes on.
            if (x < cx + (cw + 1) / 2) return at;
            cx += cw;
        }
    }
    // Past the end of a wrapped row the caret stays before its last (breaking) character.
    int32_t end = ps + row.Start + row.Length;
    // The end offset of a wrapped row is also the start of the next one, and Locate would show the
    // caret there. Stepping back one character keeps it on the row that was hit.
    return !lastRow && row.Length > 0 ? int32_t(Utf8Prior(FDoc.Text(), size_t(end))) : end;
}

// Takes content coordinates. A y above the text counts as the first row, and one below it ends on
// the last row of the last paragraph.
int32_t TCustomRichEdit::PosAtContent(int32_t x, int32_t y)
{
    EnsureLayout();
    int32_t n = int32_t(FLayout.size());
    if (y < 0) y = 0;
    // Called for its effect: the binary search needs the tops of all paragraphs to be current.
    ParagraphTop(n - 1);
    // The paragraph holding y, by the summed tops.
    auto it = std::upper_bound(FTops.begin(), FTops.begin() + n, y);
    // With tops 0, 20 and 50, y = 20 makes upper_bound stop at index 2, so the paragraph is 1; a
    // top belongs to the paragraph it starts.
    int32_t para = std::max(0, int32_t(it - FTops.begin()) - 1);
    const TParaLayout& pl = FLayout[size_t(para)];
    int32_t top = FTops[size_t(para)];
    size_t row = 0;
    while (row + 1 < pl.Rows.size() && y >= top + pl.Rows[row].Height) top += pl.Rows[row++].Height;
    return PosInRow(para, pl.Rows[row], x, row + 1 == pl.Rows.size());
}

int32_t TCustomRichEdit::PosFromPoint(TPoint p)
{
    TRect area = TextRect();
    return PosAtContent(p.X - area.Left, p.Y - area.Top + FScrollY);
}

// Gives the top left of the position in client coordinates. It may lie outside the text area when
// that row is scrolled out of view.
TPoint TCustomRichEdit::PointFromPos(int32_t pos)
{
    int32_t para = 0, row = 0, top = 0;
    Locate(pos, para, row, top);
    TRect area = TextRect();
    return {area.Left + XInRow(para, FLayout[size_t(para)].Rows[size_t(row)], pos), area.Top + top - FScrollY};
}

// ---- scrolling --------------------------------------------------------------------------------

void TCustomRichEdit::ScrollCaretIntoView()
{
    int32_t para = 0, row = 0, top = 0;
    Locate(FDoc.Edit().Caret(), para, row, top);
    int32_t h = FLayout[size_t(para)].Rows[size_t(row)].Height;
    int32_t page = TextRect().Height();
    // Scrolls no further than needed. With a page of 100 and no scrolling yet, a row at 95 of
    // height 20 sets FScrollY to 95 + 20 - 100 = 15.
    if (top < FScrollY)
        FScrollY = top;
    else if (top + h > FScrollY + page)
        FScrollY = top + h - page;
    // Needed even when the caret is in view, since deleting text can leave the old offset past the
    // new end.
    FScrollY = std::clamp(FScrollY, 0, std::max(0, ContentHeight() - page));
}

void TCustomRichEdit::UpdateScrollBar()
{
    if (FVScroll == nullptr || !FVScroll->Visible()) return;
    TRect c = ClientRect();
    int32_t frame = FBorderStyle == bsNone ? 0 : FieldFrameWidth(Ctl3D());
    FVScroll->SetBounds(c.Right - frame - ScrollBarWidth, frame, ScrollBarWidth, std::max(0, c.Height() - 2 * frame));
    int32_t page = std::max(1, TextRect().Height());
    // Content counts as at least one page, so the upper limit content - page below cannot be
    // negative.
    int32_t content = std::max(ContentHeight(), page);
    // Cleared first so that the old page size is never combined with the new range.
    FVScroll->SetPageSize(0);
    // The range covers content pixels and the thumb covers a page. For content 300 and page 100
    // the range is 0 to 299, while the position goes up to 200.
    FVScroll->SetParams(std::clamp(FScrollY, 0, content - page), 0, content - 1);
    FVScroll->SetPageSize(page);
    int32_t line = FLayout.empty() || FLayout[0].Rows.empty() ? 13 : FLayout[0].Rows[0].Height;
    FVScroll->SetSmallChange(std::max(1, line));
    // Paging moves one row less than a page, so a row of the previous view stays visible.
    FVScroll->SetLargeChange(std::max(1, page - line));
}

void TCustomRichEdit::ScrollBarScrolled(TObject* Sender, TScrollCode code, int32_t& pos)
{
    (void)Sender;
    (void)code;
    FScrollY = std::clamp(pos, 0, std::max(0, ContentHeight() - TextRect().Height()));
    // pos is a reference, so the sender gets back the limited value and its thumb can match the
    // text.
    pos = FScrollY;
    Invalidate();
}

void TCustomRichEdit::WMMouseWheel(TMessage& Message)
{
    // The wheel distance is the signed high word; without the int16_t cast, turning towards the
    // user would read as a large positive number.
    int32_t delta = int16_t(HiWord(uint32_t(Message.WParam)));
    int32_t line = FLayout.empty() || FLayout[0].Rows.empty() ? 13 : FLayout[0].Rows[0].Height;
    // A distance of 120 moves three rows: with a row height of 16 that is 48 pixels up, and -120
    // is 48 down.
    const int32_t scrollY =
        std::clamp(FScrollY - delta / 120 * 3 * line, 0, std::max(0, ContentHeight() - TextRect().Height()));
    // Text that does not scroll (a one-line field, or already at its end) leaves the wheel to
    // the parent, so that the grid or list around an editor scrolls.
    if (scrollY == FScrollY) {
        TCustomControl::WMMouseWheel(Message);
        return;
    }
    FScrollY = scrollY;
    UpdateScrollBar();
    Invalidate();
    Message.Result = 1;
}

// ---- painting ---------------------------------------------------------------------------------

void TCustomRichEdit::Paint()
{
    EnsureLayout();
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    if (FBorderStyle == bsSingle) r = DrawFieldFrame(c, r, Ctl3D());
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Enabled() ? Color() : clBtnFace);
    c.FillRect(r);
    TRect area = TextRect();
    c.SaveClip();
    c.IntersectClipRect(area);
    c.SetBkMode(bkTransparent);
    // From the first paragraph in view to the first one below it.
    int32_t n = int32_t(FLayout.size());
    // Brings all tops up to date for the search below and for the FTops reads in the loop.
    ParagraphTop(n - 1);
    auto it = std::upper_bound(FTops.begin(), FTops.begin() + n, FScrollY);
    int32_t para = std::max(0, int32_t(it - FTops.begin()) - 1);
    // Set once the caret or the composition is painted, so that the composition, which draws its
    // own cursor, suppresses the ordinary caret.
    bool caretDrawn = false;
    int32_t caret = FDoc.Edit().Caret();
    for (; para < n; ++para) {
        int32_t y = area.Top + FTops[size_t(para)] - FScrollY;
        if (y >= area.Bottom) break;
        const TParaLayout& pl = FLayout[size_t(para)];
        int32_t ps = FDoc.ParagraphStart(para);
        for (size_t ri = 0; ri < pl.Rows.size(); ++ri) {
            const TRow& row = pl.Rows[ri];
            // Rows above the view are not painted, but y must still advance past them.
            if (y + row.Height > area.Top) PaintRow(c, para, row, y, area);
            int32_t rs = ps + row.Start, re = rs + row.Length;
            bool last = ri + 1 == pl.Rows.size();
            // The same rule as in Locate: at a wrap the caret belongs to the next row, and just
            // the paragraph's last row also owns its end.
            const bool caretRow = caret >= rs && (caret < re || (last && caret == re));
            if (caretRow && Focused() && !FComposition.empty()) {
                PaintComposition(c, area.Left + XInRow(para, row, caret), y, row);
                caretDrawn = true;
            }
            if (!caretDrawn && Focused() && FBlink.Shown() && caretRow) {
                int32_t cx = area.Left + XInRow(para, row, caret);
                // Inverting keeps the caret visible over the selection too.
                c.Pen().SetMode(pmNot);
                c.Pen().SetStyle(psSolid);
                c.Pen().SetWidth(1);
                c.MoveTo(cx, y);
                c.LineTo(cx, y + row.Height);
                // Put back at once, or later lines on this canvas would invert as well.
                c.Pen().SetMode(pmCopy);
                caretDrawn = true;
            }
            y += row.Height;
        }
    }
    c.RestoreClip();
}

// Over the text at the caret: the composition on the field's colour, underlined, with the
// input method's cursor.
void TCustomRichEdit::PaintComposition(TCanvas& c, int32_t caretX, int32_t rowTop, const TRow& row)
{
    const TCharFormat& f = FDoc.InsertFormat();
    const TMetrics& m = MetricsOf(f);
    ApplyFont(c, f);
    // Shares the row's baseline, so the composition lines up with text of other sizes.
    const int32_t w = c.TextWidth(FComposition), y = rowTop + row.Ascent - m.Ascent;
    c.Brush().SetColor(Color());
    // One pixel wider than the text, leaving room for the cursor when it stands at the end.
    c.FillRect(Rect(caretX, rowTop, caretX + w + 1, rowTop + row.Height));
    c.TextOut(caretX, y, FComposition);
    c.Pen().SetMode(pmCopy);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    c.Pen().SetColor(c.Font().Color());
    c.MoveTo(caretX, y + m.Height - 1);
    c.LineTo(caretX + w, y + m.Height - 1);
    if (FBlink.Shown()) {
        const int32_t cx = caretX + c.TextWidth(FComposition.substr(0, size_t(FCompositionCursor)));
        c.Pen().SetMode(pmNot);
        c.MoveTo(cx, rowTop);
        c.LineTo(cx, rowTop + row.Height);
        c.Pen().SetMode(pmCopy);
    }
}

void TCustomRichEdit::PaintRow(TCanvas& c, int32_t para, const TRow& row, int32_t y, const TRect& area)
{
    const std::string& text = FDoc.Text();
    const TEditText& e = FDoc.Edit();
    bool showSel = e.HasSelection() && (Focused() || !FHideSelection);
    // With -1 for both ends no position counts as selected, so the code below needs no separate
    // case for a missing selection.
    int32_t selS = showSel ? e.SelStart() : -1, selE = showSel ? e.SelEnd() : -1;
    int32_t at = FDoc.ParagraphStart(para) + row.Start;
    int32_t x = area.Left;
    std::vector<TVisualPiece> pieces;
    if (VisualRow(para, row, pieces)) {
        // The pieces as shaped whole; the selection over them in its colours, clipped to the
        // part each piece has of it, so that selecting never reshapes or moves a letter.
        for (int pass = 0; pass < 2; ++pass) {
            for (const TVisualPiece& p : pieces) {
                const TMetrics& m = MetricsOf(p.Format);
                ApplyFont(c, p.Format);
                const std::string piece = text.substr(size_t(p.Start), size_t(p.End - p.Start));
                const int32_t ty = y + row.Ascent - m.Ascent;
                if (pass == 0) {
                    // Must follow ApplyFont, which sets the format's own colour.
                    if (!Enabled()) c.Font().SetColor(clGrayText);
                    c.TextOut(x + p.X, ty, piece);
                    continue;
                }
                const int32_t s0 = std::max(selS, p.Start), s1 = std::min(selE, p.End);
                if (!Enabled() || s0 >= s1) continue;
                const int32_t a = XInPiece(p, s0), b = XInPiece(p, s1);
                // In right-to-left pieces the selection's start lies to the right of its end, so
                // the two edges are sorted.
                const TRect sel = Rect(x + std::min(a, b), y, x + std::max(a, b), y + row.Height);
                c.Brush().SetColor(clHighlight);
                c.FillRect(sel);
                c.SaveClip();
                c.IntersectClipRect(sel);
                c.Font().SetColor(clHighlightText);
                c.TextOut(x + p.X, ty, piece);
                c.RestoreClip();
            }
        }
        return;
    }
    for (const TFormatRun& r : FDoc.RunsIn(at, row.Length)) {
        const TMetrics& m = MetricsOf(r.Format);
        int32_t end = at + r.Length;
        while (at < end) {
            // One piece: inside or outside the selection, never both.
            bool sel = at >= selS && at < selE;
            // The piece stops at the next selection edge or at the run's end. A run 0 to 10 with 3
            // to 6 selected is drawn as 0 to 3, 3 to 6 and 6 to 10.
            int32_t stop = sel ? std::min(end, selE) : (at < selS ? std::min(end, selS) : end);
            std::string piece = text.substr(size_t(at), size_t(stop - at));
            int32_t w = TextWidthIn(m, at, stop);
            ApplyFont(c, r.Format);
            int32_t ty = y + row.Ascent - m.Ascent;
            if (!Enabled()) {
                c.Font().SetColor(clGrayText);
            } else if (sel) {
                c.Brush().SetColor(clHighlight);
                c.FillRect(Rect(x, y, x + w, y + row.Height));
                c.Font().SetColor(clHighlightText);
            }
            c.TextOut(x, ty, piece);
            x += w;
            at = stop;
        }
    }
}

