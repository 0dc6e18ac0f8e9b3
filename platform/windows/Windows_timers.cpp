// Timers on the process clock. Each (window, id) has one due time; the earliest due timer is
// found in an ordered set, so the loop never scans all timers. A due timer yields one WM_TIMER
// however late the loop is, and is then due again one period after that moment.
#include "platform/core/Clock.h"
#include "platform/windows/WindowManager.h"

using namespace detail;

namespace detail {

void KillWindowTimers(TWindowRecord* rec)
{
    auto ids = rec->TimerIds;
    for (uintptr_t id : ids) KillTimer(rec->Handle, id);
}

bool TakeDueTimer(TMsg& msg, bool remove)
{
    TState& s = State();
    if (s.TimerOrder.empty()) return false;
    uint64_t now = Clock().Milliseconds();
    auto first = s.TimerOrder.begin();
    auto [due, seq, key] = *first;
    if (due > now) return false;
    HWND wnd = reinterpret_cast<HWND>(key.Window);
    msg = TMsg{wnd, TMessage{WM_TIMER, key.Id, 0, 0}, now, s.CursorPos};
    if (remove) {
        TTimer& t = s.Timers[key];
        s.TimerOrder.erase(first);
        t.Due = now + t.Elapse;
        t.Seq = ++s.TimerSeq;
        s.TimerOrder.emplace(t.Due, t.Seq, key);
    }
    return true;
}

}  // namespace detail

uintptr_t SetTimer(HWND wnd, uintptr_t id, uint32_t elapseMs)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec || elapseMs == 0) return 0;
    TState& s = State();
    TTimerKey key{reinterpret_cast<uintptr_t>(wnd), id};
    auto it = s.Timers.find(key);
    if (it != s.Timers.end()) {
        s.TimerOrder.erase({it->second.Due, it->second.Seq, key});
    } else {
        it = s.Timers.emplace(key, TTimer{}).first;
        rec->TimerIds.push_back(id);
    }
    TTimer& t = it->second;
    t.Elapse = elapseMs;
    t.Due = Clock().Milliseconds() + elapseMs;
    t.Seq = ++s.TimerSeq;
    s.TimerOrder.emplace(t.Due, t.Seq, key);
    return id;
}

bool KillTimer(HWND wnd, uintptr_t id)
{
    TWindowRecord* rec = Find(wnd);
    if (!rec) return false;
    TState& s = State();
    TTimerKey key{reinterpret_cast<uintptr_t>(wnd), id};
    auto it = s.Timers.find(key);
    if (it == s.Timers.end()) return false;
    s.TimerOrder.erase({it->second.Due, it->second.Seq, key});
    s.Timers.erase(it);
    std::erase(rec->TimerIds, id);
    return true;
}

int64_t NextTimerDelay()
{
    TState& s = State();
    if (s.TimerOrder.empty()) return -1;
    uint64_t due = std::get<0>(*s.TimerOrder.begin());
    uint64_t now = Clock().Milliseconds();
    return due <= now ? 0 : int64_t(due - now);
}
