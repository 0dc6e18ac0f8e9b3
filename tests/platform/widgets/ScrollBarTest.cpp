// Scroll bar: range rules, every scroll code from mouse and keys, thumb drags with and without
// tracking, auto-repeat on the virtual clock, and the look of its parts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/ScrollBar.h"

namespace {

struct TScrollRecord {
    int Code;
    int32_t Pos;
    friend bool operator==(const TScrollRecord&, const TScrollRecord&) = default;
};
using TScrollLog = std::vector<TScrollRecord>;

std::string Show(const TScrollLog& log)
{
    std::string s;
    for (const auto& r : log) s += "(" + std::to_string(r.Code) + "," + std::to_string(r.Pos) + ")";
    return s;
}

TColor Rgb(TColor c) { return ColorToRGB(c); }

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App.reset(new TApplication(nullptr));
        Form = TCustomForm::Create<TForm>(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 320, 240);
        Bar = new TScrollBar(Form);
        Bar->SetParent(Form);
        // 200 long: arrows 0..15 and 184..199, track 16..183 (168 pixels).
        Bar->SetBounds(10, 10, 200, 16);
        Bar->SetParams(50, 0, 100);
        Bar->SetLargeChange(10);
        Bar->OnScroll = [this](TObject*, TScrollCode code, int32_t& pos) {
            Log.push_back({int(code), pos});
            if (Rewrite) Rewrite(code, pos);
        };
        Form->Show();
        Driver.RunUntilIdle();
    }
    void TearDown() override
    {
        Form->Free();
        App.reset();
    }

    TPoint At(int32_t x, int32_t y) { return Driver.ScreenPoint(Bar->Handle(), TPoint{x, y}); }
    TColor Px(int32_t x, int32_t y) { return Driver.Pixel(Bar->Handle(), x, y); }
    void Click(int32_t x, int32_t y) { Driver.Click(At(x, y)); }

    THeadlessDriver Driver;
    TComponentPtr<TApplication> App;
    TForm* Form = nullptr;
    TScrollBar* Bar = nullptr;
    TScrollLog Log;
    std::function<void(TScrollCode, int32_t&)> Rewrite;
};

TEST_F(ScrollBarTest, RangeRulesKeepTheUsableRangeAndRefuseBadValues)
{
    std::vector<TObject*> changes;
    Bar->OnChange = [&](TObject* s) { changes.push_back(s); };

    // The demo's bar: a negative minimum, no page.
    Bar->SetParams(15, -20, 100);
    EXPECT_EQ(Bar->Position(), 15);
    EXPECT_EQ(Bar->UsableMax(), 100);
    EXPECT_EQ(changes.size(), 1u);
    Bar->SetParams(15, -20, 100);
    EXPECT_EQ(changes.size(), 1u) << "nothing changed, no notification";

    // A page shortens the usable range to Max - PageSize + 1.
    Bar->SetPageSize(21);
    EXPECT_EQ(Bar->UsableMax(), 80);
    Bar->SetPosition(1000);
    EXPECT_EQ(Bar->Position(), 80);
    Bar->SetPosition(-1000);
    EXPECT_EQ(Bar->Position(), -20);

    // Bad values are refused with a message and change nothing.
    struct TBad {
        const char* What;
        std::function<void()> Do;
        const char* Message;
    };
    const TBad bads[] = {
        {"min above max", [&] { Bar->SetParams(0, 10, 5); }, "minimum exceeds the maximum"},
        {"min alone", [&] { Bar->SetMin(101); }, "minimum exceeds the maximum"},
        {"page too big", [&] { Bar->SetPageSize(122); }, "page size 122 is outside 0 .. 121"},
        {"negative page", [&] { Bar->SetPageSize(-1); }, "outside"},
        {"small change", [&] { Bar->SetSmallChange(0); }, "small change 0"},
        {"large change", [&] { Bar->SetLargeChange(40000); }, "large change 40000"},
    };
    for (const auto& bad : bads) {
        size_t before = changes.size();
        try {
            bad.Do();
            ADD_FAILURE() << bad.What << ": no error";
        } catch (const EInvalidOperation& e) {
            EXPECT_NE(std::string(e.what()).find(bad.Message), std::string::npos) << bad.What << ": " << e.what();
        }
        EXPECT_EQ(Bar->Min(), -20) << bad.What;
        EXPECT_EQ(Bar->Max(), 100) << bad.What;
        EXPECT_EQ(Bar->PageSize(), 21) << bad.What;
        EXPECT_EQ(Bar->Position(), -20) << bad.What;
        EXPECT_EQ(Bar->SmallChange(), 1) << bad.What;
        EXPECT_EQ(Bar->LargeChange(), 10) << bad.What;
        EXPECT_EQ(changes.size(), before) << bad.What;
    }

    // A range narrower than the page takes the page down with it.
    Bar->SetParams(0, 0, 9);
    EXPECT_EQ(Bar->PageSize(), 10);
    EXPECT_EQ(Bar->UsableMax(), 0);
    EXPECT_FALSE(Bar->HasRange());
}

TEST_F(ScrollBarTest, MouseAndKeysDeliverEveryScrollCodeWithTheNewPosition)
{
    Bar->SetFocus();
    Driver.RunUntilIdle();
    ASSERT_TRUE(Bar->Focused());
    // Thumb (no page: 16 long) of position 50 starts at 16 + 50 * 152 / 100 = 92.
    ASSERT_EQ(Bar->PartRect(TScrollBar::spThumb), Rect(92, 0, 108, 16));

    struct TCase {
        const char* What;
        std::function<void()> Do;
        TScrollLog Expected;
    };
    const TCase cases[] = {
        {"right arrow", [&] { Click(190, 8); }, {{SB_LINEDOWN, 51}, {SB_ENDSCROLL, 51}}},
        {"left arrow", [&] { Click(5, 8); }, {{SB_LINEUP, 49}, {SB_ENDSCROLL, 49}}},
        {"track right of the thumb", [&] { Click(150, 8); }, {{SB_PAGEDOWN, 60}, {SB_ENDSCROLL, 60}}},
        {"track left of the thumb", [&] { Click(40, 8); }, {{SB_PAGEUP, 40}, {SB_ENDSCROLL, 40}}},
        {"Right key", [&] { Driver.KeyPress(VK_RIGHT); }, {{SB_LINEDOWN, 51}, {SB_ENDSCROLL, 51}}},
        {"Down key", [&] { Driver.KeyPress(VK_DOWN); }, {{SB_LINEDOWN, 51}, {SB_ENDSCROLL, 51}}},
        {"Left key", [&] { Driver.KeyPress(VK_LEFT); }, {{SB_LINEUP, 49}, {SB_ENDSCROLL, 49}}},
        {"Up key", [&] { Driver.KeyPress(VK_UP); }, {{SB_LINEUP, 49}, {SB_ENDSCROLL, 49}}},
        {"PgDn", [&] { Driver.KeyPress(VK_NEXT); }, {{SB_PAGEDOWN, 60}, {SB_ENDSCROLL, 60}}},
        {"PgUp", [&] { Driver.KeyPress(VK_PRIOR); }, {{SB_PAGEUP, 40}, {SB_ENDSCROLL, 40}}},
        {"Home", [&] { Driver.KeyPress(VK_HOME); }, {{SB_TOP, 0}, {SB_ENDSCROLL, 0}}},
        {"End", [&] { Driver.KeyPress(VK_END); }, {{SB_BOTTOM, 100}, {SB_ENDSCROLL, 100}}},
        {"thumb drag", [&] {
             Driver.MouseDown(At(100, 8));
             Driver.MouseMove(At(110, 8));
             Driver.MouseMove(At(176, 30));  // off the bar sideways: the drag goes on
             Driver.MouseUp(At(176, 30));
         },
         {{SB_THUMBTRACK, 57}, {SB_THUMBTRACK, 100}, {SB_THUMBPOSITION, 100}, {SB_ENDSCROLL, 100}}},
    };
    for (const auto& c : cases) {
        Bar->SetPosition(50);
        Log.clear();
        c.Do();
        EXPECT_EQ(Show(Log), Show(c.Expected)) << c.What;
        EXPECT_EQ(Bar->Position(), c.Expected.back().Pos) << c.What;
    }

    // With a page the bottom is the last full page, and the ends stay inside the range.
    Bar->SetPageSize(20);
    Log.clear();
    Driver.KeyPress(VK_END);
    Driver.KeyPress(VK_RIGHT);
    EXPECT_EQ(Show(Log), Show({{SB_BOTTOM, 81}, {SB_ENDSCROLL, 81}, {SB_LINEDOWN, 81}, {SB_ENDSCROLL, 81}}));
}

TEST_F(ScrollBarTest, TheHandlersPositionIsFinalAndATrackingDragCanBeRefused)
{
    // The handler may put the position elsewhere; the bar takes it.
    Rewrite = [](TScrollCode code, int32_t& pos) {
        if (code == scLineDown) pos = 77;
    };
    Click(190, 8);
    EXPECT_EQ(Bar->Position(), 77);

    // A handler without tracking: it keeps the position while the thumb is dragged, the
    // thumb still follows the pointer, and the release delivers the end position.
    Bar->SetPosition(0);
    Rewrite = [this](TScrollCode code, int32_t& pos) {
        if (code == scTrack) pos = Bar->Position();
    };
    Log.clear();
    Driver.MouseDown(At(24, 8));     // thumb 16..31
    Driver.MouseMove(At(100, 8));    // 76 pixels on: 76 * 100 / 152 = position 50
    EXPECT_EQ(Bar->Position(), 0);
    EXPECT_EQ(Bar->PartRect(TScrollBar::spThumb), Rect(92, 0, 108, 16));
    EXPECT_EQ(Px(93, 1), Rgb(clBtnHighlight)) << "the dragged thumb is drawn where the pointer has it";
    EXPECT_EQ(Px(17, 1), Rgb(clBtnHighlight)) << "its old place is track again";
    EXPECT_NE(Px(18, 1), Rgb(clBtnHighlight));
    Driver.MouseUp(At(100, 8));
    EXPECT_EQ(Show(Log), Show({{SB_THUMBTRACK, 50}, {SB_THUMBPOSITION, 50}, {SB_ENDSCROLL, 50}}));
    EXPECT_EQ(Bar->Position(), 50);

    // The same drag with tracking moves Position along.
    Rewrite = nullptr;
    Bar->SetPosition(0);
    Driver.MouseDown(At(24, 8));
    Driver.MouseMove(At(100, 8));
    EXPECT_EQ(Bar->Position(), 50);
    Driver.MouseUp(At(100, 8));
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsOnTheVirtualClockWhileOverIt)
{
    Bar->SetPosition(0);
    Driver.MouseDown(At(190, 8));
    EXPECT_EQ(Bar->Position(), 1) << "the press itself steps";
    Driver.Advance(TPressTracker::FirstRepeatDelay - 1);
    EXPECT_EQ(Bar->Position(), 1);
    Driver.Advance(1);
    EXPECT_EQ(Bar->Position(), 2);
    Driver.Advance(TPressTracker::RepeatInterval * 10);
    EXPECT_EQ(Bar->Position(), 12);

    // Off the arrow it pauses and shows released; back on it goes on.
    Driver.MouseMove(At(190, 40));
    EXPECT_EQ(Px(184, 0), Rgb(cl3DLight));
    Driver.Advance(TPressTracker::RepeatInterval * 4);
    EXPECT_EQ(Bar->Position(), 12);
    Driver.MouseMove(At(190, 8));
    EXPECT_EQ(Px(184, 0), Rgb(clBtnShadow));
    Driver.Advance(TPressTracker::RepeatInterval * 2);
    EXPECT_EQ(Bar->Position(), 14);

    Log.clear();
    Driver.MouseUp(At(190, 8));
    Driver.Advance(1000);
    EXPECT_EQ(Show(Log), Show({{SB_ENDSCROLL, 14}}));
}

TEST_F(ScrollBarTest, AHeldTrackPagesUntilTheThumbReachesThePointer)
{
    Bar->SetPosition(0);
    Log.clear();
    Driver.MouseDown(At(150, 8));
    Driver.Advance(3000);
    // Position 80 puts the thumb at 16 + 121 = 137 .. 152, under the pointer.
    EXPECT_EQ(Bar->Position(), 80);
    Driver.MouseUp(At(150, 8));
    ASSERT_EQ(Log.size(), 9u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Log[i], (TScrollRecord{SB_PAGEDOWN, int32_t(10 * (i + 1))})) << i;
    EXPECT_EQ(Log.back(), (TScrollRecord{SB_ENDSCROLL, 80}));
}

TEST_F(ScrollBarTest, WithoutARangeTheBarIgnoresInputAndLooksDisabled)
{
    Bar->SetParams(0, 0, 0);
    Driver.RunUntilIdle();
    EXPECT_FALSE(Bar->HasRange());
    // Embossed glyph: shadow where the black triangle would be; no thumb, only track.
    EXPECT_EQ(Px(191, 7), Rgb(clBtnShadow));
    EXPECT_TRUE(IsRectEmpty(Bar->PartRect(TScrollBar::spThumb)));
    Click(190, 8);
    Click(100, 8);
    Driver.KeyPress(VK_END);
    EXPECT_TRUE(Log.empty()) << Show(Log);

    // A range brings it back.
    Bar->SetParams(0, 0, 1);
    Driver.RunUntilIdle();
    EXPECT_EQ(Px(191, 7), Rgb(clBtnText));
    Click(190, 8);
    EXPECT_EQ(Bar->Position(), 1);

    // Disabled, a bar with a range does nothing either.
    Bar->SetEnabled(false);
    Log.clear();
    Click(5, 8);
    EXPECT_TRUE(Log.empty()) << Show(Log);
    EXPECT_EQ(Bar->Position(), 1);
}

TEST_F(ScrollBarTest, ThumbLengthFollowsThePageWithAMinimum)
{
    Bar->SetParams(0, 0, 99);
    struct TCase {
        int32_t Page;
        int32_t Length;
    } const cases[] = {{0, 16}, {50, 84}, {25, 42}, {1, TScrollBar::MinThumbLength}};
    for (const auto& c : cases) {
        Bar->SetPageSize(c.Page);
        EXPECT_EQ(Bar->Layout().ThumbLength, c.Length) << c.Page;
    }
    // At the bottom of the usable range the thumb touches the second arrow.
    Bar->SetPageSize(50);
    Bar->SetPosition(50);
    EXPECT_EQ(Bar->PartRect(TScrollBar::spThumb), Rect(184 - 84, 0, 184, 16));
}

TEST_F(ScrollBarTest, ClassicLookOfArrowsTrackThumbPressAndFocus)
{
    Bar->SetPosition(0);
    Driver.RunUntilIdle();
    // Raised arrow: light and black outer ring, white and shadow inner ring, black glyph.
    EXPECT_EQ(Px(0, 0), Rgb(cl3DLight));
    EXPECT_EQ(Px(15, 15), Rgb(cl3DDkShadow));
    EXPECT_EQ(Px(1, 1), Rgb(clBtnHighlight));
    EXPECT_EQ(Px(14, 14), Rgb(clBtnShadow));
    EXPECT_EQ(Px(3, 3), Rgb(clBtnFace));
    EXPECT_EQ(Px(6, 7), Rgb(clBtnText)) << "left arrow glyph";
    EXPECT_EQ(Px(191, 7), Rgb(clBtnText)) << "right arrow glyph";
    // Dithered track: alternating white and face.
    EXPECT_NE(Px(60, 5), Px(61, 5));
    EXPECT_EQ(Px(60, 5), Px(61, 6));
    EXPECT_TRUE(Px(60, 5) == Rgb(clBtnHighlight) || Px(61, 5) == Rgb(clBtnHighlight));
    // Thumb at 16..31 in the button look.
    EXPECT_EQ(Px(17, 1), Rgb(clBtnHighlight));
    EXPECT_EQ(Px(31, 15), Rgb(cl3DDkShadow));
    EXPECT_EQ(Px(20, 5), Rgb(clBtnFace));

    // Pressed arrow: flat shadow frame, glyph one pixel down and right.
    Driver.MouseDown(At(5, 8));
    EXPECT_EQ(Px(0, 0), Rgb(clBtnShadow));
    EXPECT_EQ(Px(1, 1), Rgb(clBtnFace));
    EXPECT_EQ(Px(7, 8), Rgb(clBtnText));
    Driver.MouseUp(At(5, 8));
    EXPECT_EQ(Px(0, 0), Rgb(cl3DLight));

    // Pressed track: the part between thumb and pointer turns dark.
    Bar->SetPosition(0);
    Driver.MouseDown(At(150, 8));
    EXPECT_TRUE(Px(150, 5) == Rgb(cl3DDkShadow) || Px(151, 5) == Rgb(cl3DDkShadow));
    Driver.MouseUp(At(150, 8));

    // Focus (taken by the presses above): a dotted mark inside the thumb, gone without it.
    Bar->SetPosition(0);
    Driver.RunUntilIdle();
    ASSERT_TRUE(Bar->Focused());
    auto markedPixels = [&] {
        int n = 0;
        for (int32_t x = 19; x < 29; ++x) n += Px(x, 3) != Rgb(clBtnFace);
        return n;
    };
    EXPECT_GE(markedPixels(), 4);
    ::SetFocus(Form->Handle());
    Driver.RunUntilIdle();
    ASSERT_FALSE(Bar->Focused());
    EXPECT_EQ(markedPixels(), 0);
}

TEST_F(ScrollBarTest, VerticalBarRunsTopToBottom)
{
    Bar->SetKind(sbVertical);
    EXPECT_EQ(Bar->Width(), 16);
    EXPECT_EQ(Bar->Height(), 200);
    Bar->SetPosition(50);
    Driver.RunUntilIdle();
    EXPECT_EQ(Bar->PartRect(TScrollBar::spThumb), Rect(0, 92, 16, 108));
    EXPECT_EQ(Px(7, 6), Rgb(clBtnText)) << "up arrow glyph";
    EXPECT_EQ(Px(7, 191), Rgb(clBtnText)) << "down arrow glyph";
    Click(8, 190);
    Click(8, 150);
    Driver.MouseDown(At(8, 115));  // thumb 108..123
    Driver.MouseMove(At(8, 190));
    Driver.MouseUp(At(8, 190));
    EXPECT_EQ(Show(Log), Show({{SB_LINEDOWN, 51}, {SB_ENDSCROLL, 51}, {SB_PAGEDOWN, 61}, {SB_ENDSCROLL, 61},
                               {SB_THUMBTRACK, 100}, {SB_THUMBPOSITION, 100}, {SB_ENDSCROLL, 100}}));
}

}  // namespace
