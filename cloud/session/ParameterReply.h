#pragma once
// The device's answer to a parameter request through the relay, the text after "<":
// "FAIL" (the request was refused) or section ":" parameter "=" value. The value is the text
// after the first "="; the names are the text before it, split at its first ":". An answer
// without ":" or without "=" names nothing and holds no value.
#include <string_view>

namespace ostrel {

struct ParameterReply {
    bool refused = false;
    bool named = false;  // both ":" and "=" are there
    std::string_view section;
    std::string_view parameter;
    std::string_view value;

    // Whether a named answer is the one of that request (names in the relay's code page).
    bool answers(std::string_view requestSection, std::string_view requestParameter) const {
        return named && section == requestSection && parameter == requestParameter;
    }
};

// The reply's text after "<"; the views point into it.
ParameterReply readParameterReply(std::string_view body);

}  // namespace ostrel
