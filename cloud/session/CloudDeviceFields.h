#pragma once
// The device fields the relay's identity and status replies fill: the identification, the
// device generation, the clock offset (into the one live status record the USB producers fill
// too). applyFieldToken reads one token and tells what it changed; the session does the rest
// (the firmware gate, the pages, the follow-up commands).
#include "device/link/DeviceIdentity.h"
#include "device/live/LiveStatusRecord.h"

#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

struct CloudDeviceFields {
    DeviceIdentity identity;
    int generation = 0;  // 0 not known, 1, 2
    bool hasClockOffset = false;
    long clockOffsetSeconds = 0;   // the device clock minus the computer's
    long currentOperatorCode = 0;  // the code the record's current operator text is of
    std::string echoedId;          // the 12 characters of the last ":" reply, or empty

    void clear() { *this = CloudDeviceFields{}; }
};

struct FieldChange {
    bool recognised = false;  // the token is one of the field tokens
    bool identity = false;
    bool generation = false;  // the generation was set (first character of "V|")
    bool build = false;       // "F|": the firmware build is new
    bool imei = false;        // ";|": the full identity is asked next
    bool status = false;      // the live status record changed
    bool simNames = false;    // a SIM's network code and operator name changed
};

// "%s (%ld)" of the operator of a network code (MCC and MNC digits); empty for 0.
using OperatorNameLookup = std::function<std::string(long networkCode)>;

FieldChange applyFieldToken(std::string_view token, CloudDeviceFields& fields,
                            LiveStatusRecord& record, const OperatorNameLookup& lookup);

// A decimal number at the start of the text (an optional sign), clamped to +-1e9; 0 without one.
long leadingNumber(std::string_view text);

}  // namespace ostrel
