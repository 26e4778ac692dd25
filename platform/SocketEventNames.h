#pragma once
// The names the socket logs give the readiness codes of Scheduler.h ("FD_READ" ...), in the
// order of their bits.
#include "platform/Scheduler.h"

#include <array>

namespace ostrel {

struct SocketEventName {
    int code;
    const char* name;
};

inline constexpr std::array<SocketEventName, 6> kSocketEventNames{{
    {socket_event::kRead, "FD_READ"},
    {socket_event::kWrite, "FD_WRITE"},
    {socket_event::kOutOfBand, "FD_OOB"},
    {socket_event::kAccept, "FD_ACCEPT"},
    {socket_event::kConnect, "FD_CONNECT"},
    {socket_event::kClose, "FD_CLOSE"},
}};

// The name of one code; "" for a code that is none of them.
inline const char* socketEventName(int code) {
    for (const SocketEventName& e : kSocketEventNames)
        if (e.code == code) return e.name;
    return "";
}

}  // namespace ostrel
