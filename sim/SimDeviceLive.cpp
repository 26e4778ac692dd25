// The live side of the simulated device: the answers about its state (status, the status
// round commands, the event lists), the scheduled status line batches and the control lines.
#include "sim/DeviceTexts.h"
#include "sim/SimControl.h"
#include "sim/SimDevice.h"
#include "sim/SimStatusAnswers.h"
#include "sim/SimToolLines.h"

#include <algorithm>
#include <cstdlib>

namespace ostrel::sim {

namespace {

unsigned toCount(std::string_view text) {
    const int value = std::atoi(std::string(text).c_str());
    return value > 0 ? static_cast<unsigned>(value) : 0u;
}

std::string_view firstWordOf(std::string_view text, std::string_view* rest = nullptr) {
    const std::size_t blank = text.find(' ');
    if (rest != nullptr)
        *rest = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return text.substr(0, blank);
}

}  // namespace

// First generation "eread START COUNT": COUNT events from the START-th newest, newest first.
// Second generation "events": the whole log, oldest first.
std::string SimDevice::eventList(std::string_view argument) const {
    const std::vector<SimEvent>& all = m_events.events();
    std::string out;
    if (m_options.generation == Generation::First) {
        std::string_view rest;
        const unsigned start = toCount(firstWordOf(argument, &rest));
        const unsigned count =
            rest.empty() ? kDefaultEventsPerRead : std::min(toCount(rest), kMaxEventsPerRead);
        unsigned index = 0, listed = 0;
        for (auto it = all.rbegin(); it != all.rend() && listed < count; ++it, ++index) {
            if (index < start) continue;
            out += firstGenerationEventLine(*it) + "\r\n";
            ++listed;
        }
        return out;
    }
    for (const SimEvent& event : all) out += secondGenerationEventLine(event) + "\r\n";
    return out;
}

// The answer to "status"; countBanner: a banner that still shows the configuration not ready
// counts as shown.
std::string SimDevice::statusAnswer(bool countBanner) {
    const ClockView clock{m_clockSet, deviceClock()};
    const bool shorten = m_options.faults.shortStatus;
    if (m_options.generation == Generation::First) {
        const std::string block =
            firstGenerationStatusBlock(clock, m_options.identity, m_live, m_events.newestNumber());
        return shorten ? shortenedFirstGenerationBlock(block) : block;
    }
    const bool ready = m_configNotReady == 0;
    if (!ready && countBanner) --m_configNotReady;
    const std::string banner =
        secondGenerationStatusBanner(m_options.identity, clock, m_live, ready);
    return withPrompt(shorten ? shortenedSecondGenerationAnswer(banner) : banner);
}

std::string SimDevice::statusRoundReply(std::string_view command) const {
    const std::string* apn1 = m_working.value("sim1", "apn");
    const std::string* apn2 = m_working.value("sim2", "apn");
    const StatusContext context{m_options.identity, m_live,
                                apn1 ? std::string_view(*apn1) : std::string_view(),
                                apn2 ? std::string_view(*apn2) : std::string_view()};
    const std::string answer = statusRoundAnswer(command, context);
    return withPrompt(m_options.faults.shortStatus ? shortenedSecondGenerationAnswer(answer)
                                                   : answer);
}

SimOutput SimDevice::tick() {
    if (!m_options.statusLines) return {};
    return liveStep();
}

SimOutput SimDevice::liveStep() {
    SimOutput output;
    ++m_tickCount;
    if (m_options.generation == Generation::First) {
        if (m_tickCount % kTicksPerEvent == 0) addScheduledEvent();
        return output;
    }
    std::string batch = scheduledBatch();
    if (m_options.faults.shortStatus) batch = shortenedToolLines(batch);
    output.chunks = toChunks(withLogLines(std::move(batch)));
    return output;
}

// The first batch tells the whole state; every batch the power, every third a new event and
// its acknowledgement on path A; the heartbeat comes last.
std::string SimDevice::scheduledBatch() {
    std::string batch;
    if (m_tickCount == 1) {
        batch += ethernetLine(m_live);
        batch += cloudLine(m_live);
        batch += toolLine(text::kToolServers, m_live.servers);
        batch += toolLine(text::kToolChannels, m_live.channels);
        batch += toolLine(text::kToolPaths, m_live.paths);
        batch += toolLine(text::kToolInputsOutputs, m_live.io);
        batch += toolLine(text::kToolExpansion, m_live.expansion);
        batch += modemLine(m_options.identity, m_live);
    }
    batch += powerLine(m_live);
    if (m_tickCount % kTicksPerEvent == 0) {
        addScheduledEvent();
        const SimEvent& event = m_events.events().back();
        batch += toolLine(text::kToolEvent, liveEventValue(event));
        batch += toolLine(text::kToolReport, pathAcknowledgementValue(event, 1));
        batch += eventPointerLine(event.number);
    }
    batch += heartbeatLine({m_clockSet, deviceClock()}, m_clockPushed);
    return batch;
}

// A periodic test report over the network, acknowledged on path A two seconds later.
void SimDevice::addScheduledEvent() {
    const std::int64_t at = deviceClock();
    const unsigned number = m_events.add(64, "1602", 0, 0, at).number;
    m_events.acknowledge(number, 1, at + 2);
}

bool SimDevice::control(std::string_view line, SimOutput& output, std::string& error) {
    SimControlTarget target{m_options.generation,
                            m_options.identity,
                            m_live,
                            m_events,
                            ClockView{m_clockSet, deviceClock()},
                            m_clockPushed};
    SimControlResult result;
    if (!applyControlLine(line, target, result, error)) return false;
    std::string text = std::move(result.text);
    // Lines the device builds itself come cut short like all its status lines; raw ones not.
    if (m_options.faults.shortStatus && !result.raw) text = shortenedToolLines(text);
    if (!text.empty())
        for (std::string& chunk : toChunks(text)) output.chunks.push_back(std::move(chunk));
    if (result.batch)
        for (std::string& chunk : liveStep().chunks) output.chunks.push_back(std::move(chunk));
    return true;
}

}  // namespace ostrel::sim
