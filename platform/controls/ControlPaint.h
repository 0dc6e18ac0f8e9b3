#pragma once
// Drawing pieces of the classic 3-D look shared by the standard controls: button faces, arrow
// glyphs, the dithered scroll track and embossed (disabled) text. Colours are the system
// colours, so the look follows the colour scheme.
#include <cstdint>
#include <string>

#include "platform/graphics/Canvas.h"

enum TButtonFace {
    bfRaised,        // push button: white and black outer ring, face and shadow inner ring
    bfScrollRaised,  // scroll arrow and thumb: light and black outer, white and shadow inner
    bfPressed,       // push button held down: black ring, then a shadow ring
    bfFlatPressed,   // scroll arrow held down: one shadow ring
    bfSunken,        // check box square: shadow and white outer, black and light inner
};

// Draws the frame of the face and fills the rest of r with the button face colour (the window
// colour for bfSunken). Returns the area inside the frame.
TRect DrawButtonFace(TCanvas& Canvas, const TRect& r, TButtonFace face);

// The frame of a text field or list: with ctl3D the sunken look (shadow and white outer ring,
// black and light inner), else one line in the window frame colour. Draws no fill; returns the
// area inside the frame, FieldFrameWidth pixels in on each side.
TRect DrawFieldFrame(TCanvas& Canvas, const TRect& r, bool ctl3D);
constexpr int32_t FieldFrameWidth(bool ctl3D) { return ctl3D ? 2 : 1; }

enum TArrowDirection { adLeft, adRight, adUp, adDown };
// A solid triangle centred in r and moved by shift: black, or embossed when disabled.
void DrawArrowGlyph(TCanvas& Canvas, const TRect& r, TArrowDirection dir, TPoint shift, bool enabled);

// How many screen pixels square one pixel of a glyph bitmap is drawn: 2 on a screen of twice
// 96 pixels per inch (3 at three times, ...); between whole steps 1.
int32_t GlyphPixel();

// A checkerboard of two colours, aligned to the canvas origin so adjacent pieces match.
void DrawDitheredRect(TCanvas& Canvas, const TRect& r, TColor even, TColor odd);

// Text drawn with DrawText in the font colour, or embossed (white, then shadow one pixel up
// and left) when disabled. Keeps the canvas font colour and background mode.
void DrawCaptionText(TCanvas& Canvas, const std::string& text, TRect r, uint32_t format, bool enabled);
