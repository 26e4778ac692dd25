#pragma once
// The simulated device's event log and the line forms it prints events in.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::sim {

struct SimEvent {
    unsigned number = 0;
    int source = 0;  // first-generation source code (16 internal, 32 telco, 48 serial, 64 ethernet)
    std::string code;  // four-digit Contact ID code
    int group = 0;
    int zone = 0;
    std::int64_t receivedAt = 0;                   // seconds since 1970, UTC
    std::array<std::int64_t, 4> acknowledgedAt{};  // per path; 0: not acknowledged
};

// Second-generation two-digit source code for a first-generation one.
int secondGenerationSource(int firstGenerationSource);

// "#n|source|0|code group zone (zeros of the code as 'A')|received|path A".
std::string firstGenerationEventLine(const SimEvent& event);
// The "events" answer line: number at 0-3, source at 7-8, code at 17-20, group at 22-23,
// zone at 25-27, "(received)", then " 1:" to " 4:" with the acknowledgement times.
std::string secondGenerationEventLine(const SimEvent& event);
// The value of a "TOOL>EVT|" line: number 0-5, source 7-8, code 15-18, group 20-21,
// zone 23-25, received time from 27 (ten digits: 37 characters in all).
std::string liveEventValue(const SimEvent& event);
// The value of a "TOOL>REP|" line for path 1..4: number 0-5, "P%dAck" 7-11, time from 13
// (ten digits: 23 characters; "0" when not acknowledged: 14).
std::string pathAcknowledgementValue(const SimEvent& event, int path);

// The first-generation source code of a source name ("internal", "extio", "telco", "serial",
// "network"); 0 for another word.
int sourceCodeOf(std::string_view name);

class SimEventLog {
public:
    // The device keeps this many events; the oldest goes when a new one comes.
    static constexpr std::size_t kMaxEvents = 100;

    // A few events received in the hour before the given time.
    static SimEventLog withSampleEvents(std::int64_t now);

    const SimEvent& add(int source, std::string code, int group, int zone, std::int64_t receivedAt);
    // False when the log holds no event of that number or the path is not 1 to 4.
    bool acknowledge(unsigned number, int path, std::int64_t at);
    const SimEvent* find(unsigned number) const;

    const std::vector<SimEvent>& events() const { return m_events; }  // oldest first
    // The newest event number, 0 when the log is empty.
    unsigned newestNumber() const;

private:
    std::vector<SimEvent> m_events;
};

}  // namespace ostrel::sim
