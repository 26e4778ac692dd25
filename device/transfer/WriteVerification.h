#pragma once
// Whether a write took: every parameter of the write set compared with what the device shows
// when its configuration is read back. Values compare by the value form of their editor kind,
// as the device keeps them: numbers by their value ("05000" is 5000), hexadecimal codes, masks
// and keys whatever the case of their digits and of their "0x", a text with or without its
// surrounding double quotes, a port with its UDP "U" (which must stay), a time with its unit.
// Pure: no store, no device; the caller hands both sides in.
#include "device/transfer/WriteSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// What the device is to hold after a row of the write set was sent: the value set, or for a
// removed parameter the default the device falls back on.
std::string expectedDeviceValue(const WriteRow& row);

// The value the device shows is the value sent, by the form of the editor kind (the catalogue's
// `type`). The forms of both main versions read the same way (a first-generation mask's "0x",
// its quoted texts), so the kind alone decides.
bool sameDeviceValue(std::string_view sent, std::string_view found, int editorKind);

// A parameter of the catalogue as the read-back left it (found: its device value).
struct ReadBackRow {
    std::string section;
    std::string parameter;
    std::string name;  // the catalogue's display name
    int editorKind = 0;
    std::string found;
};

// A written parameter the device does not hold as sent.
struct ParameterMismatch {
    std::string section;
    std::string parameter;
    std::string name;
    std::string sent;      // what the device was to hold
    std::string found;     // what it holds
    bool notRead = false;  // the read-back has no such parameter
    bool operator==(const ParameterMismatch&) const = default;
};

// The outcome of one verified write.
struct WriteCheck {
    int checked = 0;  // written parameters compared
    std::vector<ParameterMismatch> mismatches;
    bool verified() const { return mismatches.empty(); }
};

// Each row of the write set against the read-back row of the same section and parameter.
// A row the read-back lacks counts as a mismatch.
WriteCheck checkWrite(const std::vector<WriteRow>& written,
                      const std::vector<ReadBackRow>& readBack);

}  // namespace ostrel
