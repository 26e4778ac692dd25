#include "SecretMask.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ostrel {
namespace {

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string hexOf(std::string_view bytes, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0Fu]);
    }
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool namesSecret(std::string_view key) {
    static constexpr std::array<std::string_view, 6> kWords = {"password", "passwd", "pwd",
                                                               "key",      "secret", "token"};
    const std::string lower = lowerCase(trimmed(key));
    // "pin" only as the whole name: PingHost names no PIN.
    if (lower == "pin") return true;
    return std::any_of(kWords.begin(), kWords.end(), [&](std::string_view word) {
        return lower.find(word) != std::string::npos;
    });
}

}  // namespace

void SecretScrubber::addOne(std::string secret) {
    if (secret.size() < kShortestSecret) return;
    if (std::find(m_secrets.begin(), m_secrets.end(), secret) == m_secrets.end())
        m_secrets.push_back(std::move(secret));
}

void SecretScrubber::add(std::string_view secret) {
    secret = trimmed(secret);
    if (secret.size() < kShortestSecret) return;
    addOne(std::string(secret));
    addOne(hexOf(secret, true));
    addOne(hexOf(secret, false));
}

void SecretScrubber::addWithParts(std::string_view secret) {
    add(secret);
    std::size_t start = 0;
    while (start < secret.size()) {
        const std::size_t comma = std::min(secret.find(',', start), secret.size());
        add(secret.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string SecretScrubber::scrub(std::string_view text) const {
    std::vector<bool> masked(text.size(), false);
    bool any = false;
    for (const std::string& secret : m_secrets) {
        for (std::size_t at = text.find(secret); at != std::string_view::npos;
             at = text.find(secret, at + 1)) {
            std::fill(masked.begin() + static_cast<std::ptrdiff_t>(at),
                      masked.begin() + static_cast<std::ptrdiff_t>(at + secret.size()), true);
            any = true;
        }
    }
    if (!any) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!masked[i]) {
            out.push_back(text[i]);
        } else if (i == 0 || !masked[i - 1]) {
            out.append(kMaskedText);
        }
    }
    return out;
}

std::string maskedSettingsText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        const bool hasReturn = !line.empty() && line.back() == '\r';
        if (hasReturn) line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        const std::string_view head = trimmed(line);
        const bool comment = !head.empty() && (head.front() == ';' || head.front() == '#');
        if (equals != std::string_view::npos && !comment && namesSecret(line.substr(0, equals))) {
            out.append(line.substr(0, equals + 1));
            out.append(kMaskedText);
        } else {
            out.append(line);
        }
        if (hasReturn) out.push_back('\r');
        if (end < text.size()) out.push_back('\n');
        start = end + 1;
    }
    return out;
}

}  // namespace ostrel
