#include "RelayTokens.h"

namespace ostrel {

std::vector<std::string> splitRelayTokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t position = 0;
    while (tokens.size() < kMaxRelayTokens) {
        const std::size_t open = text.find('[', position);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find(']', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view token = text.substr(open + 1, close - open - 1);
        tokens.emplace_back(token.substr(0, kMaxRelayTokenLength));
        position = close + 1;
    }
    return tokens;
}

}  // namespace ostrel
