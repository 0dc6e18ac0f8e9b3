#pragma once
// The text and editable-text views of a field with the usual selection members (SelStart,
// SelLength, SetSelStart, SetSelLength, SetSelText, ReadOnly, Text), shared by the edits, the
// spin edits and the rich edit. The caret comes from a function, since each keeps it its own
// way.
#include <algorithm>
#include <functional>

#include "platform/controls/ControlAccessible.h"
#include "platform/controls/Controls.h"

template <class TField>
class TEditAccessible : public TControlAccessible, public TAccessibleText, public TAccessibleEditableText {
public:
    TEditAccessible(TField& field, std::function<int32_t()> caret, bool multiLine)
        : TControlAccessible(field), FField(field), FCaret(std::move(caret)), FMultiLine(multiLine)
    {
    }

    TAccessibleRole Role() const override { return TAccessibleRole::Text; }
    // A field is named by its label, never by its own text.
    std::string Name() const override
    {
        TControl* label = FindLabelFor(FField);
        return label != nullptr ? StripAccelerator(label->Caption()) : std::string();
    }
    std::vector<TAccessibleRelationTarget> Relations() override
    {
        std::vector<TAccessibleRelationTarget> r;
        if (TControl* label = FindLabelFor(FField)) r.push_back({TAccessibleRelation::LabelledBy, label->Accessible()});
        return r;
    }
    TAccessibleStates States() const override
    {
        TAccessibleStates s = TControlAccessible::States() | (FMultiLine ? asMultiLine : asSingleLine);
        s |= FField.ReadOnly() ? asReadOnly : asEditable;
        return s;
    }
    TAccessibleText* TextView() override { return this; }
    TAccessibleEditableText* EditableTextView() override { return this; }

    // TAccessibleText
    std::string Text() const override { return FField.Text(); }
    int32_t CaretOffset() const override { return FCaret(); }
    bool SetCaretOffset(int32_t offset) override
    {
        FField.SetSelStart(offset);
        return true;
    }
    void Selection(int32_t& start, int32_t& end) const override
    {
        start = FField.SelStart();
        end = start + FField.SelLength();
    }
    bool SetSelection(int32_t start, int32_t end) override
    {
        FField.SetSelStart(std::min(start, end));
        FField.SetSelLength(std::max(start, end) - std::min(start, end));
        return true;
    }

    // TAccessibleEditableText
    bool SetText(const std::string& text) override
    {
        if (FField.ReadOnly()) return false;
        FField.SetText(text);
        return true;
    }
    bool InsertText(int32_t offset, const std::string& text) override
    {
        if (FField.ReadOnly()) return false;
        FField.SetSelStart(offset);
        FField.SetSelText(text);
        return true;
    }
    bool DeleteText(int32_t start, int32_t end) override
    {
        if (FField.ReadOnly() || end <= start) return false;
        SetSelection(start, end);
        FField.SetSelText(std::string());
        return true;
    }

protected:
    TField& FField;

private:
    std::function<int32_t()> FCaret;
    bool FMultiLine;
};
