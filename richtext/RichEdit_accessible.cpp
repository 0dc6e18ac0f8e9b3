// The rich edit for assistive technology: its plain text, caret and selection, editable unless
// read-only, multi-line while it takes Enter, and the look of each run of characters.
#include "platform/graphics/Color.h"
#include "platform/widgets/EditAccessible.h"
#include "richtext/RichEdit.h"

namespace {

TAccessibleTextStyle StyleOf(const TCharFormat& f)
{
    const TColor rgb = ColorToRGB(f.Color);
    TAccessibleTextStyle s;
    s.Family = f.Name;
    s.Size = f.Size;
    s.Bold = (f.Style & fsBold) != 0;
    s.Italic = (f.Style & fsItalic) != 0;
    s.Underline = (f.Style & fsUnderline) != 0;
    s.StrikeOut = (f.Style & fsStrikeOut) != 0;
    s.Red = GetRValue(rgb), s.Green = GetGValue(rgb), s.Blue = GetBValue(rgb);
    return s;
}

class TRichEditAccessible : public TEditAccessible<TCustomRichEdit> {
public:
    // The caret ends the selection when the user extended it forwards, which is how the rich
    // edit reports it; a selection made backwards reads its end too.
    explicit TRichEditAccessible(TCustomRichEdit& edit)
        : TEditAccessible(edit, [&edit] { return edit.SelStart() + edit.SelLength(); }, edit.WantReturns())
    {
    }

    bool StyleAt(int32_t offset, int32_t& start, int32_t& end, TAccessibleTextStyle& style) const override
    {
        const TRichText& doc = FField.Document();
        start = 0;
        for (const TFormatRun& run : doc.Runs()) {
            end = start + run.Length;
            if (offset < end) {
                style = StyleOf(run.Format);
                return true;
            }
            start = end;
        }
        // At the end (or in an empty text): the format typing there would get, over nothing.
        start = end = doc.Length();
        style = StyleOf(doc.Length() == 0 ? doc.DefFormat() : doc.FormatAt(doc.Length()));
        return true;
    }
    bool DefaultStyle(TAccessibleTextStyle& style) const override
    {
        style = StyleOf(FField.Document().DefFormat());
        return true;
    }
};

}  // namespace

std::unique_ptr<TAccessible> TCustomRichEdit::CreateAccessible()
{
    return std::make_unique<TRichEditAccessible>(*this);
}
