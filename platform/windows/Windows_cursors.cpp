// Cursors and the screen's numbered cursor table. Native shapes come from the backend; the
// drag, no-drop and split cursors are our own pictures, drawn here as character art.
#include <string_view>

#include "platform/windows/WindowManager.h"

using namespace detail;

namespace {

// '#' black, '-' white, anything else transparent; the first row holds the hot spot as "x,y".
struct TCursorArt {
    // Pixel offset from the top-left corner of the art. CreateCursor throws if it falls outside
    // the picture.
    TPoint HotSpot;
    // ImageFromArt counts rows up to the nullptr, so an entry must be kept for it: at most 19 rows
    // of picture.
    const char* Rows[20];
};

// Arrow with a sheet of paper below it.
constexpr TCursorArt DragArt{{0, 0},
    {"#..............", "##.............", "#-#............", "#--#...........", "#---#..........",
     "#----#.........", "#-----#........", "#------#.......", "#---####.......", "#-#-#..........",
     "##.#-#.........", "#..#-#.........", "...####........", "..#-#-#-#......", "..-.....-......",
     "..#.....#......", "..-.....-......", "..#-#-#-#......", nullptr}};
// Two arrows with a second sheet, as drag but for several items.
constexpr TCursorArt MultiDragArt{{0, 0},
    {"#..............", "##.............", "#-#............", "#--#...........", "#---#..........",
     "#----#.........", "#-----#........", "#------#.......", "#---####.......", "#-#-#..........",
     "##.#-#.........", "#..#-#.#-#-#-#.", "...####-.....-.", "..#-#-#-#....#.", "..-.....-....-.",
     "..#.....#-#-#-.", "..-.....-......", "..#-#-#-#......", nullptr}};
// Horizontal split: two vertical bars with arrows left and right.
constexpr TCursorArt HSplitArt{{8, 8},
    {"......#-#......", "......#-#......", "......#-#......", "......#-#......", "...#..#-#..#...",
     "..##..#-#..##..", ".#-####-####-#.", "#-------------#", ".#-####-####-#.", "..##..#-#..##..",
     "...#..#-#..#...", "......#-#......", "......#-#......", "......#-#......", "......#-#......",
     nullptr}};
// Vertical split: two horizontal bars with arrows up and down.
constexpr TCursorArt VSplitArt{{7, 7},
    {".......#.......", "......#-#......", ".....#---#.....", "....####-###...", ".......#-......",
     "###############", "---------------", "###############", ".......-#......", "....###-####...",
     ".....#---#.....", "......#-#......", ".......#.......", nullptr}};
// Hour glass.
constexpr TCursorArt WaitArt{{6, 8},
    {"#############", "#-----------#", ".#---------#.", "..#-------#..", "...#-----#...", "....#---#....",
     ".....#-#.....", "......#......", ".....#-#.....", "....#---#....", "...#-----#...", "..#-------#..",
     ".#---------#.", "#-----------#", "#############", nullptr}};

// Sizes the image from the art itself. The widest row gives the width and the rows before nullptr
// give the height, so DragArt becomes 15 by 18 pixels, 270 in all.
TCursorImage ImageFromArt(const TCursorArt& art)
{
    TCursorImage img;
    int32_t h = 0, w = 0;
    while (art.Rows[h]) w = std::max<int32_t>(w, int32_t(std::string_view(art.Rows[h]).size())), ++h;
    img.Width = w;
    img.Height = h;
    img.HotSpot = art.HotSpot;
    // Starting from transparent pixels lets a row be shorter than the widest one; its missing
    // right end simply stays clear.
    img.Pixels.assign(size_t(w) * size_t(h), 0);
    for (int32_t y = 0; y < h; ++y) {
        std::string_view row(art.Rows[y]);
        for (int32_t x = 0; x < int32_t(row.size()); ++x)
            img.Pixels[size_t(y) * size_t(w) + size_t(x)] = row[x] == '#' ? 0xFF000000u : row[x] == '-' ? 0xFFFFFFFFu : 0u;
    }
    return img;
}

// A handle is the record's index plus one, so handle 1 means Cursors[0] and null can mean "no
// cursor". Null, out-of-range and destroyed handles all give nullptr. The pointer goes into
// s.Cursors, so don't keep it across AddCursor, which may move the records.
TCursorRecord* FindCursor(HCURSOR cursor)
{
    auto i = reinterpret_cast<uintptr_t>(cursor);
    TState& s = State();
    if (i == 0 || i > s.Cursors.size() || !s.Cursors[i - 1].Alive) return nullptr;
    return &s.Cursors[i - 1];
}

// Appends and never reuses a dead slot, so an old handle can't come to mean a newer cursor. The
// size after the push is the new handle.
HCURSOR AddCursor(TCursorRecord rec)
{
    TState& s = State();
    s.Cursors.push_back(std::move(rec));
    return reinterpret_cast<HCURSOR>(uintptr_t(s.Cursors.size()));
}

void ShowCursorShape(HCURSOR cursor)
{
    TState& s = State();
    if (!s.Backend) return;
    TCursorRecord* rec = FindCursor(cursor);
    // A null or destroyed handle shows the arrow. SetCursor therefore translates null to the None
    // shape before it calls here.
    if (!rec) s.Backend->SetSystemCursor(TSystemCursor::Arrow);
    else if (rec->System) s.Backend->SetSystemCursor(rec->Shape);
    else s.Backend->SetImageCursor(rec->Image);
}

}  // namespace

namespace detail {

// Handles are positions in s.Cursors, so the caches and the current cursor must be emptied along
// with it; a handle kept from before would point at some other record.
void InitCursors()
{
    TState& s = State();
    s.Cursors.clear();
    s.SystemCursors.clear();
    s.ScreenCursors.clear();
    s.CurrentCursor = nullptr;
    auto image = [](const TCursorArt& art) { return CreateCursor(ImageFromArt(art)); };
    // LoadCursor returns one handle per shape, so numbers with the same shape share it: crDefault
    // with crArrow, crSize with crSizeAll, crNoDrop with crNo. The art cursors get a record of
    // their own.
    s.ScreenCursors = {
        {crDefault, LoadCursor(TSystemCursor::Arrow)},   {crNone, LoadCursor(TSystemCursor::None)},
        {crArrow, LoadCursor(TSystemCursor::Arrow)},     {crCross, LoadCursor(TSystemCursor::Cross)},
        {crIBeam, LoadCursor(TSystemCursor::IBeam)},     {crSize, LoadCursor(TSystemCursor::SizeAll)},
        {crSizeNESW, LoadCursor(TSystemCursor::SizeNESW)}, {crSizeNS, LoadCursor(TSystemCursor::SizeNS)},
        {crSizeNWSE, LoadCursor(TSystemCursor::SizeNWSE)}, {crSizeWE, LoadCursor(TSystemCursor::SizeWE)},
        {crUpArrow, LoadCursor(TSystemCursor::UpArrow)}, {crHourGlass, LoadCursor(TSystemCursor::Wait)},
        {crDrag, image(DragArt)},                        {crNoDrop, LoadCursor(TSystemCursor::No)},
        {crHSplit, image(HSplitArt)},                    {crVSplit, image(VSplitArt)},
        {crMultiDrag, image(MultiDragArt)},              {crSQLWait, image(WaitArt)},
        {crNo, LoadCursor(TSystemCursor::No)},           {crAppStart, LoadCursor(TSystemCursor::AppStarting)},
        {crHelp, LoadCursor(TSystemCursor::Help)},       {crHandPoint, LoadCursor(TSystemCursor::Hand)},
        {crSizeAll, LoadCursor(TSystemCursor::SizeAll)},
    };
}

// Only the client area uses the window's own cursor number. Borders and corners get the matching
// resize arrow, so HTTOPLEFT and HTBOTTOMRIGHT share the NWSE one, and other hit codes such as a
// caption get the plain arrow.
HCURSOR CursorForHit(TWindowRecord* rec, LRESULT hit)
{
    switch (hit) {
    case HTCLIENT: return GetScreenCursor(rec->Cursor);
    case HTLEFT: case HTRIGHT: return GetScreenCursor(crSizeWE);
    case HTTOP: case HTBOTTOM: return GetScreenCursor(crSizeNS);
    case HTTOPLEFT: case HTBOTTOMRIGHT: return GetScreenCursor(crSizeNWSE);
    case HTTOPRIGHT: case HTBOTTOMLEFT: return GetScreenCursor(crSizeNESW);
    default: return GetScreenCursor(crArrow);
    }
}

}  // namespace detail

// Creates the record on the first request for a shape and returns the same handle afterwards.
// Callers share it, which is why DestroyCursor refuses system cursors.
HCURSOR LoadCursor(TSystemCursor shape)
{
    TState& s = State();
    auto it = s.SystemCursors.find(shape);
    if (it != s.SystemCursors.end()) return it->second;
    TCursorRecord rec;
    rec.System = true;
    rec.Shape = shape;
    HCURSOR h = AddCursor(std::move(rec));
    s.SystemCursors[shape] = h;
    return h;
}

HCURSOR CreateCursor(const TCursorImage& image)
{
    // The sign checks come first because a negative size cast to size_t would become huge. A 16 by
    // 16 image needs exactly 256 pixels.
    if (image.Width <= 0 || image.Height <= 0 || image.Pixels.size() != size_t(image.Width) * size_t(image.Height))
        throw EWindowError("CreateCursor: the pixels do not match the size");
    if (!PtInRect(TRect{0, 0, image.Width, image.Height}, image.HotSpot))
        throw EWindowError("CreateCursor: the hot spot lies outside the image");
    TCursorRecord rec;
    rec.System = false;
    rec.Image = image;
    return AddCursor(std::move(rec));
}

bool DestroyCursor(HCURSOR cursor)
{
    TCursorRecord* rec = FindCursor(cursor);
    if (!rec || rec->System) return false;  // shared system cursors stay
    // The record is only marked dead and its pixels dropped. Erasing it would shift the later
    // records and change what their handles mean.
    rec->Alive = false;
    rec->Image = {};
    TState& s = State();
    // Otherwise the destroyed cursor would stay current. The arrow replaces it on screen as well
    // as in the state.
    if (s.CurrentCursor == cursor) SetCursor(LoadCursor(TSystemCursor::Arrow));
    return true;
}

// Returns the previous cursor even when the new one is refused, so the result doesn't tell whether
// the change was made.
HCURSOR SetCursor(HCURSOR cursor)
{
    TState& s = State();
    HCURSOR old = s.CurrentCursor;
    if (cursor && !FindCursor(cursor)) return old;
    // Setting the same cursor again, as happens on repeated mouse moves, ends here without a call
    // to the backend.
    if (cursor == old) return old;
    s.CurrentCursor = cursor;
    // Null hides the pointer through the None shape, while GetCursor goes on reporting null.
    ShowCursorShape(cursor ? cursor : LoadCursor(TSystemCursor::None));
    return old;
}

HCURSOR GetCursor() { return State().CurrentCursor; }

HCURSOR GetScreenCursor(TCursor number)
{
    TState& s = State();
    auto it = s.ScreenCursors.find(number);
    // A number may still map to a cursor destroyed since. It's treated like an unknown number and
    // falls back to crDefault.
    if (it != s.ScreenCursors.end() && FindCursor(it->second)) return it->second;
    it = s.ScreenCursors.find(crDefault);
    return it != s.ScreenCursors.end() ? it->second : nullptr;
}

void SetScreenCursor(TCursor number, HCURSOR cursor)
{
    TState& s = State();
    // The handle is stored unchecked; GetScreenCursor tests it at each lookup. Null removes the
    // entry, so the number then falls back to crDefault.
    if (cursor) s.ScreenCursors[number] = cursor;
    else s.ScreenCursors.erase(number);
}

TCursor RegisterCursor(HCURSOR cursor)
{
    TState& s = State();
    if (!FindCursor(cursor)) throw EWindowError("RegisterCursor: invalid cursor");
    TCursor n = 1;
    // Takes the number after the highest key, but never below 1: with 4 as the highest the result
    // is 5, with -3 it is 1.
    if (!s.ScreenCursors.empty()) n = std::max<TCursor>(1, s.ScreenCursors.rbegin()->first + 1);
    s.ScreenCursors[n] = cursor;
    return n;
}

TCursor GetWindowCursor(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec ? rec->Cursor : crDefault;
}

bool SetWindowCursor(HWND wnd, TCursor number)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    rec->Cursor = number;
    TState& s = State();
    // The new number shows at once only if the pointer is over this window and nobody holds the
    // capture. Otherwise it waits for the next WM_SETCURSOR.
    if (s.Hover == wnd && !s.Capture) RefreshCursor();
    return true;
}

// Repeats the hit test and WM_SETCURSOR of a mouse move at the stored pointer position, so the
// shape can change while the mouse rests.
void RefreshCursor()
{
    TState& s = State();
    if (s.Capture) return;
    LRESULT hit = HTNOWHERE;
    HWND wnd = WindowFromPoint(s.CursorPos);
    if (!wnd) return;
    hit = SendMessage(wnd, WM_NCHITTEST, 0, MakeLParam(s.CursorPos.X, s.CursorPos.Y));
    // The WM_NCHITTEST handler may have destroyed the window, so the handle is looked up again
    // before the second message.
    if (Find(wnd)) SendMessage(wnd, WM_SETCURSOR, AsParam(wnd), MakeLParam(int32_t(hit), int32_t(WM_MOUSEMOVE)));
}
