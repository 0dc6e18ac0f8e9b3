#pragma once
// Transparent glyph painting: a glyph's top-left pixel colour is its background, and the canvas
// shows through wherever the glyph has that colour. A monochrome mask is ANDed onto the canvas
// (clearing the glyph's opaque area to black), then the glyph with a black background is ORed.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

// Turns mask (a bitmap of the glyph's size) into the glyph's mask: white where the glyph is
// transparent, black where it is opaque; mask ends up 1 bit per pixel.
void MakeGlyphMask(TBitmap& mask, TBitmap& glyph);

// Draws glyph at its natural size with its top-left corner at R's; builds the mask afresh.
// Leaves the canvas's copy mode, font, brush and pen colours as it found them.
void DrawTransparent(TCanvas& canvas, const TRect& R, TBitmap& glyph);
