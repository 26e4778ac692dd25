#include "ConsoleSink.h"

#include <algorithm>

namespace ostrel::ui {
namespace {

constexpr std::size_t kHostMaskedChars = 7;
constexpr std::size_t kPortMaskedChars = 3;
constexpr std::string_view kRelayPorts[] = {"16181", "46181"};
constexpr std::string_view kStatusMarkers[] = {"TOOL>", "TOH _"};

void maskFirst(std::string& text, std::string_view what, std::size_t masked) {
    if (what.empty()) return;
    const std::size_t at = text.find(what);
    if (at == std::string::npos) return;
    const std::size_t from = at + 1;
    const std::size_t count = std::min(masked, text.size() - from);
    text.replace(from, count, count, '*');
}

}  // namespace

std::string maskRelayDetails(std::string_view text, std::string_view relayHost) {
    std::string out(text);
    maskFirst(out, relayHost, kHostMaskedChars);
    for (std::string_view port : kRelayPorts) maskFirst(out, port, kPortMaskedChars);
    return out;
}

std::optional<std::string> consoleTextToShow(std::string_view text, const ConsoleSinkState& state) {
    if (state.jobRunning && !state.debugConsole) return std::nullopt;
    if (state.mainVersion == 2) {
        for (std::string_view marker : kStatusMarkers) {
            if (text.find(marker) != std::string_view::npos) return std::nullopt;
        }
    }
    return maskRelayDetails(text, state.relayHost);
}

}  // namespace ostrel::ui
