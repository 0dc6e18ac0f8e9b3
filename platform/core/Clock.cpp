/*
 * Supplies steady milliseconds for measuring intervals and local wall-clock time as a day count,
 * and holds the process-wide clock pointer. SetClock does not take ownership, so an installed
 * clock must stay alive until it is replaced.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <ctime>

#include "platform/core/DateTime.h"

uint64_t TRealClock::Milliseconds() const
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TDateTime TRealClock::Now() const
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // The time of day becomes a fraction of 86400 seconds: 06:00 is 21600 / 86400 = 0.25.
    const double timeOfDay = (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ms / 1000.0) / 86400.0;
    return EncodeDate(static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                      static_cast<uint16_t>(local.tm_mday)) + timeOfDay;
}

namespace {
TRealClock gRealClock;
TClock* gClock = &gRealClock;
}  // namespace

TClock& Clock()
{
    return *gClock;
}

void SetClock(TClock* clock)
{
    gClock = clock ? clock : &gRealClock;
}
