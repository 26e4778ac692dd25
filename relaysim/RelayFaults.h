#pragma once
// The relay's fault switches: set from the command line (--fault, --split-at, --coalesce) and,
// while it runs, from control lines. Frame numbers count the frames the relay sends on one
// connection, from 1 (the answer to the first heartbeat); client frame numbers count what the
// client sent, from 1 (its first heartbeat).
#include <string>
#include <string_view>

namespace ostrel::relaysim {

struct RelayFaults {
    int splitAt = 0;        // every write goes out in two parts: its first splitAt bytes, the rest
    int splitPauseMs = 50;  // between the two parts, so that they arrive in reads of their own
    bool coalesce = false;  // the frames of one answer go out in one write
    int truncateFrame = 0;  // that frame stops halfway through its payload; the rest never comes
    int zeroLengthFrame = 0;        // that frame is replaced by a length field of 0
    int longFrame = 0;              // that frame is sent with a payload above kMaxToolPayload bytes
    int resetAtFrame = 0;           // in place of that frame the connection is reset (RST)
    int stallFromClientFrame = 0;   // from that client frame on nothing is answered
    bool wrongEchoedId = false;     // the echoed device ID is not the one asked for
    bool refuseLogin = false;       // every login is answered "+|0"
    bool refusePermission = false;  // every permission request is answered "PRG|0"
    bool firmwareStop = false;  // the relay stops every upgrade itself after two progress frames
    // The configuration transfer.
    int failEvery = 0;            // every Nth parameter request is answered "<FAIL"
    std::string failParameter;    // "SECTION:PARAMETER": every request for it is answered "<FAIL"
    int lateAnswer = 0;           // the answer to that parameter read comes after the next answer
    bool spoilUploadCrc = false;  // the upload is announced with a wrong checksum
};

// One switch "NAME" or "NAME:N" (see the usage text). False with a message for bad input.
bool applyFault(std::string_view text, RelayFaults& faults, std::string& error);

// The fault names and what they do, for the usage text.
std::string faultUsage();

}  // namespace ostrel::relaysim
