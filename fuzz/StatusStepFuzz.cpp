// Random answers to every status round step and to "status" (GENERAL STATUS): the first
// byte picks the step, the rest is the answer.
#include "device/link/LinkState.h"
#include "device/live/StatusStepParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int step = data[0] % 11;
    const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
    ostrel::LiveStatusRecord r;
    const ostrel::CalendarTime now{2026, 12, 18, 20, 0, 0};
    if (step == 10) {
        ostrel::parseGeneralStatusAnswer(answer, r, now);
    } else {
        ostrel::SimCards sims;
        const auto lookup = [](long code) { return std::to_string(code); };
        ostrel::parseStatusStepAnswer(ostrel::job::kStatusRoundFirst + step, answer, r, lookup,
                                      &sims);
    }
    if (r.ethernetIp.size() > ostrel::LiveStatusRecord::kMaxAddressText ||
        r.wifiIp.size() > ostrel::LiveStatusRecord::kMaxAddressText)
        std::abort();
    return 0;
}
