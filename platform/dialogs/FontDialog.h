#pragma once
// TFontDialog: the modal dialog that picks a font. Execute shows a family list, a style list
// (Regular, Italic, Bold, Bold Italic), a size field with a list of common sizes, the Strikeout
// and Underline effects, a colour list of the 16 basic colours, a sample text in the font as
// chosen so far, and OK / Cancel. OK copies the choice into Font and returns true; Cancel (or
// Escape, or closing the window) changes nothing and returns false.
//
// The families offered are those the graphics layer actually resolves to themselves (it offers
// no list of installed families of its own): the Liberation and DejaVu families that are
// present, and the font's present family when it is not among them. A size that is not a whole
// number from 1 to 1638 keeps the previous size.
#include <string>
#include <vector>

#include "platform/components/Classes.h"
#include "platform/graphics/Font.h"

class TCustomForm;

class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent* AOwner);
    std::string ClassName() const override { return "TFontDialog"; }

    TFont& Font() { return FFont; }
    void SetFont(const TFont& f) { FFont.Assign(f); }
    // Runs the dialog modally; true when the user accepted it.
    bool Execute();
    // The dialog while Execute runs (nullptr otherwise); its controls are named "FamilyList",
    // "StyleList", "SizeBox", "StrikeOut", "Underline", "ColorBox", "Sample", "OK", "Cancel".
    TCustomForm* Dialog() const { return FDialog; }

    // The families Execute offers.
    static std::vector<std::string> Families();
    // The 16 basic colours in the order of the colour list, with their names.
    struct TNamedColor {
        TColor Color;
        const char* Name;
    };
    static const std::vector<TNamedColor>& BasicColors();

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

private:
    TFont FFont;
    TCustomForm* FDialog = nullptr;
};
