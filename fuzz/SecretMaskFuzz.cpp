// The masking of the support bundle on arbitrary texts: the first byte gives the length of a
// secret that follows, the rest is a settings file or a log. No occurrence of the secret (of
// the length looked for, and without the mask's own character) may survive the scrubbing, and
// the settings masking keeps every line.
#include "core/SecretMask.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t secretLength = std::min<std::size_t>(data[0] % 24, size - 1);
    const std::string secret(reinterpret_cast<const char*>(data + 1), secretLength);
    const std::string_view text(reinterpret_cast<const char*>(data + 1 + secretLength),
                                size - 1 - secretLength);

    ostrel::SecretScrubber secrets;
    secrets.addWithParts(secret);
    const std::string scrubbed = secrets.scrub(text);
    std::string_view kept(secret);
    while (!kept.empty() && (kept.front() == ' ' || (kept.front() >= '\t' && kept.front() <= '\r')))
        kept.remove_prefix(1);
    while (!kept.empty() && (kept.back() == ' ' || (kept.back() >= '\t' && kept.back() <= '\r')))
        kept.remove_suffix(1);
    if (kept.size() >= ostrel::SecretScrubber::kShortestSecret &&
        kept.find('*') == std::string_view::npos && scrubbed.find(kept) != std::string::npos)
        std::abort();

    const std::string masked = ostrel::maskedSettingsText(text);
    if (std::count(masked.begin(), masked.end(), '\n') !=
        std::count(text.begin(), text.end(), '\n'))
        std::abort();
    return 0;
}
