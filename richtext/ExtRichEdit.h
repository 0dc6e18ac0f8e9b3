#pragma once
// TExtRichEdit: the rich text field as the text area of a composite control. It keeps OnChange
// bound to its own relay, which passes each change to the handler its owner registered, except
// while the native window is being created (the owner must not see the content arriving in a
// new window as a user's change).
#include "richtext/RichEdit.h"

class TExtRichEdit : public TRichEdit {
public:
    explicit TExtRichEdit(TComponent* AOwner);
    std::string ClassName() const override { return "TExtRichEdit"; }

    // The owner's change handler (empty: none). Use this, not OnChange, which the relay holds.
    void SetChangeHandler(TNotifyEvent handler) { FChangeHandler = std::move(handler); }
    const TNotifyEvent& ChangeHandler() const { return FChangeHandler; }
    // The window is being created: changes are not relayed.
    bool CreatingWnd() const { return FCreatingWnd || (ControlState() & csCreating) != 0; }

protected:
    void CreateWnd() override;

private:
    void ChangeRelay(TObject* Sender);
    TNotifyEvent FChangeHandler;
    bool FCreatingWnd = false;
};
