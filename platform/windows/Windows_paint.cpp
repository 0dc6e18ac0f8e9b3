// Invalidation and painting. Invalidation only merges into a window's update region and queues
// the window once; the loop synthesises WM_PAINT later, and BeginPaint hands out a canvas on the
// top-level framebuffer clipped to update region ∩ visible region. What was drawn is remembered
// as dirty and presented by the backend when the loop is idle. ScrollWindowEx moves framebuffer
// pixels and invalidates only what it uncovers.
#include <algorithm>
#include <cstring>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Color.h"
#include "platform/windows/WindowManager.h"

using namespace detail;

namespace detail {

// InPaintList mirrors membership in PaintList. It keeps a window from being queued twice however
// often it is invalidated, and windows are painted in the order in which they were first queued.
void AddToPaintList(TWindowRecord* rec)
{
    if (rec->InPaintList) return;
    rec->InPaintList = true;
    State().PaintList.push_back(rec->Handle);
}

// Takes framebuffer coordinates, which are those of the top-level window with (0, 0) at its
// corner. The rectangle is cut to the buffer, so the backend is not handed pixels outside it.
// InDirtyList plays the same part here as InPaintList does for painting.
void MarkDirty(TWindowRecord* top, const TRect& fbRect)
{
    if (!top->Framebuffer) return;
    TRect r = Intersected(fbRect, TRect{0, 0, top->Framebuffer->Width, top->Framebuffer->Height});
    if (IsRectEmpty(r)) return;
    top->Dirty.Union(r);
    if (!top->InDirtyList) {
        top->InDirtyList = true;
        State().DirtyTops.push_back(top->Handle);
    }
}

void MarkDirty(TWindowRecord* top, const TRegion& fbRegion)
{
    // The bounds keep the dirty list short; presenting a few extra pixels is cheap.
    if (!fbRegion.IsEmpty()) MarkDirty(top, fbRegion.Bounds());
}

namespace {

// The region is in client coordinates and is cut to the client area. The erase wish is sticky: a
// later call with erase false doesn't cancel an earlier one that asked for it, because both areas
// are now merged in one region.
void AddUpdate(TWindowRecord* rec, const TRegion& clientRegion, bool erase)
{
    if (!IsShown(rec)) return;  // hidden windows are repainted whole when shown
    TRect c = ClientRectInTop(rec);
    TRegion r = clientRegion;
    r.Intersect(TRect{0, 0, c.Width(), c.Height()});
    if (r.IsEmpty()) return;
    rec->Update.Union(r);
    if (erase) rec->Erase = true;
    AddToPaintList(rec);
}

// Walks down from a window and invalidates whatever meets an area given in framebuffer
// coordinates. A hidden window ends its branch, since its children aren't on screen either.
void InvalidateTree(TWindowRecord* rec, const TRect& fbRect)
{
    if (!(rec->Style & WS_VISIBLE)) return;
    TRect w = WindowRectInTop(rec);
    if (!IntersectRect(w, w, fbRect)) return;
    TRect c = ClientRectInTop(rec);
    TRect inClient;
    if (IntersectRect(inClient, c, fbRect)) {
        // From framebuffer to client coordinates: with the client area at (20, 30), an area
        // starting at (25, 40) becomes (5, 10).
        OffsetRect(inClient, -c.Left, -c.Top);
        AddUpdate(rec, TRegion(inClient), true);
    }
    // The frame needs redrawing unless the area lies wholly inside the client rectangle; an area
    // that merely touches or crosses a client edge from within the frame counts as outside.
    if (FrameWidth(rec) > 0 && !(c.Left <= fbRect.Left && c.Top <= fbRect.Top && c.Right >= fbRect.Right &&
                                 c.Bottom >= fbRect.Bottom)) {
        rec->FrameDirty = true;
        AddToPaintList(rec);
    }
    for (TWindowRecord* child : rec->Children) InvalidateTree(child, fbRect);
}

std::unique_ptr<TCanvas> MakeCanvas(const TDrawSurface& s)
{
    TPixelSurface ps;
    ps.Bits = s.Pixels;
    ps.Width = s.Width;
    ps.Height = s.Height;
    ps.Stride = s.Stride;
    ps.BitsPerPixel = s.BitsPerPixel;
    ps.PixelsPerInch = s.PixelsPerInch;
    return std::make_unique<TCanvas>(ps, s.Origin, &s.Clip);
}

// Does no clipping of its own. The regions passed in must already lie inside the framebuffer,
// which the callers ensure by intersecting with VisibleRegion.
void FillSurface(TFramebuffer& fb, const TRegion& region, uint32_t pixel)
{
    for (const TRect& r : region.Rects())
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            std::fill_n(&fb.Pixels[size_t(y) * size_t(fb.Width) + size_t(r.Left)], r.Width(), pixel);
}

// Describes where and how to draw instead of drawing. Pixels points straight into the top-level
// framebuffer, so the surface is good until ResizeFramebuffer replaces that buffer.
bool FillSurface(TWindowRecord* rec, TDrawSurface& surface, const TRegion& clip)
{
    TWindowRecord* top = TopOf(rec);
    if (!top->Framebuffer) return false;
    TFramebuffer& fb = *top->Framebuffer;
    surface.Pixels = fb.Pixels.data();
    surface.Width = fb.Width;
    surface.Height = fb.Height;
    // The stride is counted in pixels, not bytes; rows follow each other without padding.
    surface.Stride = fb.Width;
    surface.Origin = ClientOriginInTop(rec);
    surface.Clip = clip;
    TBackend* b = State().Backend;
    surface.BitsPerPixel = b ? b->BitsPerPixel() : 32;
    surface.PixelsPerInch = ScreenPixelsPerInch();
    return true;
}

}  // namespace

void InvalidateTopArea(TWindowRecord* top, const TRect& fbRect) { InvalidateTree(top, fbRect); }

// Builds the new buffer filled with the face colour, then copies the common top-left part over.
// Going from 100 x 80 to 120 x 60 keeps 100 pixels in each of 60 rows. Negative sizes count as 0,
// which gives an empty buffer.
void ResizeFramebuffer(TWindowRecord* top)
{
    int32_t w = std::max(0, top->Bounds.Width()), h = std::max(0, top->Bounds.Height());
    auto fb = std::make_unique<TFramebuffer>();
    fb->Width = w;
    fb->Height = h;
    fb->Pixels.assign(size_t(w) * size_t(h), ColorToPixel(clBtnFace));
    if (top->Framebuffer) {
        // Keep what is still inside, so a resize repaints only what it must.
        const TFramebuffer& old = *top->Framebuffer;
        int32_t cw = std::min(w, old.Width), ch = std::min(h, old.Height);
        if (cw <= 0) ch = 0;  // a zero-width side has no rows to keep
        for (int32_t y = 0; y < ch; ++y)
            std::copy_n(&old.Pixels[size_t(y) * size_t(old.Width)], cw, &fb->Pixels[size_t(y) * size_t(w)]);
    }
    top->Framebuffer = std::move(fb);
    // Dirt outside the new size is cut away before the whole new buffer is marked, as its entire
    // content has to reach the screen again.
    top->Dirty.Intersect(TRect{0, 0, w, h});
    MarkDirty(top, TRect{0, 0, w, h});
}

void PresentAll()
{
    TState& s = State();
    if (s.DirtyTops.empty()) return;
    std::vector<HWND> tops;
    // The list is taken over before presenting, so a window that gets dirty during the loop goes
    // on a fresh list instead of changing the one being walked.
    tops.swap(s.DirtyTops);
    for (HWND wnd : tops) {
        TWindowRecord* top = Find(wnd);
        if (!top) continue;
        top->InDirtyList = false;
        if (top->Dirty.IsEmpty()) continue;
        // The rectangles are copied before the region is cleared. Dirt of a window that can't be
        // presented now is dropped; showing the window later invalidates it as a whole.
        std::vector<TRect> rects = top->Dirty.Rects();
        top->Dirty.Clear();
        if (s.Backend && top->NativeCreated && (top->Style & WS_VISIBLE) && top->Framebuffer)
            s.Backend->Present(wnd, *top->Framebuffer, rects);
    }
}

// Runs one full paint of a window: the frame first, then the client area. Both the message loop
// and UpdateWindow come through here.
void DispatchPaint(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return;
    if (rec->FrameDirty) {
        // Cleared before the message is sent, so a frame invalidated again by the handler is not
        // lost.
        rec->FrameDirty = false;
        SendMessage(wnd, WM_NCPAINT);
        if (!Find(wnd)) return;
    }
    if (rec->Update.IsEmpty()) return;
    // BeginPaint sets this flag, which tells the end of the method whether the procedure painted
    // at all.
    rec->PaintedInDispatch = false;
    // A handler that throws between BeginPaint and EndPaint must not leave a paint open.
    struct TPaintGuard {
        HWND Wnd;
        size_t Canvases;
        ~TPaintGuard()
        {
            TWindowRecord* r = Find(Wnd);
            if (!r || r->Canvases.size() <= Canvases) return;
            // Whatever was drawn before the paint broke off is in the framebuffer already, so it
            // is still marked for presenting.
            MarkDirty(TopOf(r), r->PaintClip);
            r->Canvases.resize(Canvases);
            r->PaintDepth = 0;
            r->PaintClip.Clear();
        }
    } guard{wnd, rec->Canvases.size()};
    SendMessage(wnd, WM_PAINT);
    if (!Find(wnd)) return;
    // A procedure that ignores WM_PAINT must not make the loop paint it forever.
    if (!rec->PaintedInDispatch) {
        rec->Update.Clear();
        rec->Erase = false;
    }
}

void DrawFrame(TWindowRecord* rec)
{
    int32_t f = FrameWidth(rec);
    TWindowRecord* top = TopOf(rec);
    if (f == 0 || !top->Framebuffer) return;
    TRegion vis = VisibleRegion(rec, false);
    // Taking the client rectangle out of the visible window area leaves just the frame, so the
    // rings below can't paint over the client area or over covering siblings.
    vis.Subtract(ClientRectInTop(rec));
    if (vis.IsEmpty()) return;
    TRect w = WindowRectInTop(rec);
    // Draws a ring one pixel wide. The top and left lines stop one pixel short, so the top-right
    // and bottom-left corners take the bottom-right colour. For a ring 10 wide, the top line
    // covers x = 0 to 8 and x = 9 belongs to the right line.
    auto ring = [&](int32_t inset, uint32_t topLeft, uint32_t bottomRight) {
        TRect r{w.Left + inset, w.Top + inset, w.Right - inset, w.Bottom - inset};
        if (IsRectEmpty(r)) return;
        TRegion tl, br;
        tl.Union(TRect{r.Left, r.Top, r.Right - 1, r.Top + 1});
        tl.Union(TRect{r.Left, r.Top, r.Left + 1, r.Bottom - 1});
        br.Union(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
        br.Union(TRect{r.Right - 1, r.Top, r.Right, r.Bottom});
        tl.Intersect(vis);
        br.Intersect(vis);
        FillSurface(*top->Framebuffer, tl, topLeft);
        FillSurface(*top->Framebuffer, br, bottomRight);
    };
    int32_t inset = 0;
    if (rec->Style & WS_BORDER) {
        uint32_t black = ColorToPixel(clWindowFrame);
        // The inset grows with each ring, so the border lies outermost and the client edge starts
        // where it ended. The total must match FrameWidth, or the frame and the client area would
        // overlap or leave a gap.
        for (int32_t k = GetSystemMetrics(SM_CXBORDER); k > 0; --k) ring(inset++, black, black);
    }
    if (rec->ExStyle & WS_EX_CLIENTEDGE) {
        // Sunken: shadow over highlight outside, dark shadow over light inside, the outer half
        // of the edge and the inner.
        const int32_t edge = GetSystemMetrics(SM_CXEDGE), inner = edge / 2;
        // With an edge of 2, inner is 1 and each loop draws one ring. With an edge of 3, the outer
        // half gets the extra ring: two outside and one inside.
        for (int32_t k = inner; k < edge; ++k) ring(inset++, ColorToPixel(clBtnShadow), ColorToPixel(clBtnHighlight));
        for (int32_t k = 0; k < inner; ++k) ring(inset++, ColorToPixel(cl3DDkShadow), ColorToPixel(cl3DLight));
    }
    MarkDirty(top, vis);
}

// Works only inside an open paint, because PaintClip is what limits the fill. Otherwise it answers
// false, which DefWindowProc reports as a background not erased.
bool DefaultErase(TWindowRecord* rec)
{
    TWindowRecord* top = TopOf(rec);
    if (rec->PaintDepth == 0 || !top->Framebuffer) return false;
    FillSurface(*top->Framebuffer, rec->PaintClip, ColorToPixel(clBtnFace));
    return true;
}

}  // namespace detail

// ---- invalidation -------------------------------------------------------------------------------

bool InvalidateRect(HWND wnd, const TRect* rect, bool erase)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    TRect c = ClientRectInTop(rec);
    // Without a rectangle the whole client area is meant. A hidden window also returns true
    // although nothing is recorded, as it is redrawn in full when shown.
    AddUpdate(rec, TRegion(rect ? *rect : TRect{0, 0, c.Width(), c.Height()}), erase);
    return true;
}

bool InvalidateRgn(HWND wnd, const TRegion* region, bool erase)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    if (!region) return InvalidateRect(wnd, nullptr, erase);
    AddUpdate(rec, *region, erase);
    return true;
}

bool ValidateRect(HWND wnd, const TRect* rect)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    // The window may stay on the paint list with nothing left to paint; TakePaint drops such
    // entries when it reaches them.
    if (rect) rec->Update.Subtract(*rect);
    else rec->Update.Clear();
    // The erase wish lasts as long as a part of the region remains, because that part still needs
    // its background.
    if (rec->Update.IsEmpty()) rec->Erase = false;
    return true;
}

bool ValidateRgn(HWND wnd, const TRegion* region)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    if (!region) return ValidateRect(wnd, nullptr);
    rec->Update.Subtract(*region);
    if (rec->Update.IsEmpty()) rec->Erase = false;
    return true;
}

bool GetUpdateRect(HWND wnd, TRect* rect)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    // The bounds are in client coordinates. The return value, not the rectangle, tells whether
    // something is pending.
    if (rect) *rect = rec->Update.Bounds();
    return !rec->Update.IsEmpty();
}

TRegion GetUpdateRgn(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    return rec ? rec->Update : TRegion{};
}

bool RedrawWindow(HWND wnd, const TRect* rect, uint32_t flags)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    TRect c = ClientRectInTop(rec);
    TRect area = rect ? *rect : TRect{0, 0, c.Width(), c.Height()};
    // Steps run in a fixed order: invalidate, validate, mark the frame, then the children, and
    // paint last. With both RDW_INVALIDATE and RDW_VALIDATE set, the area therefore ends up
    // validated.
    if (flags & RDW_INVALIDATE) AddUpdate(rec, TRegion(area), (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE) ValidateRect(wnd, &area);
    if ((flags & RDW_FRAME) && FrameWidth(rec) > 0 && IsShown(rec)) {
        rec->FrameDirty = true;
        AddToPaintList(rec);
    }
    if (flags & RDW_ALLCHILDREN) {
        auto children = rec->Children;
        for (TWindowRecord* child : children) {
            if (!Find(child->Handle)) continue;
            int32_t f = FrameWidth(child);
            // Moves the area from this window's client coordinates to the child's. With the child
            // at Left 10, a frame of 2 and an area starting at 30, it starts at 30 - 12 = 18 in
            // the child.
            TRect inChild = Offsetted(area, -(child->Bounds.Left + f), -(child->Bounds.Top + f));
            TRect childClient = GetClientRect(child->Handle);
            TRect childWindow = Offsetted(childClient, 0, 0);
            // In the child's own coordinates its frame begins at -f, so growing the client
            // rectangle gives the whole window. An area that touches nothing but the frame then
            // still reaches the child.
            InflateRect(childWindow, f, f);
            if (IntersectRect(childWindow, childWindow, inChild))
                RedrawWindow(child->Handle, rect ? &inChild : nullptr, flags & ~RDW_UPDATENOW);
        }
    }
    // Painting waits until the whole tree is invalidated, which is why the recursion above masks
    // RDW_UPDATENOW. The parent paints before its children, and their handles are fetched
    // afterwards because its handler may have created or destroyed some.
    if (flags & RDW_UPDATENOW) {
        UpdateWindow(wnd);
        if (flags & RDW_ALLCHILDREN)
            for (HWND child : GetChildren(wnd)) RedrawWindow(child, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    return true;
}

// Paints at once instead of waiting for the loop. The entry on the paint list stays behind, and
// TakePaint discards it if nothing new was invalidated.
bool UpdateWindow(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    if (IsShown(rec) && (!rec->Update.IsEmpty() || rec->FrameDirty)) DispatchPaint(wnd);
    return true;
}

// ---- painting -----------------------------------------------------------------------------------

TCanvas* BeginPaint(HWND wnd, TPaintStruct& ps)
{
    TWindowRecord* rec = Find(wnd);
    ps = TPaintStruct{};
    if (!rec) return nullptr;
    TPoint origin = ClientOriginInTop(rec);
    TRegion clip = rec->Update;
    // rcPaint stays in client coordinates, while the clip is moved into framebuffer coordinates
    // and cut to what is visible.
    ps.rcPaint = clip.Bounds();
    clip.Offset(origin.X, origin.Y);
    clip.Intersect(VisibleRegion(rec, true));
    bool erase = rec->Erase;
    // The region is emptied before anything is drawn, so what a handler invalidates during its
    // paint counts as new and leads to another WM_PAINT.
    rec->Update.Clear();
    rec->Erase = false;
    rec->PaintedInDispatch = true;
    // Without a framebuffer there is no canvas, but the region is already validated and the paint
    // counted, so the loop doesn't ask again.
    if (!FillSurface(rec, ps.Surface, clip)) return nullptr;
    rec->Canvases.push_back(MakeCanvas(ps.Surface));
    ps.Canvas = rec->Canvases.back().get();
    // PaintDepth and PaintClip must be set before WM_ERASEBKGND goes out, because DefaultErase
    // checks the one and fills the other.
    ++rec->PaintDepth;
    rec->PaintClip = clip;
    // fErase is true when the handler answered 0, which leaves the background to the code that
    // paints.
    if (erase) ps.fErase = SendMessage(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps.Canvas)) == 0;
    return ps.Canvas;
}

bool EndPaint(HWND wnd, TPaintStruct& ps)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    auto it = std::find_if(rec->Canvases.begin(), rec->Canvases.end(),
                           [&](const auto& c) { return c.get() == ps.Canvas; });
    // A canvas that is not on the list, such as one already ended, gives false and changes
    // nothing.
    if (it == rec->Canvases.end()) return false;
    MarkDirty(TopOf(rec), ps.Surface.Clip);
    rec->Canvases.erase(it);
    // Paints of one window can nest; the clip is dropped when the last one closes.
    if (rec->PaintDepth > 0 && --rec->PaintDepth == 0) rec->PaintClip.Clear();
    ps.Canvas = nullptr;
    return true;
}

bool GetWindowSurface(HWND wnd, TDrawSurface& surface)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    // Covers the whole visible client area, not just the part that awaits painting as in
    // BeginPaint.
    return FillSurface(rec, surface, VisibleRegion(rec, true));
}

// The window record owns the canvas; the caller must not delete it and hands it back with
// ReleaseDC.
TCanvas* GetDC(HWND wnd)
{
    TWindowRecord* rec = Find(wnd);
    TDrawSurface surface;
    if (!rec || !GetWindowSurface(wnd, surface)) return nullptr;
    rec->Canvases.push_back(MakeCanvas(surface));
    return rec->Canvases.back().get();
}

bool ReleaseDC(HWND wnd, TCanvas* canvas)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    auto it = std::find_if(rec->Canvases.begin(), rec->Canvases.end(),
                           [&](const auto& c) { return c.get() == canvas; });
    if (it == rec->Canvases.end()) return false;
    // What was drawn isn't tracked, so the whole visible client area is marked for presenting.
    MarkDirty(TopOf(rec), VisibleRegion(rec, true));
    rec->Canvases.erase(it);
    return true;
}

// Child windows give null because they draw into the buffer of their top-level window.
const TFramebuffer* GetFramebuffer(HWND topLevel)
{
    TWindowRecord* rec = Find(topLevel);
    return rec && !rec->Parent ? rec->Framebuffer.get() : nullptr;
}

void PresentPending()
{
    // Canvases still handed out have drawn what they drew: that is on the screen too.
    for (const auto& slot : State().Slots)
        if (TWindowRecord* rec = slot.Record.get(); rec && !rec->Canvases.empty())
            MarkDirty(TopOf(rec), VisibleRegion(rec, true));
    PresentAll();
}

// ---- scrolling ----------------------------------------------------------------------------------

bool ScrollWindowEx(HWND wnd, int32_t dx, int32_t dy, const TRect* scroll, const TRect* clip,
                    TRegion* updateRgn, TRect* updateRect, uint32_t flags)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    TWindowRecord* top = TopOf(rec);
    TRect client = GetClientRect(wnd);
    // The scrolled area and the clip are in client coordinates. Pixels neither come from outside
    // this area nor land outside it.
    TRect area = scroll ? Intersected(*scroll, client) : client;
    if (clip) area = Intersected(area, *clip);
    TPoint o = ClientOriginInTop(rec);

    TRegion visible = VisibleRegion(rec, true);
    visible.Offset(-o.X, -o.Y);  // client coordinates from here on
    TRegion areaVisible(area);
    areaVisible.Intersect(visible);
    TRegion moved = areaVisible;  // destinations whose source pixel is on screen
    // Shifting the area and cutting it with itself gives the targets. For rows 0 to 100 and dy =
    // -10, the shift gives -10 to 90, so moved is 0 to 90 and uncovered is 90 to 100.
    moved.Offset(dx, dy);
    moved.Intersect(areaVisible);
    TRegion uncovered = areaVisible;
    uncovered.Subtract(moved);

    if (top->Framebuffer && !moved.IsEmpty() && (dx != 0 || dy != 0)) {
        // Copy through a scratch buffer: destination rectangles may overlap other sources.
        TFramebuffer& fb = *top->Framebuffer;
        // The bounds of the sources, in framebuffer coordinates. In that example, with the client
        // origin at y = 5, targets 0 to 90 read from rows 15 to 105.
        TRect src = Offsetted(moved.Bounds(), -dx + o.X, -dy + o.Y);
        auto& scratch = State().Scratch;
        scratch.resize(size_t(src.Width()) * size_t(src.Height()));
        for (int32_t y = src.Top; y < src.Bottom; ++y)
            std::memcpy(&scratch[size_t(y - src.Top) * size_t(src.Width())],
                        &fb.Pixels[size_t(y) * size_t(fb.Width) + size_t(src.Left)],
                        size_t(src.Width()) * sizeof(uint32_t));
        // The scratch holds the bounding box and may include pixels that don't belong to the
        // scroll; copying back by the rectangles of moved leaves those out.
        for (const TRect& d : moved.Rects()) {
            TRect fd = Offsetted(d, o.X, o.Y);
            for (int32_t y = fd.Top; y < fd.Bottom; ++y) {
                // The row and column of the source inside the scratch. Target row 0 is y = 5 in
                // the framebuffer, and 5 + 10 - 15 = 0 is the first scratch row.
                int32_t sy = y - dy - src.Top, sx = fd.Left - dx - src.Left;
                std::memcpy(&fb.Pixels[size_t(y) * size_t(fb.Width) + size_t(fd.Left)],
                            &scratch[size_t(sy) * size_t(src.Width()) + size_t(sx)],
                            size_t(fd.Width()) * sizeof(uint32_t));
            }
        }
        MarkDirty(top, Offsetted(area, o.X, o.Y));
    }

    // The pending update inside the area travels with the pixels it belongs to.
    TRegion inside = rec->Update;
    inside.Intersect(area);
    if (!inside.IsEmpty()) {
        rec->Update.Subtract(area);
        // A pending strip at rows 95 to 100 moves to 85 to 90 with dy = -10. What is shifted out
        // of the area is dropped, since its pixels are gone as well.
        inside.Offset(dx, dy);
        inside.Intersect(area);
        rec->Update.Union(inside);
    }

    if (flags & SW_SCROLLCHILDREN) {
        // Walks a copy of the handles, because SetWindowPos sends messages that can change the
        // child list.
        for (HWND child : GetChildren(wnd)) {
            TRect b = GetWindowBounds(child);
            if (IntersectRect(b, b, area)) {
                // Read again because IntersectRect has overwritten b with the common part, and the
                // move needs the child's full position.
                TRect cb = GetWindowBounds(child);
                SetWindowPos(child, nullptr, cb.Left + dx, cb.Top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
    }

    // Comes after the pending region was shifted, so the newly uncovered strip isn't moved along
    // with it. The strip is also reported through updateRgn and updateRect when SW_INVALIDATE is
    // not set.
    if ((flags & SW_INVALIDATE) && !uncovered.IsEmpty()) AddUpdate(rec, uncovered, (flags & SW_ERASE) != 0);
    if (updateRgn) *updateRgn = uncovered;
    if (updateRect) *updateRect = uncovered.Bounds();
    return true;
}
