#pragma once
// Setting one key of an ini text held in memory, so that the in-memory ini reader finds it
// afterwards. Lines are written with CR LF.
#include <string>
#include <string_view>

namespace ostrel {

// Sets key=value in the section. When the section's header exists (found as the reader finds
// it), the value of the section's first "key=" line is replaced, or a new "key=value" line is
// added after the section's last line; otherwise the header and the key line are added at the
// end of the text. CR, LF and NUL are dropped from the value: a value is one line.
void setIniValue(std::string& text, std::string_view section, std::string_view key,
                 std::string_view value);

}  // namespace ostrel
