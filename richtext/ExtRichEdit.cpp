// The rich text field with its change relay.
#include "richtext/ExtRichEdit.h"

#include "platform/components/Streaming.h"

TExtRichEdit::TExtRichEdit(TComponent* AOwner) : TRichEdit(AOwner)
{
    OnChange = [this](TObject* Sender) { ChangeRelay(Sender); };
}

void TExtRichEdit::CreateWnd()
{
    // Whatever the new window's creation changes is not the user's doing.
    bool was = FCreatingWnd;
    FCreatingWnd = true;
    try {
        TRichEdit::CreateWnd();
    } catch (...) {
        FCreatingWnd = was;
        throw;
    }
    FCreatingWnd = was;
}

void TExtRichEdit::ChangeRelay(TObject* Sender)
{
    (void)Sender;
    if (CreatingWnd() || !FChangeHandler) return;
    FChangeHandler(this);
}

TDG_CLASSES_FILE(ExtRichEdit);

namespace {

const TClassRegistration<TExtRichEdit, TRichEdit> regExtRichEdit("TExtRichEdit", [](TPublished<TExtRichEdit>& p) {
    p.Remove("OnChange");  // held by the relay
});

}  // namespace
