#include "relaysim/Tokens.h"

namespace ostrel::relaysim {

std::vector<std::string> splitTokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = text.find('[', at);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find(']', open + 1);
        if (close == std::string_view::npos) break;
        tokens.emplace_back(text.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return tokens;
}

std::string bracketed(std::string_view token) {
    std::string text;
    text.reserve(token.size() + 2);
    text += '[';
    text.append(token);
    text += ']';
    return text;
}

}  // namespace ostrel::relaysim
