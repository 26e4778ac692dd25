#pragma once
// The parameters whose values are keys (editor kind 24 in the catalogue): the servers'
// encryption keys and the MQTT password, topic and client ID, in each generation's spelling.
// Their values never reach a log; the serial log masks them as it masks the device password.
// The lists mirror the catalogue's kind-24 rows (a test holds them to data.db).
#include <span>
#include <string_view>

namespace ostrel {

struct KeyParameter {
    std::string_view section;
    std::string_view parameter;
};

// The key-kind rows of table Ostrel (first generation) and of table Ostrel_v2.
std::span<const KeyParameter> keyParametersV1();
std::span<const KeyParameter> keyParametersV2();

// The pair names a key-kind parameter of either generation. Compared without regard to case:
// the generations spell sections and names differently, and a key is masked rather than shown
// when in doubt.
bool isKeyParameter(std::string_view section, std::string_view parameter);

}  // namespace ostrel
