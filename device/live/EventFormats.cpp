/*
 * Turns the four event texts into structs by position: format A is split at its bars, the other
 * three are cut at fixed columns. Each parser first tests the shape of its text and then the event
 * number, and either failure rejects the whole text. After that nothing is rejected: an unreadable
 * source, group, zone or time just takes a default. No state is kept between calls, so texts can
 * be parsed in any order.
 */
#include "EventFormats.h"

#include "device/live/StatusText.h"

#include <vector>

namespace ostrel {
namespace {

constexpr std::size_t kFormatBMinLength = 28;  // through the zone field
constexpr std::size_t kEventNumberDigits = 10;

// Exactly the characters [at, at + count) as a decimal number (blanks around it allowed).
std::optional<long long> fieldNumber(std::string_view text, std::size_t at, std::size_t count,
                                     std::size_t maxDigits = kMaxNumberDigits) {
    // substr throws when its start lies past the end and silently shortens a field that runs over
    // it; this test turns both cases into "no value".
    if (at + count > text.size()) return std::nullopt;
    return wholeNumber(trimmed(text.substr(at, count)), maxDigits);
}

// Keeps "unreadable" apart from a time of 0, which the format A flags need; seconds() below folds
// both into 0.
std::optional<std::int64_t> secondsField(std::string_view text) {
    const auto n = wholeNumber(trimmed(text), kMaxSecondsDigits);
    if (!n) return std::nullopt;
    return static_cast<std::int64_t>(*n);
}

std::int64_t seconds(std::string_view text) {
    return secondsField(text).value_or(0);
}

// Empty pieces are kept so that field positions hold: "#7||x" gives "#7", "" and "x". Even an
// empty line gives one piece, so f[0] always exists for the caller.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t p = 0;
    while (true) {
        const std::size_t bar = line.find('|', p);
        out.push_back(line.substr(p, bar == std::string_view::npos ? bar : bar - p));
        if (bar == std::string_view::npos) return out;
        p = bar + 1;
    }
}

// Callers pass -1 as none: it matches no case in the source name switches, so an unreadable source
// gets their default name.
int numberOr(std::optional<long long> n, int none) {
    return n ? static_cast<int>(*n) : none;
}

}  // namespace

std::string sourceNameA(long code) {
    switch (code) {
        case 16:
            return "Internal";
        case 32:
            return "Telco";
        case 48:
            return "Serial";
        case 64:
            return "Ethernet";
        case 240:
            return "Other";
        default:
            return "System";
    }
}

std::string sourceNameB(long code) {
    switch (code) {
        case 1:
            return "internal";
        case 2:
            return "extio";
        case 3:
            return "telco";
        case 4:
            return "serial";
        case 10:
            return "sms";
        case 20:
            return "network";
        default:
            return "-";
    }
}

std::optional<ParsedEventA> parseEventLineA(std::string_view line) {
    const std::vector<std::string_view> f = fields(line);
    if (f[0].size() < 2 || f[0][0] != '#') return std::nullopt;
    const auto number = wholeNumber(f[0].substr(1), kEventNumberDigits);
    if (!number) return std::nullopt;
    ParsedEventA a;
    ParsedEvent& e = a.event;
    e.number = static_cast<unsigned long>(*number);
    e.source = sourceNameA(f.size() > 1 ? numberOr(wholeNumber(f[1]), -1) : -1);
    if (f.size() > 3) {
        // A copy, because the line is only a view and the letters are replaced in place.
        // "1A3A01005" becomes "103001005": code "1030", group 1, zone 5. A shorter text keeps what
        // it has, and the missing group or zone becomes -1.
        std::string cid(f[3]);
        for (char& c : cid)
            if (c == 'A' || c == 'a') c = '0';
        e.code = cid.substr(0, 4);
        e.cidText = cid.substr(0, 9);
        e.group = numberOr(fieldNumber(cid, 4, 2), -1);
        e.zone = numberOr(fieldNumber(cid, 6, 3), -1);
    } else {
        e.group = e.zone = -1;
    }
    if (const auto at = f.size() > 4 ? secondsField(f[4]) : std::nullopt) {
        a.hasReceiveField = true;
        e.receivedAt = *at;
    }
    if (const auto at = f.size() > 5 ? secondsField(f[5]) : std::nullopt) {
        a.hasPathAField = true;
        e.acknowledgedAt[0] = *at;
    }
    return a;
}

std::optional<ParsedEvent> parseEventLineB(std::string_view line) {
    if (line.size() < kFormatBMinLength) return std::nullopt;
    const auto number = fieldNumber(line, 0, 4);
    if (!number) return std::nullopt;
    ParsedEvent e;
    e.number = static_cast<unsigned long>(*number);
    e.source = sourceNameB(numberOr(fieldNumber(line, 7, 2), -1));
    e.code = std::string(line.substr(17, 4));
    // Skips the separator columns 21 and 24, so "1130 01 005" gives the nine characters
    // "113001005".
    e.cidText = e.code + std::string(line.substr(22, 2)) + std::string(line.substr(25, 3));
    e.group = numberOr(fieldNumber(line, 22, 2), -1);
    e.zone = numberOr(fieldNumber(line, 25, 3), -1);
    const std::size_t open = line.find('(');
    const std::size_t close = open == std::string_view::npos ? open : line.find(')', open);
    if (close != std::string_view::npos)
        e.receivedAt = seconds(line.substr(open + 1, close - open - 1));
    for (int path = 0; path < 4; ++path) {
        const std::string marker = " " + std::to_string(path + 1) + ":";
        // Searching from the closing parenthesis keeps the text before it from matching a path
        // marker; a line without parentheses is searched from its start. With " 1:1700000000 2:0",
        // path 0 gets the time and path 1 stays 0.
        const std::size_t at = line.find(marker, close == std::string_view::npos ? 0 : close);
        if (at == std::string_view::npos) continue;
        std::string_view value = line.substr(at + marker.size());
        value = value.substr(0, value.find(' '));
        if (value.empty() || value[0] == '0') continue;
        e.acknowledgedAt[static_cast<std::size_t>(path)] = seconds(value);
    }
    return e;
}

std::optional<ParsedEvent> parseLiveEventC(std::string_view text) {
    // This length covers every fixed column below, as the time starts at 27 and ten digits end at
    // 37. The time is read to the end of the text, so trailing characters that are not part of a
    // number make it 0.
    if (text.size() < kLiveEventMinLength) return std::nullopt;
    const auto number = fieldNumber(text, 0, 6);
    if (!number) return std::nullopt;
    ParsedEvent e;
    e.number = static_cast<unsigned long>(*number);
    e.source = sourceNameB(numberOr(fieldNumber(text, 7, 2), -1));
    e.code = std::string(text.substr(15, 4));
    e.cidText = e.code + std::string(text.substr(20, 2)) + std::string(text.substr(23, 3));
    e.group = numberOr(fieldNumber(text, 20, 2), -1);
    e.zone = numberOr(fieldNumber(text, 23, 3), -1);
    e.receivedAt = seconds(text.substr(27));
    return e;
}

std::optional<ParsedAcknowledgement> parseAcknowledgementD(std::string_view text) {
    // The time starts at column 13, so 23 characters leave ten for it and 14 leave one, the "-".
    if (text.size() != kAcknowledgementLongLength && text.size() != kAcknowledgementShortLength)
        return std::nullopt;
    const std::string_view word = text.substr(7, 5);
    // "P3Ack" gives path 2; the digit must be 1 to 4, so the path always fits the four entries of
    // acknowledgedAt.
    if (word[0] != 'P' || word.substr(2) != "Ack" || word[1] < '1' || word[1] > '4')
        return std::nullopt;
    const auto number = fieldNumber(text, 0, 6);
    if (!number) return std::nullopt;
    ParsedAcknowledgement ack;
    ack.number = static_cast<unsigned long>(*number);
    ack.path = word[1] - '1';
    ack.at = seconds(text.substr(13));
    return ack;
}

}  // namespace ostrel
