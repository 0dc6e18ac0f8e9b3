// TCellEdit: construction, the stored and forwarded properties, the event setters, switching
// the kind and the published properties.
#include "editors/CellEdit.h"

#include <vector>

#include "platform/components/Streaming.h"

// Builds the editor in its etNone state, so a button edit exists as soon as construction ends. The
// values that CreateButtonEdit reads must be set before SetEditButtonType runs, because it copies
// them into the new part.
TCellEdit::TCellEdit(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Keys and mouse reach the parts; the composite's own window raises no standard events.
    FControlStyle |= csNoStdEvents;
    FEditorEnabled = true;
    FTopIndent = 0;
    FLeftIndent = 0;
    FAutoSelect = true;
    FReadOnly = false;
    FStoredText.clear();
    // Qualified on purpose: the composite's own window leaves the tab order, while
    // TCellEdit::SetTabStop would change the value meant for the parts.
    TWinControl::SetTabStop(false);
    FPartTabStop = true;
    FDropDownCount = 8;
    FItemHeight = 16;
    FMaxLength = 0;
    FSorted = false;
    FStyle = csDropDown;
    // Creates the first part. No window handle exists yet, so the focus test in there ends at
    // HandleAllocated, and OnChangeType is still empty, so nothing is raised.
    SetEditButtonType(etNone);
    FItems.Clear();
    SetHeight(MinTextHeight());
    SetWidth(60);
}

TCellEdit::~TCellEdit()
{
    // The parts' handlers may call into this object: they go while it is still whole.
    FreeAndNil(FButtonEdit);
    // At most one of the two pointers is set here; freeing the null one does nothing.
    FreeAndNil(FComboBox);
}

// ---- properties --------------------------------------------------------------------------------

void TCellEdit::SetAutoSelect(bool v)
{
    // AutoSelect and ReadOnly are answered from the stored field alone, unlike the indents, whose
    // getters ask the button edit while it exists.
    FAutoSelect = v;
    if (FButtonEdit != nullptr) FButtonEdit->SetAutoSelect(v);
}

int32_t TCellEdit::TopIndent() const { return FButtonEdit != nullptr ? FButtonEdit->TopIndent() : FTopIndent; }
void TCellEdit::SetTopIndent(int32_t v)
{
    // Stored even when no button edit exists; CreateButtonEdit reads the field when the kind next
    // leaves etComboBox.
    FTopIndent = v;
    if (FButtonEdit != nullptr) FButtonEdit->SetTopIndent(v);
}

int32_t TCellEdit::LeftIndent() const { return FButtonEdit != nullptr ? FButtonEdit->LeftIndent() : FLeftIndent; }
void TCellEdit::SetLeftIndent(int32_t v)
{
    FLeftIndent = v;
    if (FButtonEdit != nullptr) FButtonEdit->SetLeftIndent(v);
}

// The active part answers first, because its colour may have been changed directly through
// ButtonEdit() or ComboBox(). The inherited colour is the stored copy from which a new part is set
// up.
TColor TCellEdit::Color() const
{
    if (FButtonEdit != nullptr) return FButtonEdit->Color();
    if (FComboBox != nullptr) return FComboBox->Color();
    return TControl::Color();
}
void TCellEdit::SetColor(TColor v)
{
    TControl::SetColor(v);
    if (FButtonEdit != nullptr) FButtonEdit->SetColor(v);
    if (FComboBox != nullptr) FComboBox->SetColor(v);
}

int32_t TCellEdit::DropDownCount() const
{
    return FComboBox != nullptr ? FComboBox->DropDownCount() : FDropDownCount;
}
// A count set while the button edit is active waits in the field: with etNone,
// SetDropDownCount(12) only sets FDropDownCount, and a later switch to etComboBox passes 12 to the
// new combo box.
void TCellEdit::SetDropDownCount(int32_t v)
{
    if (FComboBox != nullptr) FComboBox->SetDropDownCount(v);
    FDropDownCount = v;
}

bool TCellEdit::EditorEnabled() const
{
    return FButtonEdit != nullptr ? FButtonEdit->EditorEnabled() : FEditorEnabled;
}
void TCellEdit::SetEditorEnabled(bool v)
{
    FEditorEnabled = v;
    if (FButtonEdit != nullptr) FButtonEdit->SetEditorEnabled(v);
}

int32_t TCellEdit::ItemHeight() const { return FComboBox != nullptr ? FComboBox->ItemHeight() : FItemHeight; }
void TCellEdit::SetItemHeight(int32_t v)
{
    if (FComboBox != nullptr) FComboBox->SetItemHeight(v);
    FItemHeight = v;
}

// Returns a reference to whichever list is live, so callers can edit the combo box's list in
// place. Ask again after a change of kind instead of keeping the reference, since the combo box is
// freed when the kind leaves etComboBox.
TStringList& TCellEdit::Items() { return FComboBox != nullptr ? FComboBox->Items() : FItems; }
const TStringList& TCellEdit::Items() const { return FComboBox != nullptr ? FComboBox->Items() : FItems; }
void TCellEdit::SetItems(const TStringList& v)
{
    if (&v == &FItems || (FComboBox != nullptr && &v == &FComboBox->Items())) {
        // Assigning the list to itself: only the copy into the other place is left to do.
        if (FComboBox != nullptr) FItems.Assign(FComboBox->Items());
        // SetItems(Items()) ends here for both kinds. Without a combo box, v is FItems itself and
        // nothing needs copying.
        return;
    }
    // Both places receive the list, so FItems matches the combo box until someone edits the
    // latter's list directly; SetEditButtonType picks up such edits before it frees the part.
    if (FComboBox != nullptr) FComboBox->SetItems(v);
    FItems.Assign(v);
}

int32_t TCellEdit::MaxLength() const
{
    if (FButtonEdit != nullptr) return FButtonEdit->MaxLength();
    if (FComboBox != nullptr) return FComboBox->MaxLength();
    return FMaxLength;
}
void TCellEdit::SetMaxLength(int32_t v)
{
    if (FComboBox != nullptr) FComboBox->SetMaxLength(v);
    if (FButtonEdit != nullptr) FButtonEdit->SetMaxLength(v);
    FMaxLength = v;
}

void TCellEdit::SetReadOnly(bool v)
{
    FReadOnly = v;
    if (FButtonEdit != nullptr) FButtonEdit->SetReadOnly(v);
}

bool TCellEdit::Sorted() const { return FComboBox != nullptr ? FComboBox->Sorted() : FSorted; }
void TCellEdit::SetSorted(bool v)
{
    if (FComboBox != nullptr) FComboBox->SetSorted(v);
    FSorted = v;
}

TComboBoxStyle TCellEdit::Style() const { return FComboBox != nullptr ? FComboBox->Style() : FStyle; }
void TCellEdit::SetStyle(TComboBoxStyle v)
{
    if (FComboBox != nullptr) FComboBox->SetStyle(v);
    FStyle = v;
}

// Hides the inherited meaning: this is the tab stop of the active part, not of the composite's
// window, which the constructor took out of the tab order.
bool TCellEdit::TabStop() const
{
    if (FButtonEdit != nullptr) return FButtonEdit->TabStop();
    if (FComboBox != nullptr) return FComboBox->TabStop();
    return FPartTabStop;
}
void TCellEdit::SetTabStop(bool v)
{
    FPartTabStop = v;
    if (FButtonEdit != nullptr) FButtonEdit->SetTabStop(v);
    if (FComboBox != nullptr) FComboBox->SetTabStop(v);
}

// While a part exists its text is the current one, because typing changes the part and not
// FStoredText. The stored text answers only when neither pointer is set, as between freeing one
// part and creating the next.
std::string TCellEdit::GetText() const
{
    if (FButtonEdit != nullptr) return FButtonEdit->Text();
    if (FComboBox != nullptr) return FComboBox->Text();
    return FStoredText;
}

void TCellEdit::SetTextBuf(const std::string& v)
{
    // Kept as well as forwarded, so that CreateComboBox or CreateButtonEdit has a text to start
    // from.
    FStoredText = v;
    if (FButtonEdit != nullptr) FButtonEdit->SetText(v);
    if (FComboBox != nullptr) FComboBox->SetText(v);
}

// ---- events ------------------------------------------------------------------------------------

namespace {
// Stores a handler in the composite's slot and copies it to the part's slot if there is one. The
// copy is taken from slot, since value has been moved from by then. E is deduced from all three
// arguments, so they must have exactly the same event type.
template <class E>
void Forward(E& slot, E value, E* part)
{
    slot = std::move(value);
    if (part != nullptr) *part = slot;
}
}  // namespace

// Gives the address of the part's slot, or a null pointer of the same type when that part does not
// exist, so Forward can still deduce E.
#define TDG_BE(member) (FButtonEdit != nullptr ? &FButtonEdit->member : nullptr)
#define TDG_CB(member) (FComboBox != nullptr ? &FComboBox->member : nullptr)

void TCellEdit::SetOnButtonClick(TNotifyEvent e) { Forward(OnButtonClick, std::move(e), TDG_BE(OnButtonClick)); }
void TCellEdit::SetOnDropButtonClick(TNotifyEvent e)
{
    Forward(OnDropButtonClick, std::move(e), TDG_BE(OnDropButtonClick));
}
void TCellEdit::SetOnUpClick(TNotifyEvent e) { Forward(OnUpClick, std::move(e), TDG_BE(OnUpClick)); }
void TCellEdit::SetOnDownClick(TNotifyEvent e) { Forward(OnDownClick, std::move(e), TDG_BE(OnDownClick)); }
void TCellEdit::SetOnMouseDown(TMouseEvent e) { Forward(OnMouseDown, std::move(e), TDG_BE(OnMouseDown)); }
void TCellEdit::SetOnMouseUp(TMouseEvent e) { Forward(OnMouseUp, std::move(e), TDG_BE(OnMouseUp)); }
void TCellEdit::SetOnMouseMove(TMouseMoveEvent e) { Forward(OnMouseMove, std::move(e), TDG_BE(OnMouseMove)); }
// Item drawing, item measuring and dropping down go to the combo box; with a button edit active
// the handler just waits in the composite's slot.
void TCellEdit::SetOnDrawItem(TDrawItemEvent e) { Forward(OnDrawItem, std::move(e), TDG_CB(OnDrawItem)); }
void TCellEdit::SetOnDropDown(TNotifyEvent e) { Forward(OnDropDown, std::move(e), TDG_CB(OnDropDown)); }
void TCellEdit::SetOnMeasureItem(TMeasureItemEvent e)
{
    Forward(OnMeasureItem, std::move(e), TDG_CB(OnMeasureItem));
}

// The events both parts raise.
#define TDG_BOTH(Name, Type)                                   \
    void TCellEdit::Set##Name(Type e)                          \
    {                                                          \
        Name = std::move(e);                                   \
        if (FButtonEdit != nullptr) FButtonEdit->Name = Name; \
        if (FComboBox != nullptr) FComboBox->Name = Name;     \
    }
// Each use defines one setter: TDG_BOTH(OnChange, TNotifyEvent) becomes SetOnChange, which fills
// the composite's slot and then that of whichever part exists.
TDG_BOTH(OnChange, TNotifyEvent)
TDG_BOTH(OnClick, TNotifyEvent)
TDG_BOTH(OnDblClick, TNotifyEvent)
TDG_BOTH(OnDragDrop, TDragDropEvent)
TDG_BOTH(OnDragOver, TDragOverEvent)
TDG_BOTH(OnEndDrag, TEndDragEvent)
TDG_BOTH(OnEnter, TNotifyEvent)
TDG_BOTH(OnExit, TNotifyEvent)
TDG_BOTH(OnKeyDown, TKeyEvent)
TDG_BOTH(OnKeyUp, TKeyEvent)
TDG_BOTH(OnKeyPress, TKeyPressEvent)
#undef TDG_BOTH
#undef TDG_BE
#undef TDG_CB

void TCellEdit::CopyHandlersTo(TCellComboBox* part)
{
    // Every slot is overwritten, also with an empty one, so a handler put directly on the part is
    // lost here. An event added to the setters needs a line here too, or a combo box created later
    // will not raise it.
    part->OnChange = OnChange;
    part->OnClick = OnClick;
    part->OnDblClick = OnDblClick;
    part->OnDragDrop = OnDragDrop;
    part->OnDragOver = OnDragOver;
    part->OnDrawItem = OnDrawItem;
    part->OnDropDown = OnDropDown;
    part->OnEndDrag = OnEndDrag;
    part->OnEnter = OnEnter;
    part->OnExit = OnExit;
    part->OnKeyDown = OnKeyDown;
    part->OnKeyPress = OnKeyPress;
    part->OnKeyUp = OnKeyUp;
    part->OnMeasureItem = OnMeasureItem;
}

void TCellEdit::CopyHandlersTo(TCellButtonEdit* part)
{
    // The counterpart for the button edit, with the button, spin and mouse events in place of the
    // list events. OnChangeType is in neither list because the composite raises it itself.
    part->OnButtonClick = OnButtonClick;
    part->OnChange = OnChange;
    part->OnClick = OnClick;
    part->OnDblClick = OnDblClick;
    part->OnDownClick = OnDownClick;
    part->OnDragDrop = OnDragDrop;
    part->OnDragOver = OnDragOver;
    part->OnDropButtonClick = OnDropButtonClick;
    part->OnEndDrag = OnEndDrag;
    part->OnEnter = OnEnter;
    part->OnExit = OnExit;
    part->OnKeyDown = OnKeyDown;
    part->OnKeyPress = OnKeyPress;
    part->OnKeyUp = OnKeyUp;
    part->OnMouseDown = OnMouseDown;
    part->OnMouseMove = OnMouseMove;
    part->OnMouseUp = OnMouseUp;
    part->OnUpClick = OnUpClick;
}

void TCellEdit::Loaded()
{
    // Only one of the copies below runs, depending on the kind that was loaded.
    TCustomControl::Loaded();
    // A stream assigns the slots directly: hand them to the part now.
    if (FButtonEdit != nullptr) CopyHandlersTo(FButtonEdit);
    if (FComboBox != nullptr) CopyHandlersTo(FComboBox);
}

// ---- switching the kind ------------------------------------------------------------------------

void TCellEdit::CreateComboBox(bool Focus)
{
    // Creates the combo box from the stored values. SetEditButtonType must have freed the button
    // edit and saved its values first, or old text and colour would be used.
    FComboBox = new TCellComboBox(this);
    // Hidden before it gets a parent, so the part is not seen half set up.
    FComboBox->SetVisible(false);
    FComboBox->SetParent(this);
    FComboBox->SetText(FStoredText);
    FComboBox->SetTabStop(FPartTabStop);
    // Qualified because FComboBox is already set: TCellEdit::Color() would return the new part's
    // own colour instead of the stored one.
    FComboBox->SetColor(TControl::Color());
    FComboBox->SetDropDownCount(FDropDownCount);
    FComboBox->SetItemHeight(FItemHeight);
    FComboBox->SetMaxLength(FMaxLength);
    FComboBox->SetItems(FItems);
    FComboBox->SetSorted(FSorted);
    FComboBox->SetStyle(FStyle);
    // Copied after the values, so that filling in text and items does not reach the user's
    // handlers, but before the focus moves, so that OnEnter does.
    CopyHandlersTo(FComboBox);
    FComboBox->SetVisible(true);
    // Comes after SetVisible(true), since a hidden control cannot take the focus.
    if (Focus && FComboBox->CanFocus()) FComboBox->SetFocus();
}

void TCellEdit::CreateButtonEdit(bool Focus)
{
    // Follows the same order as CreateComboBox: hidden, parented, filled from the stored values,
    // given its handlers, shown, and only then focused. The button kind itself is left to
    // SetEditButtonType.
    FButtonEdit = new TCellButtonEdit(this);
    FButtonEdit->SetVisible(false);
    FButtonEdit->SetParent(this);
    FButtonEdit->SetEditorEnabled(FEditorEnabled);
    FButtonEdit->SetTopIndent(FTopIndent);
    FButtonEdit->SetLeftIndent(FLeftIndent);
    FButtonEdit->SetAutoSelect(FAutoSelect);
    FButtonEdit->SetReadOnly(FReadOnly);
    FButtonEdit->SetText(FStoredText);
    FButtonEdit->SetTabStop(FPartTabStop);
    FButtonEdit->SetBorderWidth(-1);
    FButtonEdit->SetMaxLength(FMaxLength);
    FButtonEdit->SetColor(TControl::Color());
    CopyHandlersTo(FButtonEdit);
    FButtonEdit->SetVisible(true);
    if (Focus && FButtonEdit->CanFocus()) FButtonEdit->SetFocus();
}

// Swaps the part only when the new kind needs the other class: etButton to etSpin keeps the button
// edit and its text, while etSpin to etComboBox saves the shared values, frees the button edit and
// builds a combo box.
void TCellEdit::SetEditButtonType(TEditButtonType Value)
{
    // Remembers whether the composite's own window has the focus. The handle test comes first
    // because GetFocus may return null, which would match a window that was not created yet.
    bool Focus = HandleAllocated() && GetFocus() == FHandle;
    if (Value == etComboBox) {
        if (FButtonEdit != nullptr) {
            // The part holds the latest values, such as typed text, so they are taken back before
            // it is freed.
            FStoredText = FButtonEdit->Text();
            FPartTabStop = FButtonEdit->TabStop();
            FMaxLength = FButtonEdit->MaxLength();
            // The inherited setter only updates the stored colour; TCellEdit::SetColor would also
            // write to the part about to go.
            TControl::SetColor(FButtonEdit->Color());
            // Must be asked before the part is freed, because a destroyed window loses the focus
            // and the new part would then not receive it.
            Focus = Focus || Focused();
            FreeAndNil(FButtonEdit);
        }
        if (FComboBox == nullptr) CreateComboBox(Focus);
    } else {
        if (FComboBox != nullptr) {
            FStoredText = FComboBox->Text();
            FPartTabStop = FComboBox->TabStop();
            FMaxLength = FComboBox->MaxLength();
            TControl::SetColor(FComboBox->Color());
            // The values from here to FStyle exist only in the combo box and are kept for the next
            // time the kind is etComboBox.
            FDropDownCount = FComboBox->DropDownCount();
            FItemHeight = FComboBox->ItemHeight();
            FItems.Assign(FComboBox->Items());
            FSorted = FComboBox->Sorted();
            FStyle = FComboBox->Style();
            Focus = Focus || Focused();
            FreeAndNil(FComboBox);
        }
        if (FButtonEdit == nullptr) CreateButtonEdit(Focus);
        // Done for a new and a reused button edit alike, as CreateButtonEdit does not set the
        // kind.
        FButtonEdit->SetEditButtonType(Value);
        RecreateWnd();
    }
    // Until this line EditButtonType() still returns the previous kind, so code called during the
    // switch sees the old value beside the new part.
    FEditButtonType = Value;
    // The Create methods give the part no bounds, so it is placed here.
    LayoutParts();
    // Raised last, when kind, part and layout agree. It also fires for an unchanged value, so a
    // handler that assigns EditButtonType unconditionally would call itself without end.
    if (OnChangeType) OnChangeType(this);
}

// ---- published properties ----------------------------------------------------------------------

TDG_CLASSES_FILE(CellEdit);

namespace {

// The names are matched to the enumeration by position, so their order must follow the order of
// its values; the same holds for the style names below.
const char* const kEditButtonTypeNames[] = {"etNone",     "etButton", "etSpin", "etDropButton",
                                            "etComboBox", "etMemo",   "etRTF"};
const char* const kComboBoxStyleNames[] = {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                           "csOwnerDrawVariable"};

// Reads through Items(), so the combo box's live list is used while that part exists.
std::vector<std::string> ItemsOf(const TCellEdit& c)
{
    std::vector<std::string> v;
    for (int32_t i = 0; i < c.Items().Count(); ++i) v.push_back(c.Items()[i]);
    return v;
}

const TClassRegistration<TCellEdit, TCustomControl> regCellEdit("TCellEdit", [](TPublished<TCellEdit>& p) {
    p.Remove("Align");
    p.Remove("Caption");
    p.Remove("Cursor");
    p.Remove("Hint");
    p.Remove("OnResize");
    p.Remove("OnStartDrag");
    p.Boolean("AutoSelect", &TCellEdit::AutoSelect, &TCellEdit::SetAutoSelect, true);
    p.Integer("TopIndent", &TCellEdit::TopIndent, &TCellEdit::SetTopIndent);
    p.Integer("LeftIndent", &TCellEdit::LeftIndent, &TCellEdit::SetLeftIndent);
    p.Color("Color", &TCellEdit::Color, &TCellEdit::SetColor, clWindow);
    p.Integer("DropDownCount", &TCellEdit::DropDownCount, &TCellEdit::SetDropDownCount);
    // Its setter replaces the part during loading. Properties read before or after it both take
    // effect, because the setters store each value and forward it to a part that is already there.
    p.Enum("EditButtonType", &TCellEdit::EditButtonType, &TCellEdit::SetEditButtonType, etNone,
           kEditButtonTypeNames);
    p.Boolean("EditorEnabled", &TCellEdit::EditorEnabled, &TCellEdit::SetEditorEnabled, true);
    p.Integer("ItemHeight", &TCellEdit::ItemHeight, &TCellEdit::SetItemHeight);
    // The strings go into a temporary list, so SetItems takes its normal path and copies them to
    // both places before the temporary is gone.
    p.Strings("Items", ItemsOf, [](TCellEdit& c, const std::vector<std::string>& items) {
        TStringList l;
        for (const auto& s : items) l.Add(s);
        c.SetItems(l);
    });
    p.Integer("MaxLength", &TCellEdit::MaxLength, &TCellEdit::SetMaxLength);
    p.Boolean("ReadOnly", &TCellEdit::ReadOnly, &TCellEdit::SetReadOnly, false);
    p.Boolean("Sorted", &TCellEdit::Sorted, &TCellEdit::SetSorted, false);
    p.Enum("Style", &TCellEdit::Style, &TCellEdit::SetStyle, csDropDown, kComboBoxStyleNames);
    // Bound to the composite's own accessors; the inherited ones would report the composite's
    // window, whose tab stop the constructor turned off.
    p.Boolean("TabStop", &TCellEdit::TabStop, &TCellEdit::SetTabStop, true);
    p.String("Text", [](const TCellEdit& c) { return c.Text(); },
             [](TCellEdit& c, const std::string& v) { c.SetText(v); });
    // These are pointers to the slots, not to the SetOn* setters, so an assignment made this way
    // reaches an existing part only when CopyHandlersTo next runs.
    p.Event("OnButtonClick", &TCellEdit::OnButtonClick);
    p.Event("OnChange", &TCellEdit::OnChange);
    p.Event("OnChangeType", &TCellEdit::OnChangeType);
    p.Event("OnDownClick", &TCellEdit::OnDownClick);
    p.Event("OnDrawItem", &TCellEdit::OnDrawItem);
    p.Event("OnDropButtonClick", &TCellEdit::OnDropButtonClick);
    p.Event("OnDropDown", &TCellEdit::OnDropDown);
    p.Event("OnMeasureItem", &TCellEdit::OnMeasureItem);
    p.Event("OnUpClick", &TCellEdit::OnUpClick);
});

}  // namespace
