#include "RelayLogMask.h"

namespace ostrel {
namespace {

constexpr char kMask = '*';

// "[+|x]" is a login answer (one digit); anything longer in a "+|" token is a password.
void maskLoginTokens(std::string& text) {
    std::size_t position = 0;
    while ((position = text.find("[+|", position)) != std::string::npos) {
        const std::size_t start = position + 3;
        const std::size_t end = text.find(']', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        if (stop - start > 1)
            for (std::size_t i = start; i < stop; ++i) text[i] = kMask;
        position = stop;
    }
}

void maskOccurrences(std::string& text, std::string_view password) {
    if (password.empty()) return;
    std::size_t position = 0;
    while ((position = text.find(password, position)) != std::string::npos) {
        for (std::size_t i = 0; i < password.size(); ++i) text[position + i] = kMask;
        position += password.size();
    }
}

}  // namespace

std::string maskRelayText(std::string_view plain, std::string_view password) {
    std::string text(plain);
    maskLoginTokens(text);
    maskOccurrences(text, password);
    return text;
}

}  // namespace ostrel
