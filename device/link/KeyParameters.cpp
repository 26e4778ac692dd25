#include "KeyParameters.h"

#include <algorithm>
#include <cctype>

namespace ostrel {
namespace {

constexpr KeyParameter kFirstGeneration[] = {
    {"SRV1", "Key"},      {"SRV2", "Key"},   {"SRV3", "Key"},      {"SRV4", "Key"},
    {"MQTT", "Password"}, {"MQTT", "Topic"}, {"MQTT", "ClientId"},
};

constexpr KeyParameter kSecondGeneration[] = {
    {"srv1", "key"},      {"srv2", "key"},   {"srv3", "key"},       {"srv4", "key"},
    {"mqtt", "password"}, {"mqtt", "topic"}, {"mqtt", "client_id"},
};

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool listed(std::span<const KeyParameter> list, std::string_view section,
            std::string_view parameter) {
    return std::any_of(list.begin(), list.end(), [&](const KeyParameter& key) {
        return equalNoCase(key.section, section) && equalNoCase(key.parameter, parameter);
    });
}

}  // namespace

std::span<const KeyParameter> keyParametersV1() {
    return kFirstGeneration;
}

std::span<const KeyParameter> keyParametersV2() {
    return kSecondGeneration;
}

bool isKeyParameter(std::string_view section, std::string_view parameter) {
    return listed(kFirstGeneration, section, parameter) ||
           listed(kSecondGeneration, section, parameter);
}

}  // namespace ostrel
