#pragma once
// Fonts. A TFont describes the face (Name, Height or Size, Style, Color); rendering goes
// through a shared glyph cache keyed by resolved face file, pixel size and style, so a
// TFont is cheap to copy and to change.
//
// Family lookup: "MS Sans Serif" and every family not known as serif or monospaced resolve to
// Liberation Sans, whose widths fit the fixed label and control sizes of the stored forms;
// DejaVu Sans stands in when Liberation is missing. Text is UTF-8: a character the face lacks
// is drawn from another installed face that has it (DejaVu Sans, then Noto), one that no face
// has as a box, a malformed byte as U+FFFD. Text is rendered without anti-aliasing, so a glyph
// pixel is exactly the font colour (and XOR / 1-bit drawing stays exact).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Object.h"
#include "platform/graphics/Color.h"

// No usable font file at all; the message names the package that provides one.
class EFontError : public Exception {
public:
    using Exception::Exception;
};

// The largest height (either sign, pixels) and size (points; the same height at 96 pixels per
// inch) that stored values (forms, streams, rich text) may ask for: a face renders each glyph
// as a bitmap of that size.
constexpr int32_t kMaxFontHeight = 512;
constexpr int32_t kMaxFontSize = kMaxFontHeight * 72 / 96;

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;  // a set of TFontStyle bits

namespace detail {
class TFaceInstance;
}

class TFont : public TObject {
public:
    TFont();
    std::string ClassName() const override { return "TFont"; }

    const std::string& Name() const { return FName; }
    void SetName(const std::string& v);
    // Negative: character height (em) in pixels; positive: cell height (ascent + descent).
    int32_t Height() const { return FHeight; }
    void SetHeight(int32_t v);
    // Points at PixelsPerInch: Size = -Height * 72 / PixelsPerInch, rounded.
    int32_t Size() const;
    void SetSize(int32_t points);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    int32_t PixelsPerInch() const { return FPixelsPerInch; }
    // Height and PixelsPerInch times M / D (rounded; the height at most kMaxFontHeight either
    // way), Size kept: the same font drawn larger.
    void ChangeScale(int32_t M, int32_t D);
    // Keeps Size, so Height follows the new resolution.
    void SetPixelsPerInch(int32_t v);

    void Assign(const TFont& other);
    bool SameFace(const TFont& other) const;

    // Called after every change of a property.
    std::function<void(TObject* Sender)> OnChange;

    // The rendered face with its glyph cache; looked up once per change of the font.
    detail::TFaceInstance& Face() const;

private:
    void Changed();

    mutable detail::TFaceInstance* FFace = nullptr;
    mutable uint32_t FFaceGeneration = 0;

    std::string FName = "MS Sans Serif";
    int32_t FHeight = -11;
    TFontStyles FStyle = 0;
    TColor FColor = clWindowText;
    int32_t FPixelsPerInch = 96;
};

struct TTextMetric {
    int32_t tmHeight = 0;  // ascent + descent
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;  // tmHeight minus the em size
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;  // width of "x"
    int32_t tmMaxCharWidth = 0;
};

// The face file a family and style resolve to.
struct TResolvedFont {
    std::string Family;  // the family actually used, "Liberation Sans" normally
    std::string File;
    int Index = 0;       // face index inside the file
};

TResolvedFont ResolveFont(const std::string& family, TFontStyles style);

// Families the lookup must treat as absent: lets a test see the fallback chain without
// uninstalling packages. Clears the glyph cache so existing fonts resolve again.
void SetExcludedFontFamilies(std::vector<std::string> families);

// Initialises the font lookup and loads the default face (the one a new TFont names) with its
// printable ASCII glyphs, so that the first text drawn does not pay for them. The window system
// calls it when it starts; a missing font is reported by the first text drawn, not here.
void PrepareDefaultFont();
