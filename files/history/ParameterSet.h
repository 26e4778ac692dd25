#pragma once
// One configuration as a set of values: what a configuration file (or the device's read) holds,
// by section and parameter, with the main version and the device ID it came with. Values and
// names are UTF-8.
#include "cloud/EncryptedBuffer.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace ostrel {

class CodePage;

struct ParameterSet {
    int mainVersion = 0;   // 1 or 2; 0 when the text does not say
    std::string deviceId;  // [DEVICE] dev_id, empty when missing
    // (section, parameter) -> value; the [LOGIN] and [DEVICE] keys are not among them.
    std::map<std::pair<std::string, std::string>, std::string> values;
    // A file's empty value loads as the default; a converted set holds the values the
    // conversion stored, empty ones included.
    bool emptyIsDefault = true;

    // The value, or null when the set does not hold the pair.
    const std::string* find(std::string_view section, std::string_view parameter) const;
};

// The set of a configuration text (8-bit, the file's code page).
ParameterSet parameterSetOfText(std::string_view text, const CodePage& codePage);

// A configuration file as a set, with what a reader must check before showing it.
struct ParameterFile {
    ParameterSet set;
    bool enciphered = false;
    std::string filePassword;  // 8-bit [LOGIN] Password (the not-found marker when none)
    std::string problem;       // why the file was not read, naming it; empty when it was
    bool ok() const { return problem.empty(); }
};

// Reads, checks and deciphers a configuration file. A file that cannot be read, is too large,
// is no configuration file, or is a damaged one gets a problem text that names it.
ParameterFile readParameterFile(const std::string& path, const Key128& fileKey,
                                const CodePage& codePage, std::string_view notFoundMarker);

}  // namespace ostrel
