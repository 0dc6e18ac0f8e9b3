#pragma once
// What assistive technology (a screen reader, a magnifier, a test that reads the window) sees of
// the controls, in terms of no toolkit: each object has a role, a name, states, a place in a
// tree (parent, children), relations and actions, and some offer views: text with caret and
// selection, editable text, a value, a table and its cells.
//
// Nothing here runs while no one listens. A control makes its accessible object on the first
// request (TControl::Accessible); a bridge to the desktop's accessibility service (see
// platform/backend/atk) installs a listener and drives a TAccessibleWatcher after each round of
// messages, which compares what the focused object shows with what it showed before and
// announces the differences (focus, active descendant, caret, text, value, states, scrolled
// rows, windows shown and activated). Controls therefore need no calls of their own for these.
//
// Text offsets in the views are byte offsets into the UTF-8 text on character boundaries, as
// the edits keep them; a bridge converts them to whatever its clients count in.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Types.h"

class TControl;
class TAccessible;

enum class TAccessibleRole : uint8_t {
    Unknown, Application, Frame, Dialog, Alert, Panel, Grouping, Label, PushButton, ToggleButton,
    CheckBox, Text, SpinButton, ScrollBar, ComboBox, List, ListItem, Menu, MenuItem, CheckMenuItem,
    Separator, Table, TreeTable, TableCell, ColumnHeader, RowHeader, Calendar, Filler, Icon,
    Window,  // a top-level window without a frame (a drop-down list)
};

// The state set, as bits.
enum TAccessibleStateFlag : uint32_t {
    asEnabled = 1u << 0,        // usable: enabled here and in every parent
    asVisible = 1u << 1,
    asShowing = 1u << 2,        // visible and on a shown window
    asFocusable = 1u << 3,
    asFocused = 1u << 4,
    asActive = 1u << 5,         // the active window
    asCheckable = 1u << 6,
    asChecked = 1u << 7,
    asIndeterminate = 1u << 8,  // a check box in its third state
    asExpandable = 1u << 9,
    asExpanded = 1u << 10,
    asSelectable = 1u << 11,
    asSelected = 1u << 12,
    asEditable = 1u << 13,
    asReadOnly = 1u << 14,
    asSingleLine = 1u << 15,
    asMultiLine = 1u << 16,
    asModal = 1u << 17,
    asPressed = 1u << 18,
    asDefault = 1u << 19,       // the button Enter presses
    asHorizontal = 1u << 20,
    asVertical = 1u << 21,
    asManagesDescendants = 1u << 22,  // children come and go; follow the active descendant
    asResizable = 1u << 23,
};
using TAccessibleStates = uint32_t;

// NodeChildOf: a tree row's cell to its parent row's cell.
enum class TAccessibleRelation : uint8_t { LabelledBy, LabelFor, MemberOf, ControllerFor, ControlledBy, NodeChildOf };
struct TAccessibleRelationTarget {
    TAccessibleRelation Relation;
    TAccessible* Target;
};

// How a stretch of text looks.
struct TAccessibleTextStyle {
    std::string Family;
    int32_t Size = 0;  // points
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    uint8_t Red = 0, Green = 0, Blue = 0;  // the foreground
    bool operator==(const TAccessibleTextStyle&) const = default;
};

// The text view (byte offsets).
class TAccessibleText {
public:
    virtual ~TAccessibleText() = default;
    // The style of the run of characters holding offset and the run's extent (end excluded);
    // false where the text has no styles of its own (a plain field).
    virtual bool StyleAt(int32_t offset, int32_t& start, int32_t& end, TAccessibleTextStyle& style) const
    {
        (void)offset, (void)start, (void)end, (void)style;
        return false;
    }
    // The style of text that has none set: new text without a format of its own.
    virtual bool DefaultStyle(TAccessibleTextStyle& style) const
    {
        (void)style;
        return false;
    }
    virtual std::string Text() const = 0;
    virtual int32_t CaretOffset() const = 0;
    virtual bool SetCaretOffset(int32_t offset) = 0;
    // The selection; start == end when nothing is selected.
    virtual void Selection(int32_t& start, int32_t& end) const = 0;
    virtual bool SetSelection(int32_t start, int32_t end) = 0;
};

// Text the user may change (bytes; false where the control refuses, being read-only).
class TAccessibleEditableText {
public:
    virtual ~TAccessibleEditableText() = default;
    virtual bool SetText(const std::string& text) = 0;
    virtual bool InsertText(int32_t offset, const std::string& text) = 0;
    virtual bool DeleteText(int32_t start, int32_t end) = 0;
};

class TAccessibleValue {
public:
    virtual ~TAccessibleValue() = default;
    virtual double Current() const = 0;
    virtual double Minimum() const = 0;
    virtual double Maximum() const = 0;
    virtual double Step() const { return 1; }
    virtual bool SetCurrent(double v) = 0;
};

// Rows and columns are those of the data (headers excluded); cells are made on request.
class TAccessibleTable {
public:
    virtual ~TAccessibleTable() = default;
    virtual int32_t RowCount() const = 0;
    virtual int32_t ColumnCount() const = 0;
    virtual TAccessible* CellAt(int32_t row, int32_t column) = 0;
    virtual TAccessible* ColumnHeader(int32_t column) = 0;  // nullptr without headers
    // How many columns, from the first, head their rows (the fixed columns); their cells are
    // the row's headers.
    virtual int32_t RowHeaderColumns() const { return 0; }
    virtual bool IsSelected(int32_t row, int32_t column) const = 0;
    // The cell input goes to (the current cell), or nullptr.
    virtual TAccessible* ActiveDescendant() = 0;
    // Drops the cells that scrolled out of view and announces what the view shows now when it
    // differs from the last call (rows scrolled, opened, closed, sorted or filtered).
    virtual void Refresh() {}
};

class TAccessibleTableCell {
public:
    virtual ~TAccessibleTableCell() = default;
    virtual int32_t RowIndex() const = 0;
    virtual int32_t ColumnIndex() const = 0;
    virtual TAccessible* Table() const = 0;
};

// What a listener is told. Watched* come from TAccessibleWatcher; Destroyed from every object
// that goes.
enum class TAccessibleEvent : uint8_t {
    Focus,                    // the object took the focus
    StateChanged,             // detail: the bits that changed
    NameChanged,
    TextChanged,              // detail: offset of the first change (bytes); see TextChange
    CaretMoved,
    ValueChanged,
    ChildAdded,               // detail: the new child's index (a row scrolled or opened into view)
    ChildRemoved,             // detail: the index the child had; sent before it goes
    VisibleDataChanged,
    ActiveDescendantChanged,  // the current cell moved
    WindowShown,
    WindowHidden,
    WindowActivated,
    WindowDeactivated,
};

// The text before and after a change, so a listener can name what went and what came.
struct TAccessibleTextChange {
    int32_t Offset = 0;       // bytes
    std::string Removed;
    std::string Inserted;
};

class TAccessibleListener {
public:
    virtual ~TAccessibleListener() = default;
    virtual void Notify(TAccessible& object, TAccessibleEvent event, uint32_t detail,
                        const TAccessibleTextChange* text) = 0;
    // The object is about to go; nothing may use it afterwards.
    virtual void Destroyed(TAccessible& object) = 0;
};

// ---- the object -------------------------------------------------------------------------------
class TAccessible {
public:
    TAccessible() = default;
    TAccessible(const TAccessible&) = delete;
    TAccessible& operator=(const TAccessible&) = delete;
    virtual ~TAccessible();

    virtual TAccessibleRole Role() const = 0;
    virtual std::string Name() const = 0;
    virtual std::string Description() const { return {}; }
    virtual TAccessibleStates States() const = 0;
    // nullptr for a top-level window (the bridge's application object is its parent).
    virtual TAccessible* Parent() const = 0;
    virtual int32_t ChildCount() = 0;
    virtual TAccessible* Child(int32_t index) = 0;
    // Position among the parent's children; -1 when it is not one of them now.
    virtual int32_t IndexInParent();
    // On the screen.
    virtual TRect Bounds() const = 0;
    virtual std::vector<TAccessibleRelationTarget> Relations() { return {}; }
    // Named facts a role has no state for ("level" of a tree row, 1 at the top).
    virtual std::vector<std::pair<std::string, std::string>> Attributes() { return {}; }
    // Keyboard shortcut shown to the user ("Alt+N"), or empty.
    virtual std::string Shortcut() const { return {}; }

    // Actions by index. DoAction changes the control as the user's input would; the bridge
    // calls it from the message loop, never from inside a query.
    virtual int32_t ActionCount() const { return 0; }
    virtual std::string ActionName(int32_t index) const { (void)index; return {}; }
    virtual bool DoAction(int32_t index) { (void)index; return false; }
    // Moves the focus here, as a click would; false where that cannot be.
    virtual bool GrabFocus() { return false; }

    virtual TAccessibleText* TextView() { return nullptr; }
    virtual TAccessibleEditableText* EditableTextView() { return nullptr; }
    virtual TAccessibleValue* ValueView() { return nullptr; }
    virtual TAccessibleTable* TableView() { return nullptr; }
    virtual TAccessibleTableCell* TableCellView() { return nullptr; }

    // The control behind the object (a cell answers its grid), or nullptr.
    virtual TControl* Control() const { return nullptr; }

    // The bridge's own object for this one (not owned here; the bridge lets it go on Destroyed).
    void* BridgeObject() const { return FBridgeObject; }
    void SetBridgeObject(void* object) { FBridgeObject = object; }

private:
    void* FBridgeObject = nullptr;
};

// Index of the action named so, or -1.
int32_t FindAccessibleAction(const TAccessible& object, const std::string& name);

// The one listener (nullptr: none, the default). Installed by a bridge while it runs.
void SetAccessibleListener(TAccessibleListener* listener);
TAccessibleListener* AccessibleListener();
// Announces an event to the listener; nothing at all happens while none is installed.
void NotifyAccessible(TAccessible& object, TAccessibleEvent event, uint32_t detail = 0,
                      const TAccessibleTextChange* text = nullptr);

// The windows that are shown (forms, dialogs, message boxes, and the open popup menu), for the
// application object.
std::vector<TAccessible*> AccessibleTopLevels();
// Shown windows that are no controls (the open popup menu, a combo box's dropped list): a unit
// above this one says which (window; nullptr while none is shown) and which of its objects has
// the focus meanwhile (focus; nullptr: the focused control keeps it). Adding a pair again does
// nothing.
using TAccessiblePopupSource = TAccessible* (*)();
void AddAccessiblePopupSource(TAccessiblePopupSource window, TAccessiblePopupSource focus);

// ---- the watcher ------------------------------------------------------------------------------
// Finds what changed since the last Sample and announces it through NotifyAccessible. It
// looks only at the top-level windows (a few), the focused object, its active descendant and
// the objects an action was just done on, so one sample costs the same however big a grid is.
class TAccessibleWatcher {
public:
    TAccessibleWatcher();
    ~TAccessibleWatcher();
    void Sample();
    // Looks at this object in the next samples too (an action was done on it).
    void Watch(TAccessible* object);
    // The object goes: never looked at again.
    void Forget(TAccessible& object);

private:
    struct TState;
    std::unique_ptr<TState> F;
};
