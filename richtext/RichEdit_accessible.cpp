// The rich edit for assistive technology: its plain text, caret and selection, editable unless
// read-only, multi-line while it takes Enter.
#include "platform/widgets/EditAccessible.h"
#include "richtext/RichEdit.h"

std::unique_ptr<TAccessible> TCustomRichEdit::CreateAccessible()
{
    // The caret ends the selection when the user extended it forwards, which is how the rich
    // edit reports it; a selection made backwards reads its end too.
    return std::make_unique<TEditAccessible<TCustomRichEdit>>(
        *this, [this] { return SelStart() + SelLength(); }, WantReturns());
}
