/*
 * Passes the two settings and the backend kind to ChooseAccessibility as plain arguments, so the
 * process environment stays unchanged, and checks both the chosen request and the refusal of
 * unknown values.
 */
#include <gtest/gtest.h>

#include "platform/backend/atk/AtkBridge.h"
#include "platform/windows/Windows.h"

namespace {

// TDG_A11Y decides, then NO_AT_BRIDGE; otherwise the bus is asked, but never for the headless
// backend, where only an explicit request starts the bridge.
TEST(ChooseAccessibility, FollowsTheRequestThenTheBackend) {
    struct TCase {
        const char* TdgA11y;
        const char* NoAtBridge;
        bool Headless;
        TAccessibilityRequest Expected;
    };
    // An explicit "atspi" wins over both the headless backend and NO_AT_BRIDGE "1", which by
    // itself gives Off. NO_AT_BRIDGE "0" still asks the bus.
    const TCase cases[] = {
        {nullptr, nullptr, false, TAccessibilityRequest::AskBus},
        {nullptr, nullptr, true, TAccessibilityRequest::Off},
        {"", "", false, TAccessibilityRequest::AskBus},
        {"atspi", nullptr, true, TAccessibilityRequest::On},
        {"atspi", "1", false, TAccessibilityRequest::On},
        {"none", nullptr, false, TAccessibilityRequest::Off},
        {nullptr, "1", false, TAccessibilityRequest::Off},
        {nullptr, "0", false, TAccessibilityRequest::AskBus},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ChooseAccessibility(c.TdgA11y, c.NoAtBridge, c.Headless), c.Expected)
            << "TDG_A11Y=" << (c.TdgA11y ? c.TdgA11y : "(unset)") << " NO_AT_BRIDGE="
            << (c.NoAtBridge ? c.NoAtBridge : "(unset)") << (c.Headless ? " headless" : " sdl");
}

TEST(ChooseAccessibility, RefusesAnUnknownValue) {
    // The match is exact: "ATSPI" fails on case, "atspi " on its trailing space. Each throws
    // instead of falling back to a default.
    for (const char* value : {"1", "yes", "ATSPI", "atspi "})
        EXPECT_THROW(ChooseAccessibility(value, nullptr, false), EWindowError) << value;
}

}  // namespace
