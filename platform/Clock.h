#pragma once
// The wall clock behind a seam, so day changes and time stamps can be tested.
#include <cstdint>
#include <ctime>

namespace ostrel {

struct CalendarTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 0;  // 0 = Sunday
    bool operator==(const CalendarTime&) const = default;
};

// Between a calendar time and the C library's broken-down time (tm_isdst left to the library).
std::tm toTm(const CalendarTime& t);
CalendarTime fromTm(const std::tm& tm, int millisecond = 0);

class Clock {
public:
    virtual ~Clock() = default;
    virtual CalendarTime localNow() const = 0;
    virtual CalendarTime utcNow() const = 0;
    // A millisecond tick for stopwatches; only differences are meaningful.
    virtual std::uint64_t tickMs() const = 0;
};

// The real clock of the machine.
class SystemClock final : public Clock {
public:
    CalendarTime localNow() const override;
    CalendarTime utcNow() const override;
    std::uint64_t tickMs() const override;
};

}  // namespace ostrel
