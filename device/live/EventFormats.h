#pragma once
// The four event texts of the device, read into one event each:
//   A  the event list of a first-generation device (answer to "eread") and of the cloud relay:
//      "#" number "|" source "|" - "|" Contact ID text "|" receive time "|" Path #A time
//   B  the event list of a second-generation device (answer to "events"), fixed columns
//   C  a live event ("TOOL>EVT|" value), fixed columns, at least 37 characters
//   D  a path acknowledgement ("TOOL>REP|" value), 23 or 14 characters
// Times are seconds since 1970 UTC; 0 means none. A field too short or not a number gives
// "no value" (nullopt or 0), never a read past the text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

enum class EventFormat { A, B, C, D };

struct ParsedEvent {
    unsigned long number = 0;
    std::string source;   // the source name
    std::string code;     // four characters
    std::string cidText;  // code, group and zone as sent (nine characters), for the lookup
    int group = 0;
    int zone = 0;
    std::int64_t receivedAt = 0;
    std::array<std::int64_t, 4> acknowledgedAt{};  // per path A to D; 0 none
};

struct ParsedAcknowledgement {
    unsigned long number = 0;
    int path = 0;         // 0 to 3 (A to D)
    std::int64_t at = 0;  // 0: acknowledged without a time ("-")
};

// Source names: four-digit codes of format A, two-digit codes of formats B and C.
std::string sourceNameA(long code);
std::string sourceNameB(long code);

// One format A line (without its line end); nullopt when field 0 is not "#" and a number. The
// Contact ID text has every "A"/"a" read as 0. Group and zone are -1 when unreadable (in every
// format); the has...Field flags tell whether the line reached the two time fields.
struct ParsedEventA {
    ParsedEvent event;
    bool hasReceiveField = false;  // field 4 present and a number
    bool hasPathAField = false;    // field 5 present and a number
};
std::optional<ParsedEventA> parseEventLineA(std::string_view line);
std::optional<ParsedEvent> parseEventLineB(std::string_view line);
std::optional<ParsedEvent> parseLiveEventC(std::string_view text);
std::optional<ParsedAcknowledgement> parseAcknowledgementD(std::string_view text);

inline constexpr std::size_t kFormatAMaxLines = 10;
inline constexpr std::size_t kLiveEventMinLength = 37;
inline constexpr std::size_t kAcknowledgementLongLength = 23;
inline constexpr std::size_t kAcknowledgementShortLength = 14;

}  // namespace ostrel
