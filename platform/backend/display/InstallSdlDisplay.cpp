// Linked into a program, makes SDL the display of its headless backends before main runs: the
// test programs, whose run under Xvfb (TDG_TEST_DISPLAY=sdl) then shows their windows for real.
#include "platform/backend/HeadlessSdlDisplay.h"

namespace {
[[maybe_unused]] const bool GInstalled = (UseSdlAsHeadlessDisplay(), true);
}  // namespace
