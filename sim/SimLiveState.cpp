#include "sim/SimLiveState.h"

namespace ostrel::sim {

SimLiveState defaultLiveState(Generation generation) {
    SimLiveState state;
    state.sims[0] = {"216701234567890", "SimNet", "LTE", "10.64.12.7", 23};
    state.sims[1] = {"216301234567891", "OtherNet", "GSM", "10.80.3.41", 17};
    if (generation == Generation::First) {
        state.io = "00000000/00";  // eight inputs idle, two outputs off
    } else {
        state.io = "0000/00/0";             // four inputs idle, two outputs off, tamper closed
        state.expansion = "11111111/0000";  // one module: eight inputs normal, four outputs off
    }
    return state;
}

bool simPresent(const SimIdentity& identity, int slot) {
    const std::string& ccid = slot == 1 ? identity.ccid1 : identity.ccid2;
    return !ccid.empty() && ccid != "-";
}

bool isStateString(const std::string& text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (c != '1' && c != '0' && c != '*' && c != 'N' && c != '-') return false;
    return true;
}

}  // namespace ostrel::sim
