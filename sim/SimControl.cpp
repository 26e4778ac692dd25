/*
 * Turns one control line into a change of the simulated device's state and the text the device
 * prints for it. applyControlLine trims the line, passes raw text straight through, and hands the
 * rest, split at blanks, to a ControlCommand made for that one line. The command picks a handler
 * by the first word; the handler checks its arguments, then writes to the live state or the event
 * log, then builds the status line from the new values. That order matters: a refused line must
 * leave the state as it was.
 */
#include "sim/SimControl.h"

#include "sim/DeviceTexts.h"
#include "sim/SimToolLines.h"

#include <array>
#include <charconv>
#include <vector>

namespace ostrel::sim {

namespace {

// Runs of blanks give no empty words. The views point into the caller's text, which must outlive
// them. For the last word end is npos, and substr cuts the oversized length at the end of the
// text.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        const std::size_t end = text.find(' ', pos);
        if (pos < text.size()) out.push_back(text.substr(pos, end - pos));
        if (end == std::string_view::npos) break;
        pos = end;
    }
    return out;
}

// Takes a decimal number only when the whole text belongs to it and it lies from low to high:
// "12x", "+5", an empty text and an overflowing number are refused. On refusal out keeps its
// value, so callers can preload a default.
bool readNumber(std::string_view text, long long low, long long high, long long& out) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool isDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

using Words = std::vector<std::string_view>;

// One control command: the state it changes and the line that announces it.
class ControlCommand {
public:
    ControlCommand(SimControlTarget& target, SimControlResult& result, std::string& error)
        : m_target(target), m_state(target.state), m_result(result), m_error(error) {}

    // Needs at least one word; applyControlLine gets here only with a trimmed line that is not
    // empty.
    bool run(const Words& w) {
        const std::string_view name = w[0];
        // The assignment yields true, so a valid batch line both sets the flag and reports
        // success.
        if (name == "batch") return noArguments(w) && (m_result.batch = true);
        if (name == "pwr") return power(w);
        if (name == "hbt" || name == "hbx") return heartbeat(w, name == "hbx");
        if (name == "eth") return ethernet(w);
        if (name == "wifi") return wifi(w);
        if (name == "evt") return event(w);
        if (name == "rep") return acknowledgement(w);
        if (name == "srv") return states(w, m_state.servers, text::kToolServers, 4);
        if (name == "chn") return states(w, m_state.channels, text::kToolChannels, 12);
        if (name == "pth") return states(w, m_state.paths, text::kToolPaths, 4);
        if (name == "cld") return cloud(w);
        if (name == "ios") return string(w, m_state.io, text::kToolInputsOutputs);
        if (name == "ext") return expansion(w);
        if (name == "mod") return announce(w, modemLine(m_target.identity, m_state));
        if (name == "poi") return announce(w, eventPointerLine(m_target.events.newestNumber()));
        return fail("unknown control line: " + std::string(name));
    }

private:
    bool fail(std::string message) {
        m_error = std::move(message);
        return false;
    }
    bool noArguments(const Words& w) {
        return w.size() == 1 || fail(std::string(w[0]) + " takes no value");
    }
    // Status lines exist only on the second generation; the first changes its state silently.
    void say(const std::string& line) {
        if (m_target.generation == Generation::Second) m_result.text += line;
    }
    bool announce(const Words& w, const std::string& line) {
        if (!noArguments(w)) return false;
        say(line);
        return true;
    }

    // The voltage is checked only for its characters and length and is kept as text, exactly as
    // typed. Without a second word the power counts as ok: "pwr 13.8" sets volts to 13.8 and
    // powerOk to true.
    bool power(const Words& w) {
        // pwr VOLTS [ok|fail]
        if (w.size() < 2 || w.size() > 3 || w[1].empty() || w[1].size() > 8 ||
            w[1].find_first_not_of("0123456789.") != std::string_view::npos)
            return fail("pwr takes a voltage and ok or fail");
        if (w.size() == 3 && w[2] != "ok" && w[2] != "fail")
            return fail("pwr takes a voltage and ok or fail");
        m_state.volts = std::string(w[1]);
        m_state.powerOk = w.size() == 2 || w[2] == "ok";
        say(powerLine(m_state));
        return true;
    }

    bool heartbeat(const Words& w, bool noPush) {
        if (!noArguments(w)) return false;
        say(heartbeatLine(m_target.clock, noPush));
        return true;
    }

    bool ethernet(const Words& w) {
        if (w.size() != 2 || (w[1] != "up" && w[1] != "down")) return fail("eth takes up or down");
        m_state.ethernetLink = w[1] == "up";
        say(ethernetLine(m_state));
        return true;
    }

    // Changes the state without printing a status line on either generation.
    bool wifi(const Words& w) {
        if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return fail("wifi takes on or off");
        m_state.wifiOn = w[1] == "on";
        return true;
    }

    // Missing arguments keep their defaults: "evt 1130 5" logs group 5, zone 1 and source 32. All
    // arguments are checked before the event is added, so a refused line leaves the log untouched.
    bool event(const Words& w) {
        // evt [CODE [GROUP [ZONE [SOURCE]]]]
        std::string code = "1130";
        long long group = 1, zone = 1;
        int source = 32;
        if (w.size() > 5) return fail("evt takes a code, a group, a zone and a source");
        if (w.size() > 1) {
            if (w[1].size() != 4 || !isDigits(w[1])) return fail("evt: the code has four digits");
            code = std::string(w[1]);
        }
        if (w.size() > 2 && !readNumber(w[2], 0, 99, group)) return fail("evt: group 0 to 99");
        if (w.size() > 3 && !readNumber(w[3], 0, 999, zone)) return fail("evt: zone 0 to 999");
        // A source code of 0 is taken to mean an unknown name.
        if (w.size() > 4 && (source = sourceCodeOf(w[4])) == 0)
            return fail("evt: source internal, extio, telco, serial or network");
        const SimEvent& added =
            m_target.events.add(source, code, static_cast<int>(group), static_cast<int>(zone),
                                m_target.clock.utcSeconds);
        say(toolLine(text::kToolEvent, liveEventValue(added)));
        return true;
    }

    // Without arguments it acknowledges the newest event on path 1 at the present device time. The
    // log is asked before the state changes, so an unknown event number leaves the paths alone.
    bool acknowledgement(const Words& w) {
        // rep [NUMBER [PATH [TIME]]]
        long long number = m_target.events.newestNumber(), path = 1;
        long long at = m_target.clock.utcSeconds;
        if (w.size() > 4) return fail("rep takes an event number, a path and a time");
        if (w.size() > 1 && !readNumber(w[1], 1, 999999, number))
            return fail("rep: not an event number");
        if (w.size() > 2 && !readNumber(w[2], 1, 4, path)) return fail("rep: path 1 to 4");
        if (w.size() > 3 && !readNumber(w[3], 0, 4102444800LL, at))
            return fail("rep: the time in seconds since 1970, or 0");
        const unsigned n = static_cast<unsigned>(number);
        if (!m_target.events.acknowledge(n, static_cast<int>(path), at))
            return fail("rep: no event " + std::to_string(number));
        // Path numbers start at 1, the state string at index 0: path 2 sets paths[1]. A time of 0
        // is still passed to the log but does not set the path's character.
        if (at != 0) m_state.paths[static_cast<std::size_t>(path - 1)] = '1';
        say(toolLine(text::kToolReport,
                     pathAcknowledgementValue(*m_target.events.find(n), static_cast<int>(path))));
        say(toolLine(text::kToolPaths, m_state.paths));
        return true;
    }

    // Shared by srv, chn and pth. The value replaces the whole string, so its length must be
    // exact; rep relies on that when it writes a single path by index.
    bool states(const Words& w, std::string& field, std::string_view tag, std::size_t length) {
        if (w.size() != 2 || !isStateString(std::string(w[1]), length))
            return fail(std::string(w[0]) + " takes " + std::to_string(length) +
                        " of the characters 1 0 * N -");
        field = std::string(w[1]);
        say(toolLine(tag, field));
        return true;
    }

    bool cloud(const Words& w) {
        static constexpr std::array<std::string_view, 3> kMedia{"eth", "mod", "wfi"};
        if (w.size() == 2 && w[1] == "off") {
            m_state.cloud.clear();
            say(cloudLine(m_state));
            return true;
        }
        // A wrong number of words skips each medium and ends at the message below. The stored name
        // is the word in capitals: 'e' - 'a' + 'A' is 'E', so eth becomes ETH.
        for (std::string_view medium : kMedia) {
            if (w.size() != 2 || w[1] != medium) continue;
            m_state.cloud.clear();
            for (char c : medium) m_state.cloud += static_cast<char>(c - 'a' + 'A');
            say(cloudLine(m_state));
            return true;
        }
        return fail("cld takes eth, mod, wfi or off");
    }

    bool string(const Words& w, std::string& field, std::string_view tag) {
        if (w.size() != 2) return fail(std::string(w[0]) + " takes one value without blanks");
        field = std::string(w[1]);
        say(toolLine(tag, field));
        return true;
    }

    bool expansion(const Words& w) {
        // A value with ':' as its third character announces a change of the modules.
        if (w.size() == 2 && w[1] == "changed") {
            // Only announces the change; the stored expansion value stays as it is.
            say(toolLine(text::kToolExpansion, text::kToolExpansionChanged));
            return true;
        }
        return string(w, m_state.expansion, text::kToolExpansion);
    }

    // All four refer to objects of the caller, so a command must not outlive the applyControlLine
    // call that made it.
    SimControlTarget& m_target;
    SimLiveState& m_state;
    SimControlResult& m_result;
    std::string& m_error;
};

}  // namespace

std::optional<std::string> unescapeControlText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size()) return std::nullopt;
        switch (text[i]) {
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                // i stands on the x here, so two more characters must follow. \x41 gives 4 * 16 +
                // 1 = 65, the letter A; i then moves to the second digit and the loop's own ++i
                // steps past it.
                if (i + 2 >= text.size()) return std::nullopt;
                const int high = hexValue(text[i + 1]);
                const int low = hexValue(text[i + 2]);
                if (high < 0 || low < 0) return std::nullopt;
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

bool applyControlLine(std::string_view line, SimControlTarget& target, SimControlResult& result,
                      std::string& error) {
    result = SimControlResult();
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty() || line.front() == '#') return true;
    if (line.starts_with(text::kToolPrefix)) {
        result.text = std::string(line) + std::string(text::kLineEnd);
        result.raw = true;
        return true;
    }
    if (line == "send" || line.starts_with("send ")) {
        // Trimming came first, so a blank at the end of the sent text has to be written as \x20. A
        // bare "send" has four characters, and substr(5) on it would throw, hence the length test.
        const std::optional<std::string> bytes =
            unescapeControlText(line.size() > 5 ? line.substr(5) : std::string_view());
        if (!bytes) {
            error = "send: a broken escape (\\r \\n \\t \\\\ \\xHH)";
            return false;
        }
        result.text = *bytes;
        result.raw = true;
        return true;
    }
    const Words w = words(line);
    ControlCommand command(target, result, error);
    if (command.run(w)) return true;
    result = SimControlResult();
    return false;
}

}  // namespace ostrel::sim
