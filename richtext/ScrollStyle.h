#pragma once
// Which scroll bars a control shows; shared by the text controls and the grids.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
