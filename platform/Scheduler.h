#pragma once
// The event loop as the core sees it. All timer handlers, posted functions and socket
// notifications run on the loop thread; only post() may be called from other threads.
#include <functional>

namespace ostrel {

// Window timer identifiers of the system. Timers repeat until stopped, like window timers.
namespace timer {
inline constexpr int kStatusOrEventPage = 102;
inline constexpr int kLogDayChange = 103;
inline constexpr int kRelayConnectTimeout = 105;
inline constexpr int kCloudWaitCountdown = 111;
inline constexpr int kPortWatch = 116;
inline constexpr int kAutoReconnect = 117;
inline constexpr int kLoginDialog = 119;
inline constexpr int kFirmwareWindowA = 120;
inline constexpr int kFirmwareWindowB = 121;
inline constexpr int kStatusRounds = 122;
inline constexpr int kDeviceClockTick = 123;
inline constexpr int kRelayHeartbeat = 124;
inline constexpr int kRelayAnswerTimeout = 125;
inline constexpr int kIncompleteRelayFrame = 126;
inline constexpr int kCloudReadRetry = 127;
inline constexpr int kOpenProgressWindow = 128;
inline constexpr int kCloudWriteEnd = 129;
inline constexpr int kIdentification = 130;
inline constexpr int kStatusAnswerGuard = 131;
}  // namespace timer

// Socket readiness codes, as the socket code expects them.
namespace socket_event {
inline constexpr int kRead = 1;
inline constexpr int kWrite = 2;
inline constexpr int kOutOfBand = 4;
inline constexpr int kAccept = 8;
inline constexpr int kConnect = 16;
inline constexpr int kClose = 32;
}  // namespace socket_event

class Scheduler {
public:
    using Task = std::function<void()>;
    using TimerHandler = std::function<void(int timerId)>;
    // events: the socket_event codes that occurred; error: 0 or an errno value.
    using SocketHandler = std::function<void(int fd, int events, int error)>;

    virtual ~Scheduler() = default;

    // Thread-safe: runs fn on the loop thread, after the functions posted before it.
    virtual void post(Task fn) = 0;

    // The handler called whenever timer id fires; set once by the timer's owner.
    virtual void setTimerHandler(int id, TimerHandler handler) = 0;
    // Starts (or restarts) timer id with the given period in milliseconds.
    virtual void startTimer(int id, int periodMs) = 0;
    virtual void stopTimer(int id) = 0;
    virtual bool isRunning(int id) const = 0;

    // Watches fd for the socket_event codes in events (read, write, accept, connect, close).
    virtual void watch(int fd, int events, SocketHandler handler) = 0;
    virtual void unwatch(int fd) = 0;
};

}  // namespace ostrel
