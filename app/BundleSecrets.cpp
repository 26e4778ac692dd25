/*
 * Decides from a parameter's section, name and editor kind whether its value is secret, and makes
 * the text shown in its place.
 */
#include "BundleSecrets.h"

#include "device/link/KeyParameters.h"

#include <cctype>

namespace ostrel {
namespace {

// The editor kind of key values in the catalogue.
constexpr int kKeyEditorKind = 24;

std::string lowerCase(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values, which a plain char above 0x7F may have.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool isSecretParameter(std::string_view section, std::string_view parameter, int editorKind) {
    if (editorKind == kKeyEditorKind || isKeyParameter(section, parameter)) return true;
    const std::string name = lowerCase(parameter);
    // "pin" must match the whole name, since a search inside names would also hit "ping" or
    // "mapping". The password words may stand anywhere in the name.
    return name == "pin" || name.find("password") != std::string::npos ||
           name.find("passwd") != std::string::npos;
}

std::string lengthInPlaceOf(std::string_view value) {
    return "<" + std::to_string(value.size()) + " characters>";
}

}  // namespace ostrel
