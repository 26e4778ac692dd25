#pragma once
// Masks the values of key-kind parameters (KeyParameters.h) in console text before it is
// logged: every character of such a value becomes '*', as the device password does. Two forms
// carry a value: a configuration text line "name=value" under its "[section]" line, and the
// write command "set [section] name value".
//
// The mask follows a stream: the section, and a line cut between two chunks, carry over to the
// next call, so a reply that arrives in pieces is masked as a whole one would be. Nothing is
// held back; each call returns as many bytes as it was given.
#include <string>
#include <string_view>

namespace ostrel {

class KeyValueMask {
public:
    // A line start longer than this names no parameter: the rest of the line passes as it is.
    static constexpr std::size_t kLongestLineStart = 96;

    std::string mask(std::string_view text);

private:
    enum class Mode { LineStart, Plain, Masking };

    void take(char c, std::string& out);
    void endLine();
    void decide(char c);

    Mode m_mode = Mode::LineStart;
    std::string m_line;     // the current line up to the point where it was decided
    std::string m_section;  // of the last "[section]" line
};

// One whole text (a command the tool sends) masked on its own.
std::string maskKeyValues(std::string_view text);

}  // namespace ostrel
