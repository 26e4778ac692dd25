#pragma once
// Shared pieces of the configuration file tests: a test key and a fixed clock.
#include "cloud/EncryptedBuffer.h"
#include "platform/Clock.h"

namespace ostrel::test {

inline const Key128 kTestFileKey = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                    0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

class FixedClock final : public Clock {
public:
    explicit FixedClock(CalendarTime time) : m_time(time) {}
    CalendarTime localNow() const override { return m_time; }
    CalendarTime utcNow() const override { return m_time; }
    std::uint64_t tickMs() const override { return 0; }

private:
    CalendarTime m_time;
};

}  // namespace ostrel::test
