/*
 * Keeps a font's description and finds the shared rendered face for it on demand. Setters ignore
 * an equal value; otherwise they store it and notify through OnChange. Changed drops the face
 * pointer before notifying, so a listener that measures text gets the new face, while a colour
 * change keeps the pointer because faces hold no colour. Face looks up again when the pointer is
 * gone or the global generation has moved, since a cached face may have been destroyed by then.
 */
#include "platform/graphics/Font.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/FontEngine.h"

TFont::TFont() = default;

void TFont::Changed() {
    FFace = nullptr;
    if (OnChange) OnChange(this);
}

void TFont::SetName(const std::string& v) {
    if (v == FName) return;
    FName = v;
    Changed();
}

void TFont::SetHeight(int32_t v) {
    if (v == FHeight) return;
    FHeight = v;
    Changed();
}

int32_t TFont::Size() const {
    return -int32_t(std::lround(double(FHeight) * 72.0 / FPixelsPerInch));
}

// 8 points at 96 pixels per inch is 10.67, stored as height -11; Size turns that back into 8.25,
// rounded to 8.
void TFont::SetSize(int32_t points) {
    SetHeight(-int32_t(std::lround(double(points) * FPixelsPerInch / 72.0)));
}

void TFont::SetStyle(TFontStyles v) {
    if (v == FStyle) return;
    FStyle = v;
    Changed();
}

void TFont::SetColor(TColor v) {
    if (v == FColor) return;
    FColor = v;
    if (OnChange) OnChange(this);
}

void TFont::SetPixelsPerInch(int32_t v) {
    if (v <= 0 || v == FPixelsPerInch) return;
    // Must be read before the resolution changes, as Size divides by it.
    int32_t size = Size();
    FPixelsPerInch = v;
    FHeight = -int32_t(std::lround(double(size) * FPixelsPerInch / 72.0));
    Changed();
}

void TFont::ChangeScale(int32_t M, int32_t D) {
    if (M == D || M <= 0 || D <= 0) return;
    auto scaled = [M, D](int32_t v) { return int32_t(std::lround(double(v) * M / D)); };
    const int32_t ppi = std::max(1, scaled(FPixelsPerInch));
    // Never past the largest height a face renders.
    const int32_t height = std::clamp(scaled(FHeight), -kMaxFontHeight, kMaxFontHeight);
    if (ppi == FPixelsPerInch && height == FHeight) return;
    FPixelsPerInch = ppi;
    FHeight = height;
    Changed();
}

void TFont::Assign(const TFont& other) {
    if (&other == this) return;
    FName = other.FName;
    FHeight = other.FHeight;
    FStyle = other.FStyle;
    FColor = other.FColor;
    FPixelsPerInch = other.FPixelsPerInch;
    Changed();
}

bool TFont::SameFace(const TFont& o) const {
    return FName == o.FName && FHeight == o.FHeight && FStyle == o.FStyle;
}

detail::TFaceInstance& TFont::Face() const {
    uint32_t gen = detail::FaceGeneration();
    if (!FFace || FFaceGeneration != gen) {
        FFace = &detail::FaceFor(FName, FHeight, FStyle);
        FFaceGeneration = gen;
    }
    return *FFace;
}
