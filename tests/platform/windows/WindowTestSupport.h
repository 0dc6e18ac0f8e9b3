#pragma once
// A headless driver per test and windows whose procedure records what they receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/windows/Windows.h"

struct TRecorded {
    HWND Window;
    uint32_t Msg;
    WPARAM WParam;
    LPARAM LParam;
};

class WindowTest : public ::testing::Test {
protected:
    std::vector<TRecorded> Log;  // before the driver: windows still log while it stops
    THeadlessDriver Driver;

    // A window that logs every message (then does the default) and paints its client area in
    // its fill colour when asked to.
    HWND Make(HWND parent, TRect bounds, uint32_t style = WS_VISIBLE, uint32_t classStyle = 0,
              TColor fill = clNone)
    {
        TCreateParams p;
        p.Parent = parent;
        p.Bounds = bounds;
        p.Style = style | (parent ? WS_CHILD : 0);
        p.ClassStyle = classStyle;
        p.WindowProc = [this, fill](HWND wnd, TMessage& m) {
            Log.push_back({wnd, m.Msg, m.WParam, m.LParam});
            if (m.Msg == WM_PAINT && fill != clNone) {
                TPaintStruct ps;
                if (TCanvas* c = BeginPaint(wnd, ps)) {
                    c->Brush().SetColor(fill);
                    c->FillRect(GetClientRect(wnd));
                }
                EndPaint(wnd, ps);
                return;
            }
            DefWindowProc(wnd, m);
        };
        HWND wnd = CreateWindow(p);
        EXPECT_NE(wnd, nullptr);
        return wnd;
    }

    // Messages of one window with the given numbers, in order.
    std::vector<uint32_t> Messages(HWND wnd, std::initializer_list<uint32_t> only) const
    {
        std::vector<uint32_t> out;
        for (const auto& r : Log)
            if (r.Window == wnd && std::find(only.begin(), only.end(), r.Msg) != only.end()) out.push_back(r.Msg);
        return out;
    }
    int Count(HWND wnd, uint32_t msg) const
    {
        int n = 0;
        for (const auto& r : Log) n += r.Window == wnd && r.Msg == msg;
        return n;
    }
    const TRecorded* Last(HWND wnd, uint32_t msg) const
    {
        for (auto it = Log.rbegin(); it != Log.rend(); ++it)
            if (it->Window == wnd && it->Msg == msg) return &*it;
        return nullptr;
    }
};
