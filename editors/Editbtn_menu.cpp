// TButtonEdit: the built-in context menu and the formatting commands. The menu is filled anew
// before every showing, so its items match the kind, the selection, the clipboard and the
// read-only state of that moment; every command checks again before it acts.
#include "editors/Editbtn.h"

#include "platform/dialogs/FontDialog.h"
#include "platform/windows/Windows.h"

// Appends at the end, so the order of the calls is the order on screen. The menu itself is the
// owner of each item. A caption of "-" makes a separator line.
TMenuItem* TButtonEdit::AddMenuItem(const std::string& Caption, TShortCut ShortCut, bool Enabled, TNotifyEvent OnClick)
{
    auto* item = new TMenuItem(FContextMenu);
    item->SetCaption(Caption);
    item->SetShortCut(ShortCut);
    item->SetEnabled(Enabled);
    item->OnClick = std::move(OnClick);
    FContextMenu->Items()->Add(item);
    return item;
}

void TButtonEdit::BuildContextMenu()
{
    // Without this, every showing would add a second set of items below the first.
    FContextMenu->Items()->Clear();
    TExtRichEdit* text = FTextControl;
    // Both flags are snapshots that decide what is greyed or left out. The handlers capture only
    // `this`, so a click reads the state afresh. With three characters selected in a read-only
    // edit, Copy and Select All are enabled while Cut and Delete are grey.
    const bool readOnly = TextReadOnly();
    const bool rtf = FEditButtonType == etRTF;

    AddMenuItem("&Undo", ShortCut('Z', ssCtrl), text->CanUndo() && !readOnly, [this](TObject*) {
        if (!TextReadOnly() && FTextControl->CanUndo()) FTextControl->Undo();
    });
    AddMenuItem("&Redo", ShortCut('Z', ssCtrl | ssShift), text->CanRedo() && !readOnly, [this](TObject*) {
        if (!TextReadOnly() && FTextControl->CanRedo()) FTextControl->Redo();
    });
    AddMenuItem("-", scNone, true, nullptr);
    AddMenuItem("Cu&t", ShortCut('X', ssCtrl), text->SelLength() >= 1 && !readOnly, [this](TObject*) {
        if (!TextReadOnly() && FTextControl->SelLength() >= 1) FTextControl->CutToClipboard();
    });
    AddMenuItem("&Copy", ShortCut('C', ssCtrl), text->SelLength() > 0, [this](TObject*) {
        if (FTextControl->SelLength() > 0) FTextControl->CopyToClipboard();
    });
    // Greyed by the clipboard's plain text format alone, whereas Paste Special below goes by what
    // the rich edit can accept.
    AddMenuItem("&Paste", ShortCut('V', ssCtrl), IsClipboardFormatAvailable(CF_TEXT) && !readOnly, [this](TObject*) {
        if (!TextReadOnly()) FTextControl->PasteFromClipboard();
    });
    // Left out rather than greyed when it does not apply, so the positions of the items after it
    // vary.
    if (rtf && !readOnly && text->CanPaste())
        AddMenuItem("Paste Special...", scNone, true, [this](TObject*) { PasteSpecial(); });
    AddMenuItem("&Delete", ShortCut(VK_DELETE, 0), text->SelLength() > 0 && !readOnly, [this](TObject*) {
        if (!TextReadOnly() && FTextControl->SelLength() > 0) FTextControl->ClearSelection();
    });
    AddMenuItem("-", scNone, true, nullptr);
    // Changes no text, so it stays available in a read-only edit.
    AddMenuItem("Select &All", scNone, text->Document().Length() > 0, [this](TObject*) { FTextControl->SelectAll(); });
    // Inside this block the edit is known to be writable rich text, hence the plain `true` for
    // every item.
    if (rtf && !readOnly) {
        AddMenuItem("-", scNone, true, nullptr);
        AddMenuItem("&Bold", ShortCut('B', ssCtrl), true, [this](TObject*) { ToggleFontStyle(caBold, fsBold); });
        AddMenuItem("I&talic", ShortCut('T', ssCtrl), true, [this](TObject*) { ToggleFontStyle(caItalic, fsItalic); });
        AddMenuItem("Under&line", ShortCut('L', ssCtrl), true,
                    [this](TObject*) { ToggleFontStyle(caUnderline, fsUnderline); });
        AddMenuItem("&Strike", ShortCut('S', ssCtrl), true,
                    [this](TObject*) { ToggleFontStyle(caStrikeOut, fsStrikeOut); });
        AddMenuItem("&Font...", ShortCut('F', ssCtrl), true, [this](TObject*) { ShowFontDialog(); });
        AddMenuItem("Insert &Object...", ShortCut('O', ssCtrl), true, [this](TObject*) { InsertObject(); });
    }
}

// Changes one style bit and carries the others over: bold on a selection that is all bold and
// italic leaves italic. On a partly bold selection the first call makes everything bold, and the
// next one finds it consistent and removes bold.
void TButtonEdit::ToggleFontStyle(TConsistentAttribute Attribute, TFontStyle Style)
{
    if (TextReadOnly()) return;
    TTextAttributes& attributes = FTextControl->SelAttributes();
    // A working copy; the text keeps its look until SetStyle writes the result back.
    TFontStyles styles = attributes.Style();
    // A mixed selection becomes all styled first; a uniform one (or the caret) flips.
    if (FTextControl->SelLength() == 0 || (attributes.ConsistentAttributes() & Attribute) != 0)
        styles = (styles & Style) != 0 ? TFontStyles(styles & ~Style) : TFontStyles(styles | Style);
    else
        styles = TFontStyles(styles | Style);
    attributes.SetStyle(styles);
}

// The dialog opens with the selection's present font, so the copy into it must come before
// Execute. Cancelling leaves the text as it was.
void TButtonEdit::ShowFontDialog()
{
    if (TextReadOnly()) return;
    // Made without an owner, so its lifetime rests on this pointer, which also covers an exception
    // from Execute.
    TComponentPtr<TFontDialog> dialog(new TFontDialog(nullptr));
    FTextControl->SelAttributes().AssignTo(dialog->Font());
    if (dialog->Execute()) FTextControl->SelAttributes().Assign(dialog->Font());
}

void TButtonEdit::InsertObject()
{
    // Tested before the dialog opens, so a read-only edit never shows it.
    if (TextReadOnly()) return;
    FTextControl->InsertObjectDialog();
}

void TButtonEdit::PasteSpecial()
{
    if (TextReadOnly()) return;
    FTextControl->PasteSpecialDialog();
}
