// The GObject types behind the accessible objects: one base type answering AtkObject,
// AtkComponent and AtkAction, and one subtype per combination of the further interfaces an
// object needs (registered on first use). Each ATK object points at its TAccessible until that
// goes; a defunct object answers nothing.
#include "platform/backend/atk/AtkObjects.h"

#include <map>
#include <string>
#include <vector>

#include "platform/core/Utf8.h"

namespace atkbridge {
namespace {

// Presents each accessible object of the program to ATK as a GObject, made on first request and
// then kept for as long as the accessible lives. Wrap picks a type from the views the object
// offers, stores the result in the accessible and hands out a borrowed pointer; Forget cuts the
// link and gives up that reference. The interface functions go back through Of to the accessible,
// so they read its current state and give a neutral answer once the link is cut. Reads are
// answered on the spot, while focus, actions, edits and value changes are passed to Defer. Offsets
// are characters on the ATK side and bytes on the accessible side, and are converted at that
// border.
struct TdgObject {
    // Must stay the first member: GObject and ATK treat a pointer to this struct as a pointer to
    // AtkObject.
    AtkObject Parent;
    // Not owned. Null between g_object_new and the assignment in Wrap, and again after Forget; the
    // functions here read null as "defunct".
    TAccessible* Object;
};
// Adds nothing to AtkObjectClass. The base type and its subtypes share this layout, so one class
// size serves them all.
struct TdgObjectClass {
    AtkObjectClass Parent;
};

// Takes an AtkObject, AtkText, AtkTable or other interface pointer alike, because GObject
// interface pointers are the instance pointer itself. The cast holds only for instances of
// BaseType and its subtypes; the Root object has no Object field and must not be passed here.
TAccessible* Of(gpointer p) { return reinterpret_cast<TdgObject*>(p)->Object; }

gpointer gBaseParentClass = nullptr;

// RootName hands out a pointer into this string, so a name obtained earlier must not be kept
// across SetApplicationName.
std::string gApplicationName = "application";

// Cuts characters start up to but not including end out of UTF-8 text. A negative end, or one past
// the text, means the end of the text, and an empty or reversed range gives an empty string. With
// "añb", start 1 and end 2 become bytes 1 and 3, so two bytes are copied and the result is "ñ".
std::string Chars(const std::string& text, int32_t start, int32_t end)
{
    // Counting and cutting both work on the repaired copy; byte positions from the raw text might
    // not fit it.
    const std::string valid = ValidUtf8(text);
    const int32_t count = int32_t(Utf8Length(valid));
    if (end < 0 || end > count) end = count;
    if (start < 0) start = 0;
    if (start >= end) return {};
    const int32_t a = CharsToBytes(valid, start), b = CharsToBytes(valid, end);
    return valid.substr(size_t(a), size_t(b - a));
}

// ---- AtkObject --------------------------------------------------------------------------------

AtkRole MapRole(TAccessible& o)
{
    switch (o.Role()) {
        case TAccessibleRole::Application: return ATK_ROLE_APPLICATION;
        case TAccessibleRole::Frame: return ATK_ROLE_FRAME;
        case TAccessibleRole::Dialog: return ATK_ROLE_DIALOG;
        case TAccessibleRole::Alert: return ATK_ROLE_ALERT;
        case TAccessibleRole::Panel: return ATK_ROLE_PANEL;
        case TAccessibleRole::Grouping: return ATK_ROLE_PANEL;
        case TAccessibleRole::Label: return ATK_ROLE_LABEL;
        case TAccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
        case TAccessibleRole::ToggleButton: return ATK_ROLE_TOGGLE_BUTTON;
        case TAccessibleRole::CheckBox: return ATK_ROLE_CHECK_BOX;
        case TAccessibleRole::Text: return ATK_ROLE_TEXT;
        case TAccessibleRole::SpinButton: return ATK_ROLE_SPIN_BUTTON;
        case TAccessibleRole::ScrollBar: return ATK_ROLE_SCROLL_BAR;
        case TAccessibleRole::ComboBox: return ATK_ROLE_COMBO_BOX;
        case TAccessibleRole::List: return ATK_ROLE_LIST;
        case TAccessibleRole::ListItem: return ATK_ROLE_LIST_ITEM;
        case TAccessibleRole::Menu: return ATK_ROLE_MENU;
        case TAccessibleRole::Window: return ATK_ROLE_WINDOW;
        case TAccessibleRole::MenuItem: return ATK_ROLE_MENU_ITEM;
        case TAccessibleRole::CheckMenuItem: return ATK_ROLE_CHECK_MENU_ITEM;
        case TAccessibleRole::Separator: return ATK_ROLE_SEPARATOR;
        case TAccessibleRole::Table: return ATK_ROLE_TABLE;
        case TAccessibleRole::TreeTable: return ATK_ROLE_TREE_TABLE;
        case TAccessibleRole::TableCell: return ATK_ROLE_TABLE_CELL;
        case TAccessibleRole::ColumnHeader: return ATK_ROLE_TABLE_COLUMN_HEADER;
        case TAccessibleRole::RowHeader: return ATK_ROLE_TABLE_ROW_HEADER;
        case TAccessibleRole::Calendar: return ATK_ROLE_CALENDAR;
        case TAccessibleRole::Filler: return ATK_ROLE_FILLER;
        case TAccessibleRole::Icon: return ATK_ROLE_ICON;
        case TAccessibleRole::Unknown: break;
    }
    return ATK_ROLE_UNKNOWN;
}

// The name and description live in the object: ATK keeps the string we hand out, so the
// latest one is stored in the ATK object's own fields.
const gchar* GetName(AtkObject* a)
{
    TAccessible* o = Of(a);
    if (o == nullptr) return "";
    // The old string is freed here, so a caller may use the returned pointer only until the next
    // call for this object. ATK frees the field itself when the object is finalized, hence memory
    // from g_strdup. Writing the field directly also means that reading a name sends no property
    // change.
    g_free(a->name);
    a->name = g_strdup(ValidUtf8(o->Name()).c_str());
    return a->name;
}

const gchar* GetDescription(AtkObject* a)
{
    TAccessible* o = Of(a);
    if (o == nullptr) return "";
    g_free(a->description);
    a->description = g_strdup(ValidUtf8(o->Description()).c_str());
    return a->description;
}

AtkObject* GetParent(AtkObject* a)
{
    TAccessible* o = Of(a);
    if (o == nullptr) return nullptr;
    TAccessible* p = o->Parent();
    // A top-level object has no accessible parent, so the application object stands above it. This
    // matches RootRefChild, which lists the top levels as its children. The pointer is borrowed,
    // as ATK expects of get_parent.
    return p != nullptr ? Wrap(p) : Root();
}

gint GetNChildren(AtkObject* a)
{
    TAccessible* o = Of(a);
    return o != nullptr ? o->ChildCount() : 0;
}

AtkObject* RefChild(AtkObject* a, gint i)
{
    TAccessible* o = Of(a);
    TAccessible* c = o != nullptr ? o->Child(i) : nullptr;
    // Wrap returns a borrowed pointer, while ATK's ref_child gives the caller a reference to
    // release; without g_object_ref the caller's release would take away the one that keeps the
    // wrapper alive.
    return c != nullptr ? ATK_OBJECT(g_object_ref(Wrap(c))) : nullptr;
}

gint GetIndexInParent(AtkObject* a)
{
    TAccessible* o = Of(a);
    return o != nullptr ? o->IndexInParent() : -1;
}

AtkRole GetRole(AtkObject* a)
{
    TAccessible* o = Of(a);
    if (o == nullptr) return ATK_ROLE_INVALID;
    if (o->Role() == TAccessibleRole::Text && (o->States() & asSingleLine) != 0) return ATK_ROLE_TEXT;
    return MapRole(*o);
}

// Builds a new set for each call, which the caller owns. A defunct object reports only the defunct
// state.
AtkStateSet* RefStateSet(AtkObject* a)
{
    AtkStateSet* set = atk_state_set_new();
    TAccessible* o = Of(a);
    if (o == nullptr) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    const TAccessibleStates s = o->States();
    // Walks the flags one bit at a time from 1 up to asResizable, which therefore has to stay the
    // highest flag: one added above it would not be reported. The test for zero ends the loop if
    // the shift ever runs off the top of the 32 bits, since zero would otherwise pass the
    // comparison for ever.
    for (uint32_t bit = 1; bit != 0 && bit <= asResizable; bit <<= 1)
        if ((s & bit) != 0) atk_state_set_add_state(set, ToAtkState(TAccessibleStateFlag(bit)));
    // ATK splits "enabled" in two: ENABLED comes from the loop above, and SENSITIVE is added here
    // from the same flag.
    if ((s & asEnabled) != 0) atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
    return set;
}

AtkRelationSet* RefRelationSet(AtkObject* a)
{
    AtkRelationSet* set = atk_relation_set_new();
    TAccessible* o = Of(a);
    if (o == nullptr) return set;
    for (const TAccessibleRelationTarget& r : o->Relations()) {
        AtkRelationType type = ATK_RELATION_NULL;
        switch (r.Relation) {
            case TAccessibleRelation::LabelledBy: type = ATK_RELATION_LABELLED_BY; break;
            case TAccessibleRelation::LabelFor: type = ATK_RELATION_LABEL_FOR; break;
            case TAccessibleRelation::MemberOf: type = ATK_RELATION_MEMBER_OF; break;
            case TAccessibleRelation::ControllerFor: type = ATK_RELATION_CONTROLLER_FOR; break;
            case TAccessibleRelation::ControlledBy: type = ATK_RELATION_CONTROLLED_BY; break;
            case TAccessibleRelation::NodeChildOf: type = ATK_RELATION_NODE_CHILD_OF; break;
        }
        // Several targets with the same relation end up in one ATK relation, because
        // atk_relation_set_add_relation_by_type extends an entry that exists. Targets are wrapped
        // on the way if they had no ATK object yet.
        if (r.Target != nullptr) atk_relation_set_add_relation_by_type(set, type, Wrap(r.Target));
    }
    return set;
}

AtkAttributeSet* GetAttributes(AtkObject* a)
{
    AtkAttributeSet* set = nullptr;
    TAccessible* o = Of(a);
    if (o == nullptr) return set;
    for (const auto& [name, value] : o->Attributes()) {
        // The list, its entries and both strings pass to the caller, who releases them with
        // atk_attribute_set_free; that uses g_free, so everything has to come from GLib's
        // allocator.
        auto* attr = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
        attr->name = g_strdup(name.c_str());
        attr->value = g_strdup(value.c_str());
        set = g_slist_append(set, attr);
    }
    return set;
}

// Fills the class table of the base type. GObject copies a parent's table into each derived class,
// so the subtypes from TypeFor inherit these functions without a class initializer of their own.
void BaseClassInit(gpointer klass, gpointer)
{
    gBaseParentClass = g_type_class_peek_parent(klass);
    auto* c = ATK_OBJECT_CLASS(klass);
    c->get_name = GetName;
    c->get_description = GetDescription;
    c->get_parent = GetParent;
    c->get_n_children = GetNChildren;
    c->ref_child = RefChild;
    c->get_index_in_parent = GetIndexInParent;
    c->get_role = GetRole;
    c->ref_state_set = RefStateSet;
    c->ref_relation_set = RefRelationSet;
    c->get_attributes = GetAttributes;
}

// ---- AtkComponent -----------------------------------------------------------------------------

void GetExtents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h, AtkCoordType type)
{
    TAccessible* o = Of(c);
    TRect r = o != nullptr ? o->Bounds() : TRect{};
    if (type == ATK_XY_WINDOW && o != nullptr) {
        TAccessible* top = o;
        while (top->Parent() != nullptr) top = top->Parent();
        const TRect t = top->Bounds();
        r = TRect{r.Left - t.Left, r.Top - t.Top, r.Right - t.Left, r.Bottom - t.Top};
    }
    if (x) *x = r.Left;
    if (y) *y = r.Top;
    if (w) *w = r.Width();
    if (h) *h = r.Height();
}

gboolean ComponentGrabFocus(AtkComponent* c)
{
    TAccessible* o = Of(c);
    if (o == nullptr || (o->States() & (asFocusable | asFocused)) == 0) return FALSE;
    // TRUE tells the caller that the request was accepted, not that the focus has moved; the
    // change itself is made by the deferred call.
    Defer(ATK_OBJECT(c), [](TAccessible& t) { t.GrabFocus(); });
    return TRUE;
}

AtkLayer GetLayer(AtkComponent* c)
{
    TAccessible* o = Of(c);
    return o != nullptr && o->Parent() == nullptr ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

// Finds the direct child under a point given in the coordinates of type. It goes one level down
// only, and returns null when no showing child contains the point. The caller receives a
// reference.
AtkObject* RefAccessibleAtPoint(AtkComponent* c, gint x, gint y, AtkCoordType type)
{
    TAccessible* o = Of(c);
    if (o == nullptr) return nullptr;
    gint ox = 0, oy = 0;
    GetExtents(c, &ox, &oy, nullptr, nullptr, type);
    const TRect self = o->Bounds();
    // Turns the point into the space of Bounds by way of its distance from this object's own
    // corner. If the object has Left 130 and window x 30, a window x of 35 lies 5 inside it and
    // becomes 135, which can be compared with the children's bounds.
    const TPoint p{self.Left + (x - ox), self.Top + (y - oy)};
    const int32_t n = o->ChildCount();
    for (int32_t i = n - 1; i >= 0; --i) {  // the top-most child first
        TAccessible* child = o->Child(i);
        if (child == nullptr || (child->States() & asShowing) == 0) continue;
        const TRect r = child->Bounds();
        // The right and bottom edges are outside, so a point on the border of two adjoining
        // children belongs to just one of them.
        if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) return ATK_OBJECT(g_object_ref(Wrap(child)));
    }
    return nullptr;
}

void ComponentInit(gpointer iface, gpointer)
{
    auto* i = static_cast<AtkComponentIface*>(iface);
    i->get_extents = GetExtents;
    i->grab_focus = ComponentGrabFocus;
    i->get_layer = GetLayer;
    i->ref_accessible_at_point = RefAccessibleAtPoint;
}

// ---- AtkAction --------------------------------------------------------------------------------

gint GetNActions(AtkAction* a)
{
    TAccessible* o = Of(a);
    return o != nullptr ? o->ActionCount() : 0;
}

gboolean DoAction(AtkAction* a, gint i)
{
    TAccessible* o = Of(a);
    // The index is checked now, so that a wrong one is refused to the caller; the deferred call
    // can no longer report anything back.
    if (o == nullptr || i < 0 || i >= o->ActionCount()) return FALSE;
    Defer(ATK_OBJECT(a), [i](TAccessible& t) { t.DoAction(i); });
    return TRUE;
}

// The strings handed out stay valid until the next call, in a small store per object.
const gchar* Keep(gpointer owner, const char* key, const std::string& value)
{
    gchar* copy = g_strdup(value.c_str());
    // Setting data under a key frees the string stored there before, and the last one goes with
    // the object. Each kind of string has its own key, so fetching a key binding leaves an action
    // name from the same object intact, while asking for a second action name ends the first.
    g_object_set_data_full(G_OBJECT(owner), key, copy, g_free);
    return copy;
}

const gchar* GetActionName(AtkAction* a, gint i)
{
    TAccessible* o = Of(a);
    return o != nullptr ? Keep(a, "tdg-action-name", o->ActionName(i)) : nullptr;
}

const gchar* GetKeybinding(AtkAction* a, gint i)
{
    TAccessible* o = Of(a);
    // The object has one shortcut, reported for its first action; the other actions have none.
    if (o == nullptr || i != 0) return nullptr;
    return Keep(a, "tdg-action-key", o->Shortcut());
}

void ActionInit(gpointer iface, gpointer)
{
    auto* i = static_cast<AtkActionIface*>(iface);
    i->get_n_actions = GetNActions;
    i->do_action = DoAction;
    i->get_name = GetActionName;
    i->get_localized_name = GetActionName;
    i->get_keybinding = GetKeybinding;
}

// ---- AtkText and AtkEditableText --------------------------------------------------------------

TAccessibleText* TextOf(gpointer p)
{
    TAccessible* o = Of(p);
    return o != nullptr ? o->TextView() : nullptr;
}

gchar* GetText(AtkText* t, gint start, gint end)
{
    TAccessibleText* v = TextOf(t);
    return g_strdup(v != nullptr ? Chars(v->Text(), start, end).c_str() : "");
}

gint GetCharacterCount(AtkText* t)
{
    TAccessibleText* v = TextOf(t);
    return v != nullptr ? gint(Utf8Length(v->Text())) : 0;
}

gunichar GetCharacterAtOffset(AtkText* t, gint offset)
{
    TAccessibleText* v = TextOf(t);
    if (v == nullptr) return 0;
    const std::string c = Chars(v->Text(), offset, offset + 1);
    return c.empty() ? 0 : g_utf8_get_char(c.c_str());
}

gint GetCaretOffset(AtkText* t)
{
    TAccessibleText* v = TextOf(t);
    // The view counts the caret in bytes, ATK in characters: in "añb" a caret at byte 3 is
    // reported as 2.
    return v != nullptr ? BytesToChars(v->Text(), v->CaretOffset()) : -1;
}

gboolean SetCaretOffset(AtkText* t, gint offset)
{
    TAccessibleText* v = TextOf(t);
    if (v == nullptr) return FALSE;
    // The offset is converted against the text the caller sees now, and only the byte position
    // travels with the deferred call. The edits further down do it the other way round and convert
    // when they run.
    const int32_t bytes = CharsToBytes(v->Text(), offset);
    Defer(ATK_OBJECT(t), [bytes](TAccessible& o) {
        // The view is asked for again, because the object may have stopped offering text between
        // the request and this call.
        if (TAccessibleText* text = o.TextView()) text->SetCaretOffset(bytes);
    });
    return TRUE;
}

gint GetNSelections(AtkText* t)
{
    TAccessibleText* v = TextOf(t);
    if (v == nullptr) return 0;
    int32_t a = 0, b = 0;
    v->Selection(a, b);
    // There is at most one selection. Equal ends are a bare caret and count as none.
    return a != b ? 1 : 0;
}

gchar* GetSelection(AtkText* t, gint n, gint* start, gint* end)
{
    TAccessibleText* v = TextOf(t);
    int32_t a = 0, b = 0;
    // For an index other than 0 both ends stay 0, so the caller gets an empty string and the range
    // 0 to 0 instead of a failure.
    if (v != nullptr && n == 0) v->Selection(a, b);
    const std::string text = v != nullptr ? v->Text() : std::string();
    *start = BytesToChars(text, a);
    *end = BytesToChars(text, b);
    return g_strdup(Chars(text, *start, *end).c_str());
}

gboolean SetSelection(AtkText* t, gint n, gint start, gint end)
{
    TAccessibleText* v = TextOf(t);
    if (v == nullptr || n != 0) return FALSE;
    const std::string text = v->Text();
    const int32_t a = CharsToBytes(text, start), b = CharsToBytes(text, end);
    Defer(ATK_OBJECT(t), [a, b](TAccessible& o) {
        if (TAccessibleText* text = o.TextView()) text->SetSelection(a, b);
    });
    return TRUE;
}

// With one selection at most, adding a selection replaces the one that is there.
gboolean AddSelection(AtkText* t, gint start, gint end) { return SetSelection(t, 0, start, end); }
gboolean RemoveSelection(AtkText* t, gint n)
{
    TAccessibleText* v = TextOf(t);
    if (v == nullptr || n != 0) return FALSE;
    // Removing means collapsing the selection onto the caret: both ends become equal, which
    // GetNSelections then counts as none. The caret is read now, though the change is made later.
    const gint caret = GetCaretOffset(t);
    return SetSelection(t, 0, caret, caret);
}

// Characters, words (runs between spaces) and lines, as the granularity asks.
gchar* GetStringAtOffset(AtkText* t, gint offset, AtkTextGranularity granularity, gint* start, gint* end)
{
    TAccessibleText* v = TextOf(t);
    const std::string text = v != nullptr ? ValidUtf8(v->Text()) : std::string();
    const int32_t count = int32_t(Utf8Length(text));
    offset = std::clamp<gint>(offset, 0, count);
    int32_t a = offset, b = std::min(count, offset + 1);
    if (granularity == ATK_TEXT_GRANULARITY_WORD || granularity == ATK_TEXT_GRANULARITY_LINE ||
        granularity == ATK_TEXT_GRANULARITY_SENTENCE || granularity == ATK_TEXT_GRANULARITY_PARAGRAPH) {
        // Sentences and paragraphs are cut as lines are, at line breaks only; words also end at a
        // space or a tab.
        const bool line = granularity != ATK_TEXT_GRANULARITY_WORD;
        auto breaks = [&](int32_t i) {
            const std::string c = Chars(text, i, i + 1);
            return c == "\n" || c == "\r" || (!line && (c == " " || c == "\t"));
        };
        // Goes back to just after the previous break, then forward to the next one. In "ab cd" the
        // word at offset 1 starts at 0 and ends at the space, which is then included: range 0 to
        // 3, "ab ". Offset 2, on the space itself, gives the same piece, and offset 3 gives "cd"
        // with range 3 to 5.
        a = offset;
        while (a > 0 && !breaks(a - 1)) --a;
        b = offset;
        while (b < count && !breaks(b)) ++b;
        if (b < count) ++b;  // the break belongs to what it ends
    }
    *start = a;
    *end = b;
    return g_strdup(Chars(text, a, b).c_str());
}

// Translates the boundary kinds into granularities and leaves the work to GetStringAtOffset. The
// START and END variants of a kind give the same piece, and a boundary not listed here is answered
// with a single character.
gchar* GetTextAtOffset(AtkText* t, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    AtkTextGranularity g = ATK_TEXT_GRANULARITY_CHAR;
    if (boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END) g = ATK_TEXT_GRANULARITY_WORD;
    if (boundary == ATK_TEXT_BOUNDARY_LINE_START || boundary == ATK_TEXT_BOUNDARY_LINE_END) g = ATK_TEXT_GRANULARITY_LINE;
    if (boundary == ATK_TEXT_BOUNDARY_SENTENCE_START || boundary == ATK_TEXT_BOUNDARY_SENTENCE_END)
        g = ATK_TEXT_GRANULARITY_SENTENCE;
    return GetStringAtOffset(t, offset, g, start, end);
}

AtkAttributeSet* AddTextAttribute(AtkAttributeSet* set, AtkTextAttribute which, std::string value)
{
    auto* a = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    a->name = g_strdup(atk_text_attribute_get_name(which));
    a->value = g_strdup(value.c_str());
    // Prepending makes a new list head, so the caller must go on with the returned pointer. It
    // also reverses the order: the attribute added last comes first.
    return g_slist_prepend(set, a);
}

// A style in ATK's words; the colour in 16 bits a channel, as GTK writes it.
AtkAttributeSet* StyleAttributes(const TAccessibleTextStyle& s)
{
    AtkAttributeSet* set = nullptr;
    // Multiplying by 257 repeats the byte in both halves of a 16-bit number, so the full range is
    // kept: 0 stays 0, 128 becomes 32896 and 255 becomes 65535.
    const auto wide = [](uint8_t c) { return std::to_string(c * 257); };
    set = AddTextAttribute(set, ATK_TEXT_ATTR_FG_COLOR, wide(s.Red) + "," + wide(s.Green) + "," + wide(s.Blue));
    set = AddTextAttribute(set, ATK_TEXT_ATTR_STRIKETHROUGH, s.StrikeOut ? "true" : "false");
    set = AddTextAttribute(set, ATK_TEXT_ATTR_UNDERLINE, s.Underline ? "single" : "none");
    set = AddTextAttribute(set, ATK_TEXT_ATTR_STYLE, s.Italic ? "italic" : "normal");
    set = AddTextAttribute(set, ATK_TEXT_ATTR_WEIGHT, s.Bold ? "700" : "400");
    set = AddTextAttribute(set, ATK_TEXT_ATTR_SIZE, std::to_string(s.Size));
    return AddTextAttribute(set, ATK_TEXT_ATTR_FAMILY_NAME, s.Family);
}

// Gives the style at a character and the range over which it holds. The range is preset to the
// whole text, so the outputs hold values even when null is returned for a missing view, a negative
// offset or a position without a style.
AtkAttributeSet* GetRunAttributes(AtkText* t, gint offset, gint* start, gint* end)
{
    TAccessibleText* v = TextOf(t);
    const std::string text = v != nullptr ? v->Text() : std::string();
    *start = 0;
    *end = gint(Utf8Length(text));
    TAccessibleTextStyle style;
    int32_t a = 0, b = 0;
    // StyleAt works in bytes both ways: it takes a byte position and fills a and b with the byte
    // range of the run, which is turned back into characters below.
    if (v == nullptr || offset < 0 || !v->StyleAt(CharsToBytes(text, offset), a, b, style)) return nullptr;
    *start = BytesToChars(text, a);
    *end = BytesToChars(text, b);
    return StyleAttributes(style);
}

AtkAttributeSet* GetDefaultAttributes(AtkText* t)
{
    TAccessibleText* v = TextOf(t);
    TAccessibleTextStyle style;
    return v != nullptr && v->DefaultStyle(style) ? StyleAttributes(style) : nullptr;
}

void TextInit(gpointer iface, gpointer)
{
    auto* i = static_cast<AtkTextIface*>(iface);
    i->get_text = GetText;
    i->get_character_count = GetCharacterCount;
    i->get_character_at_offset = GetCharacterAtOffset;
    i->get_caret_offset = GetCaretOffset;
    i->set_caret_offset = SetCaretOffset;
    i->get_n_selections = GetNSelections;
    i->get_selection = GetSelection;
    i->set_selection = SetSelection;
    i->add_selection = AddSelection;
    i->remove_selection = RemoveSelection;
    i->get_string_at_offset = GetStringAtOffset;
    i->get_text_at_offset = GetTextAtOffset;
    i->get_run_attributes = GetRunAttributes;
    i->get_default_attributes = GetDefaultAttributes;
}

// Edits run from the loop like actions; the position is advanced at once, as callers expect.
void EditLater(gpointer p, std::function<void(TAccessibleEditableText&, const std::string&)> edit)
{
    Defer(ATK_OBJECT(p), [edit = std::move(edit)](TAccessible& o) {
        if (TAccessibleEditableText* e = o.EditableTextView())
            edit(*e, o.TextView() != nullptr ? o.TextView()->Text() : std::string());
    });
}

void SetTextContents(AtkEditableText* e, const gchar* s)
{
    // Copied, because the caller's buffer may be gone by the time the edit runs. Null is taken as
    // empty text and clears the contents.
    std::string text = s != nullptr ? s : "";
    EditLater(e, [text](TAccessibleEditableText& edit, const std::string&) { edit.SetText(text); });
}

void InsertText(AtkEditableText* e, const gchar* s, gint length, gint* position)
{
    if (s == nullptr || position == nullptr) return;
    // The length counts bytes, and a negative one means the string ends at its zero byte. The
    // position, in contrast, counts characters, so inserting the two bytes of "é" moves it on by
    // 1.
    std::string text = length < 0 ? std::string(s) : std::string(s, size_t(length));
    const gint at = *position;
    EditLater(e, [text, at](TAccessibleEditableText& edit, const std::string& now) {
        edit.InsertText(CharsToBytes(now, at), text);
    });
    *position += gint(Utf8Length(text));
}

void DeleteText(AtkEditableText* e, gint start, gint end)
{
    EditLater(e, [start, end](TAccessibleEditableText& edit, const std::string& now) {
        // A negative end means the end of the text, resolved when the edit runs so that it covers
        // what earlier queued edits have added.
        edit.DeleteText(CharsToBytes(now, start), CharsToBytes(now, end < 0 ? gint(Utf8Length(now)) : end));
    });
}

void EditableTextInit(gpointer iface, gpointer)
{
    auto* i = static_cast<AtkEditableTextIface*>(iface);
    i->set_text_contents = SetTextContents;
    i->insert_text = InsertText;
    i->delete_text = DeleteText;
}

// ---- AtkValue ---------------------------------------------------------------------------------

TAccessibleValue* ValueOf(gpointer p)
{
    TAccessible* o = Of(p);
    return o != nullptr ? o->ValueView() : nullptr;
}

void SetDouble(GValue* v, double d)
{
    // g_value_init accepts only a GValue filled with zeros, and the caller may pass memory that
    // was never set.
    memset(v, 0, sizeof *v);
    g_value_init(v, G_TYPE_DOUBLE);
    g_value_set_double(v, d);
}

void GetCurrentValue(AtkValue* a, GValue* v)
{
    TAccessibleValue* x = ValueOf(a);
    SetDouble(v, x != nullptr ? x->Current() : 0);
}
void GetMinimumValue(AtkValue* a, GValue* v)
{
    TAccessibleValue* x = ValueOf(a);
    SetDouble(v, x != nullptr ? x->Minimum() : 0);
}
void GetMaximumValue(AtkValue* a, GValue* v)
{
    TAccessibleValue* x = ValueOf(a);
    SetDouble(v, x != nullptr ? x->Maximum() : 0);
}
void GetMinimumIncrement(AtkValue* a, GValue* v)
{
    TAccessibleValue* x = ValueOf(a);
    SetDouble(v, x != nullptr ? x->Step() : 0);
}

void SetValueLater(gpointer a, double d)
{
    Defer(ATK_OBJECT(a), [d](TAccessible& o) {
        if (TAccessibleValue* v = o.ValueView()) v->SetCurrent(d);
    });
}

gboolean SetCurrentValue(AtkValue* a, const GValue* v)
{
    // Only a double is taken; a GValue holding an integer is refused, not converted.
    if (ValueOf(a) == nullptr || !G_VALUE_HOLDS(v, G_TYPE_DOUBLE)) return FALSE;
    SetValueLater(a, g_value_get_double(v));
    return TRUE;
}

void GetValueAndText(AtkValue* a, gdouble* value, gchar** text)
{
    TAccessibleValue* x = ValueOf(a);
    if (value) *value = x != nullptr ? x->Current() : 0;
    // Values have no wording of their own here, so the text is null and the caller is left with
    // the number.
    if (text) *text = nullptr;
}

AtkRange* GetRange(AtkValue* a)
{
    TAccessibleValue* x = ValueOf(a);
    // A new range for each call, owned by the caller; null tells that there is no value view,
    // where the older getters above answer 0.
    return x != nullptr ? atk_range_new(x->Minimum(), x->Maximum(), nullptr) : nullptr;
}

gdouble GetIncrement(AtkValue* a)
{
    TAccessibleValue* x = ValueOf(a);
    return x != nullptr ? x->Step() : 0;
}

void SetValue(AtkValue* a, gdouble d)
{
    if (ValueOf(a) != nullptr) SetValueLater(a, d);
}

void ValueInit(gpointer iface, gpointer)
{
    auto* i = static_cast<AtkValueIface*>(iface);
    i->get_current_value = GetCurrentValue;
    i->get_minimum_value = GetMinimumValue;
    i->get_maximum_value = GetMaximumValue;
    i->get_minimum_increment = GetMinimumIncrement;
    i->set_current_value = SetCurrentValue;
    i->get_value_and_text = GetValueAndText;
    i->get_range = GetRange;
    i->get_increment = GetIncrement;
    i->set_value = SetValue;
}

// ---- AtkTable ---------------------------------------------------------------------------------

TAccessibleTable* TableOf(gpointer p)
{
    TAccessible* o = Of(p);
    return o != nullptr ? o->TableView() : nullptr;
}

AtkObject* RefAt(AtkTable* t, gint row, gint col)
{
    TAccessibleTable* v = TableOf(t);
    TAccessible* c = v != nullptr ? v->CellAt(row, col) : nullptr;
    // A cell is returned with a new reference for the caller, unlike the headers below, which are
    // borrowed. Mixing up the two would leak the wrapper or release it too early.
    return c != nullptr ? ATK_OBJECT(g_object_ref(Wrap(c))) : nullptr;
}

gint GetNRows(AtkTable* t)
{
    TAccessibleTable* v = TableOf(t);
    return v != nullptr ? v->RowCount() : 0;
}

gint GetNColumns(AtkTable* t)
{
    TAccessibleTable* v = TableOf(t);
    return v != nullptr ? v->ColumnCount() : 0;
}

AtkObject* GetColumnHeader(AtkTable* t, gint col)
{
    TAccessibleTable* v = TableOf(t);
    TAccessible* h = v != nullptr ? v->ColumnHeader(col) : nullptr;
    return h != nullptr ? Wrap(h) : nullptr;  // not a new reference (ATK's rule for headers)
}

// The row's header: the cell of the last column that heads the rows, nearest the data.
TAccessible* RowHeaderOf(TAccessibleTable* v, gint row)
{
    const int32_t headers = v != nullptr ? v->RowHeaderColumns() : 0;
    // Columns count from 0, so with two heading columns the header is taken from column 1. The row
    // is checked here, and without heading columns there is no header.
    return headers > 0 && row >= 0 && row < v->RowCount() ? v->CellAt(row, headers - 1) : nullptr;
}

AtkObject* GetRowHeader(AtkTable* t, gint row)
{
    TAccessible* h = RowHeaderOf(TableOf(t), row);
    return h != nullptr ? Wrap(h) : nullptr;  // not a new reference, as for column headers
}

const gchar* GetRowDescription(AtkTable* t, gint row)
{
    TAccessible* h = RowHeaderOf(TableOf(t), row);
    return Keep(t, "tdg-row-description", h != nullptr ? h->Name() : std::string());
}

const gchar* GetColumnDescription(AtkTable* t, gint col)
{
    TAccessibleTable* v = TableOf(t);
    TAccessible* h = v != nullptr ? v->ColumnHeader(col) : nullptr;
    return Keep(t, "tdg-column-description", h != nullptr ? h->Name() : std::string());
}

gboolean IsSelected(AtkTable* t, gint row, gint col)
{
    TAccessibleTable* v = TableOf(t);
    return v != nullptr && v->IsSelected(row, col);
}

gboolean IsRowSelected(AtkTable* t, gint row)
{
    TAccessibleTable* v = TableOf(t);
    if (v == nullptr) return FALSE;
    // One selected cell is enough to call the row selected; it need not be selected across all its
    // columns.
    for (int32_t c = 0; c < v->ColumnCount(); ++c)
        if (v->IsSelected(row, c)) return TRUE;
    return FALSE;
}

// The index is the cell's place among the table's children. GetRowAtIndex and GetColumnAtIndex go
// the opposite way by asking the child for its own row and column, so no formula such as row times
// columns is assumed and children that are not cells give -1.
gint GetIndexAt(AtkTable* t, gint row, gint col)
{
    TAccessibleTable* v = TableOf(t);
    TAccessible* c = v != nullptr ? v->CellAt(row, col) : nullptr;
    return c != nullptr ? c->IndexInParent() : -1;
}

gint GetRowAtIndex(AtkTable* t, gint index)
{
    TAccessible* o = Of(t);
    TAccessible* c = o != nullptr ? o->Child(index) : nullptr;
    TAccessibleTableCell* cell = c != nullptr ? c->TableCellView() : nullptr;
    return cell != nullptr ? cell->RowIndex() : -1;
}

gint GetColumnAtIndex(AtkTable* t, gint index)
{
    TAccessible* o = Of(t);
    TAccessible* c = o != nullptr ? o->Child(index) : nullptr;
    TAccessibleTableCell* cell = c != nullptr ? c->TableCellView() : nullptr;
    return cell != nullptr ? cell->ColumnIndex() : -1;
}

void TableInit(gpointer iface, gpointer)
{
    auto* i = static_cast<AtkTableIface*>(iface);
    i->ref_at = RefAt;
    i->get_n_rows = GetNRows;
    i->get_n_columns = GetNColumns;
    i->get_column_header = GetColumnHeader;
    i->get_column_description = GetColumnDescription;
    i->get_row_header = GetRowHeader;
    i->get_row_description = GetRowDescription;
    i->is_selected = IsSelected;
    i->is_row_selected = IsRowSelected;
    i->get_index_at = GetIndexAt;
    i->get_row_at_index = GetRowAtIndex;
    i->get_column_at_index = GetColumnAtIndex;
}

// ---- AtkTableCell -----------------------------------------------------------------------------

TAccessibleTableCell* CellOf(gpointer p)
{
    TAccessible* o = Of(p);
    return o != nullptr ? o->TableCellView() : nullptr;
}

gboolean GetPosition(AtkTableCell* c, gint* row, gint* col)
{
    TAccessibleTableCell* v = CellOf(c);
    // On failure row and col are left as they were, so the caller must look at the result before
    // using them.
    if (v == nullptr) return FALSE;
    *row = v->RowIndex();
    *col = v->ColumnIndex();
    return TRUE;
}

// Serves both rows and columns: a cell is reported as covering one of each, whatever it is.
gint GetSpan(AtkTableCell*) { return 1; }

gboolean GetRowColumnSpan(AtkTableCell* c, gint* row, gint* col, gint* rowSpan, gint* colSpan)
{
    *rowSpan = *colSpan = 1;
    return GetPosition(c, row, col);
}

AtkObject* GetTable(AtkTableCell* c)
{
    TAccessibleTableCell* v = CellOf(c);
    return v != nullptr && v->Table() != nullptr ? ATK_OBJECT(g_object_ref(Wrap(v->Table()))) : nullptr;
}

GPtrArray* GetColumnHeaderCells(AtkTableCell* c)
{
    // The array releases its elements with g_object_unref when it is freed, so each entry needs a
    // reference of its own. A cell without a table or header yields an empty array, not null.
    GPtrArray* cells = g_ptr_array_new_with_free_func(g_object_unref);
    TAccessibleTableCell* v = CellOf(c);
    TAccessibleTable* table = v != nullptr && v->Table() != nullptr ? v->Table()->TableView() : nullptr;
    if (table != nullptr)
        if (TAccessible* h = table->ColumnHeader(v->ColumnIndex())) g_ptr_array_add(cells, g_object_ref(Wrap(h)));
    return cells;
}

// The cells of the columns that head the rows, for a cell outside them.
GPtrArray* GetRowHeaderCells(AtkTableCell* c)
{
    GPtrArray* cells = g_ptr_array_new_with_free_func(g_object_unref);
    TAccessibleTableCell* v = CellOf(c);
    TAccessibleTable* table = v != nullptr && v->Table() != nullptr ? v->Table()->TableView() : nullptr;
    const int32_t headers = table != nullptr ? table->RowHeaderColumns() : 0;
    // A cell inside the heading columns gets no row headers, so that it isn't named as its own
    // header. With two heading columns, a cell in column 3 gets those of columns 0 and 1 in its
    // row, and a cell in column 1 gets none.
    if (table != nullptr && v->ColumnIndex() >= headers && v->RowIndex() >= 0)
        for (int32_t col = 0; col < headers; ++col)
            if (TAccessible* h = table->CellAt(v->RowIndex(), col)) g_ptr_array_add(cells, g_object_ref(Wrap(h)));
    return cells;
}

void TableCellInit(gpointer iface, gpointer)
{
    auto* i = static_cast<AtkTableCellIface*>(iface);
    i->get_position = GetPosition;
    i->get_row_span = GetSpan;
    i->get_column_span = GetSpan;
    i->get_row_column_span = GetRowColumnSpan;
    i->get_table = GetTable;
    i->get_column_header_cells = GetColumnHeaderCells;
    i->get_row_header_cells = GetRowHeaderCells;
}

// ---- types ------------------------------------------------------------------------------------

enum TInterfaces : unsigned { ifText = 1, ifEditable = 2, ifValue = 4, ifTable = 8, ifCell = 16, ifWindow = 32 };

// Registers the base type on the first call and returns the same one afterwards, since GObject
// refuses a second type with the same name. Component and action are added here, before an
// instance or a subtype exists, and so reach all the subtypes by inheritance.
GType BaseType()
{
    static GType type = 0;
    if (type == 0) {
        const GTypeInfo info{sizeof(TdgObjectClass), nullptr, nullptr, BaseClassInit, nullptr, nullptr,
                             sizeof(TdgObject),      0,       nullptr, nullptr};
        type = g_type_register_static(ATK_TYPE_OBJECT, "TdgAccessible", &info, GTypeFlags(0));
        const GInterfaceInfo component{ComponentInit, nullptr, nullptr};
        const GInterfaceInfo action{ActionInit, nullptr, nullptr};
        g_type_add_interface_static(type, ATK_TYPE_COMPONENT, &component);
        g_type_add_interface_static(type, ATK_TYPE_ACTION, &action);
    }
    return type;
}

// Returns the subtype for a set of TInterfaces bits, registering it when that set is first met.
// Text with editing is 1 + 2 = 3 and becomes "TdgAccessible3"; the set 0 needs nothing extra and
// uses the base type.
GType TypeFor(unsigned interfaces)
{
    static std::map<unsigned, GType> types;
    if (interfaces == 0) return BaseType();
    // Looking up a new key inserts 0, which no registered type has, so 0 means "not made yet". The
    // reference writes the new type straight into the map.
    GType& type = types[interfaces];
    if (type != 0) return type;
    const GTypeInfo info{sizeof(TdgObjectClass), nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(TdgObject), 0, nullptr, nullptr};
    const std::string name = "TdgAccessible" + std::to_string(interfaces);
    type = g_type_register_static(BaseType(), name.c_str(), &info, GTypeFlags(0));
    auto add = [&](unsigned bit, GType iface, GInterfaceInitFunc init) {
        if ((interfaces & bit) == 0) return;
        const GInterfaceInfo i{init, nullptr, nullptr};
        g_type_add_interface_static(type, iface, &i);
    };
    add(ifText, ATK_TYPE_TEXT, TextInit);
    add(ifEditable, ATK_TYPE_EDITABLE_TEXT, EditableTextInit);
    add(ifValue, ATK_TYPE_VALUE, ValueInit);
    add(ifTable, ATK_TYPE_TABLE, TableInit);
    add(ifCell, ATK_TYPE_TABLE_CELL, TableCellInit);
    // No initializer is needed, because AtkWindow consists of signals and has no functions to fill
    // in.
    add(ifWindow, ATK_TYPE_WINDOW, nullptr);
    return type;
}

// Collects the interfaces from the views the object has right now. Wrap asks just once, when the
// ATK object is made, and an instance can't change its type later. A view that appears afterwards
// is therefore not announced; one that goes away is caught by the null checks in the interface
// functions.
unsigned InterfacesOf(TAccessible& o)
{
    unsigned m = 0;
    if (o.TextView() != nullptr) m |= ifText;
    if (o.EditableTextView() != nullptr) m |= ifEditable;
    if (o.ValueView() != nullptr) m |= ifValue;
    if (o.TableView() != nullptr) m |= ifTable;
    if (o.TableCellView() != nullptr) m |= ifCell;
    if (o.Parent() == nullptr) m |= ifWindow;
    return m;
}

// ---- the application object -------------------------------------------------------------------

const gchar* RootName(AtkObject*) { return gApplicationName.c_str(); }
gint RootNChildren(AtkObject*) { return gint(AccessibleTopLevels().size()); }
AtkObject* RootRefChild(AtkObject*, gint i)
{
    // The list is fetched anew for each request, so an index is good only as long as no window
    // opens or closes; one out of range gives null.
    const std::vector<TAccessible*> tops = AccessibleTopLevels();
    return i >= 0 && i < gint(tops.size()) ? ATK_OBJECT(g_object_ref(Wrap(tops[size_t(i)]))) : nullptr;
}
AtkObject* RootParent(AtkObject*) { return nullptr; }
gint RootIndex(AtkObject*) { return -1; }
AtkRole RootRole(AtkObject*) { return ATK_ROLE_APPLICATION; }

// Sets only what differs from plain AtkObject; states, relations and attributes stay with ATK's
// defaults. The functions never touch their argument, as this object has no accessible behind it.
void RootClassInit(gpointer klass, gpointer)
{
    auto* c = ATK_OBJECT_CLASS(klass);
    c->get_name = RootName;
    c->get_n_children = RootNChildren;
    c->ref_child = RootRefChild;
    c->get_parent = RootParent;
    c->get_index_in_parent = RootIndex;
    c->get_role = RootRole;
}

}  // namespace

// Returns the one ATK object of an accessible, making it if needed. The pointer is borrowed: the
// reference from g_object_new belongs to the accessible's bridge slot until Forget, so a caller
// that hands the object on with ownership must add its own.
AtkObject* Wrap(TAccessible* object)
{
    if (object == nullptr) return nullptr;
    if (object->BridgeObject() != nullptr) return static_cast<AtkObject*>(object->BridgeObject());
    auto* a = static_cast<TdgObject*>(g_object_new(TypeFor(InterfacesOf(*object)), nullptr));
    // Set before ATK initializes the object, since until then every function here would treat it
    // as defunct.
    a->Object = object;
    atk_object_initialize(ATK_OBJECT(a), nullptr);
    object->SetBridgeObject(a);
    return ATK_OBJECT(a);
}

TAccessible* Unwrap(AtkObject* object)
{
    // The type check keeps out foreign ATK objects and the one from Root, which lack the Object
    // field that Of reads. A defunct object passes the check and gives null as well.
    return object != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(object, BaseType()) ? Of(object) : nullptr;
}

// Has to run before the accessible is destroyed, as the ATK object would otherwise keep pointing
// at it. Without an ATK object there is nothing to do, so a second call is harmless.
void Forget(TAccessible& object)
{
    auto* a = static_cast<TdgObject*>(object.BridgeObject());
    if (a == nullptr) return;
    // Both directions of the link are cut before the signal goes out, so a listener that queries
    // the object in reply already finds it defunct. The reference is dropped last: the object must
    // survive its own signal, and it lives on while others hold references to it.
    object.SetBridgeObject(nullptr);
    a->Object = nullptr;
    atk_object_notify_state_change(ATK_OBJECT(a), ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(a);
}

// The application object is made on first use and kept until the program ends. It derives directly
// from AtkObject and not from BaseType, so it has neither component nor action. The pointer is
// borrowed.
AtkObject* Root()
{
    static AtkObject* root = nullptr;
    if (root == nullptr) {
        const GTypeInfo info{sizeof(AtkObjectClass), nullptr, nullptr, RootClassInit, nullptr, nullptr,
                             sizeof(AtkObject),      0,       nullptr, nullptr};
        const GType type = g_type_register_static(ATK_TYPE_OBJECT, "TdgApplicationAccessible", &info, GTypeFlags(0));
        root = ATK_OBJECT(g_object_new(type, nullptr));
        atk_object_initialize(root, nullptr);
    }
    return root;
}

void SetApplicationName(const std::string& name) { gApplicationName = ValidUtf8(name); }

// Steps over whole characters and stops at the end of the text, so a count that is too large gives
// the text's length and a negative one gives 0. In "añb", 2 characters are 3 bytes, and 10
// characters give 4.
int32_t CharsToBytes(const std::string& text, int32_t chars)
{
    size_t pos = 0;
    for (int32_t i = 0; i < chars && pos < text.size(); ++i) pos = Utf8Next(text, pos);
    return int32_t(pos);
}

// Counts the characters that begin before the byte position. A position inside a character counts
// that character: in "añb" both byte 2 and byte 3 give 2. Negative positions give 0, and those
// past the end give the full count.
int32_t BytesToChars(const std::string& text, int32_t bytes)
{
    int32_t chars = 0;
    for (size_t pos = 0; pos < text.size() && pos < size_t(std::max(0, bytes)); pos = Utf8Next(text, pos)) ++chars;
    return chars;
}

std::string ValidUtf8(const std::string& text)
{
    if (Utf8Valid(text)) return text;
    std::string out;
    // The loop has no step of its own; Utf8Decode moves pos on. Text that is already valid never
    // gets here and is returned unchanged.
    for (size_t pos = 0; pos < text.size();) Utf8Append(out, Utf8Decode(text, pos));
    return out;
}

// Maps exactly one flag, so a combination of flags matches no case and gives ATK_STATE_INVALID.
// RefStateSet therefore passes the bits singly.
AtkStateType ToAtkState(TAccessibleStateFlag flag)
{
    switch (flag) {
        case asEnabled: return ATK_STATE_ENABLED;
        case asVisible: return ATK_STATE_VISIBLE;
        case asShowing: return ATK_STATE_SHOWING;
        case asFocusable: return ATK_STATE_FOCUSABLE;
        case asFocused: return ATK_STATE_FOCUSED;
        case asActive: return ATK_STATE_ACTIVE;
        case asCheckable: return ATK_STATE_CHECKABLE;
        case asChecked: return ATK_STATE_CHECKED;
        case asIndeterminate: return ATK_STATE_INDETERMINATE;
        case asExpandable: return ATK_STATE_EXPANDABLE;
        case asExpanded: return ATK_STATE_EXPANDED;
        case asSelectable: return ATK_STATE_SELECTABLE;
        case asSelected: return ATK_STATE_SELECTED;
        case asEditable: return ATK_STATE_EDITABLE;
        case asReadOnly: return ATK_STATE_READ_ONLY;
        case asSingleLine: return ATK_STATE_SINGLE_LINE;
        case asMultiLine: return ATK_STATE_MULTI_LINE;
        case asModal: return ATK_STATE_MODAL;
        case asPressed: return ATK_STATE_PRESSED;
        case asDefault: return ATK_STATE_DEFAULT;
        case asHorizontal: return ATK_STATE_HORIZONTAL;
        case asVertical: return ATK_STATE_VERTICAL;
        case asManagesDescendants: return ATK_STATE_MANAGES_DESCENDANTS;
        case asResizable: return ATK_STATE_RESIZABLE;
    }
    return ATK_STATE_INVALID;
}

}  // namespace atkbridge
