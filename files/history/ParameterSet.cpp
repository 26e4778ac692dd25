/*
 * Turns the bytes of a configuration file into a ParameterSet. readParameterFile reads the file,
 * checks its shape, deciphers it and picks out the password, then leaves the text to
 * parameterSetOfText and wipes its own buffers. The text parser keeps the first of repeated
 * sections and keys and converts names and values to UTF-8.
 */
#include "ParameterSet.h"

#include "core/CodePage.h"
#include "files/ConfigFileText.h"
#include "files/ConfigTextSections.h"

#include <cstring>
#include <set>

namespace ostrel {
namespace {

using namespace config_file;

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ASCII text is already valid UTF-8, so the code page is asked only when a byte has its high bit
// set.
std::string utf8Of(const CodePage& codePage, std::string_view eightBit) {
    return isAscii(eightBit) ? std::string(eightBit) : codePage.toUtf8(eightBit);
}

// explicit_bzero is not optimised away as a plain memset could be. It has to come before clear,
// which sets the size to 0 and does not erase the characters.
void wipe(std::string& secret) {
    if (!secret.empty()) explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace

// The pointer leads into the map and is valid only while that entry exists.
const std::string* ParameterSet::find(std::string_view section, std::string_view parameter) const {
    const auto it = values.find({std::string(section), std::string(parameter)});
    return it == values.end() ? nullptr : &it->second;
}

ParameterSet parameterSetOfText(std::string_view text, const CodePage& codePage) {
    ParameterSet set;
    set.mainVersion = mainVersionOfFileVersion(fileVersionOf(text));
    // Holds the section names as they stand in the text, before conversion to UTF-8.
    std::set<std::string> seen;
    for (ConfigTextSection& section : splitConfigText(text)) {
        // A load finds a section's keys under its first header only.
        if (!seen.insert(section.name).second) continue;
        // Login data stays out of the values, so a comparison of sets never meets the password.
        if (section.name == kLoginSection) continue;
        if (section.name == kDeviceSection) {
            // The first dev_id that is not empty is taken.
            for (const auto& [key, value] : section.pairs)
                if (key == "dev_id" && set.deviceId.empty()) set.deviceId = utf8Of(codePage, value);
            continue;
        }
        const std::string name = utf8Of(codePage, section.name);
        // The first pair of a name counts, as the ini reader finds it first.
        for (const auto& [key, value] : section.pairs)
            set.values.try_emplace({name, utf8Of(codePage, key)}, utf8Of(codePage, value));
    }
    return set;
}

ParameterFile readParameterFile(const std::string& path, const Key128& fileKey,
                                const CodePage& codePage, std::string_view notFoundMarker) {
    ParameterFile file;
    std::string bytes;
    std::size_t size = 0;
    switch (readFileBytes(path, kMaxBytes, bytes, size)) {
        case FileReadResult::CannotOpen:
            file.problem = path + " cannot be read";
            return file;
        case FileReadResult::TooLarge:
            file.problem = path + " is too large for a configuration file (" +
                           std::to_string(size) + " bytes)";
            return file;
        case FileReadResult::Ok:
            break;
    }
    const ConfigFileShape shape = configFileShape(bytes, fileKey);
    if (shape != ConfigFileShape::Configuration) {
        // The problem text needs the size of the bytes, so it is built before they are wiped.
        file.problem = configFileProblem(shape, path, bytes.size());
        wipe(bytes);
        return file;
    }
    // Has to be asked of the raw bytes, before they are wiped below.
    file.enciphered = !isPlainTextFile(bytes);
    std::string text = configTextOf(bytes, fileKey);
    wipe(bytes);
    // Read from the text itself, because the set built next leaves out the login section.
    file.filePassword = filePasswordOf(text, notFoundMarker);
    file.set = parameterSetOfText(text, codePage);
    wipe(text);
    return file;
}

}  // namespace ostrel
