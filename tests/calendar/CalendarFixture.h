#pragma once
// Calendars on a shown headless form, with the virtual clock set to a chosen moment first, and
// helpers for dates and for the pixels of one cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "calendar/ExtCal.h"
#include "calendar/MoreCal.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/core/DateTime.h"

inline TDateTime D(int y, int m, int d) { return EncodeDate(uint16_t(y), uint16_t(m), uint16_t(d)); }

// Today in these tests unless a test says otherwise: Thursday 19 April 2001, 10:00.
inline TDateTime DefaultNow() { return D(2001, 4, 19) + 10.0 / 24.0; }

class CalendarFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Driver = std::make_unique<THeadlessDriver>();
        Driver->VirtualClock().SetNow(DefaultNow());
        Form = new TForm(nullptr);
        Form->SetBounds(10, 10, 500, 400);
        // First in the tab order, so that a calendar has the focus only when a test gives it.
        Other = new TButton(Form);
        Other->SetParent(Form);
        Other->SetBounds(400, 300, 75, 23);
    }
    void TearDown() override
    {
        Form->Free();
        Driver.reset();
    }
    void Run() { Driver->RunUntilIdle(); }
    void ShowForm()
    {
        Form->Show();
        Run();
    }
    // A point of a control's client area on the screen.
    static TPoint At(const TControl* c, int32_t x, int32_t y) { return c->ClientToScreen(TPoint{x, y}); }
    static TPoint CellCentre(const TMoreCalendar* cal, int32_t col, int32_t row)
    {
        const TRect r = cal->CellBounds(col, row);
        return At(cal, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // The darkest channel value of the pixels inside a cell: about 0 where black text is
    // drawn, the grey text's value where only grey text is, 255 for an empty white cell.
    int DarkestChannel(TMoreCalendar* cal, int32_t col, int32_t row)
    {
        const TRect r = cal->CellBounds(col, row);
        int darkest = 255;
        for (int32_t y = r.Top + 1; y < r.Bottom - 1; ++y)
            for (int32_t x = r.Left + 1; x < r.Right - 1; ++x) {
                const TColor c = Driver->Pixel(cal->Handle(), x, y);
                darkest = std::min({darkest, int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)});
            }
        return darkest;
    }
    // The background of a cell, next to its top-left corner (text is centred, far from it).
    TColor Background(TMoreCalendar* cal, int32_t col, int32_t row)
    {
        const TRect r = cal->CellBounds(col, row);
        return Driver->Pixel(cal->Handle(), r.Left + 1, r.Top + 1);
    }

    std::unique_ptr<THeadlessDriver> Driver;
    TForm* Form = nullptr;
    TButton* Other = nullptr;
};
