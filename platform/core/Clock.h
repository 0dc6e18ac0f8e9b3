#pragma once
// Every read of the time goes through the process clock: monotonic milliseconds for timers and
// double clicks, and the wall-clock date-time for "today". The real clock reads the system;
// the virtual clock stands still until a test advances it.
#include <cstdint>

using TDateTime = double;

class TClock {
public:
    virtual ~TClock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual uint64_t Milliseconds() const = 0;
    // Local date and time as days since 30 December 1899, time of day as the fraction.
    virtual TDateTime Now() const = 0;
};

class TRealClock : public TClock {
public:
    uint64_t Milliseconds() const override;
    TDateTime Now() const override;
};

class TVirtualClock : public TClock {
public:
    explicit TVirtualClock(TDateTime start = 0) : FNow(start) {}
    uint64_t Milliseconds() const override { return FMilliseconds; }
    TDateTime Now() const override { return FNow + static_cast<double>(FMilliseconds - FBase) / 86400000.0; }
    void Advance(uint64_t ms) { FMilliseconds += ms; }
    // Sets the wall-clock date-time without moving the monotonic count.
    void SetNow(TDateTime now)
    {
        FNow = now;
        FBase = FMilliseconds;
    }

private:
    uint64_t FMilliseconds = 0;
    uint64_t FBase = 0;
    TDateTime FNow;
};

// The process clock: the real one unless a test or backend installed another (not owned).
TClock& Clock();
void SetClock(TClock* clock);  // nullptr restores the real clock
