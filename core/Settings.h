#pragma once
// Typed access to the settings key table. Values are read from the files at each call (the
// files are small) and written back at once, as the profile functions do.
#include "ProfileFile.h"
#include "SettingsKeys.h"

#include <string>

namespace ostrel {

struct SettingsFiles {
    std::string programInit;  // program folder + "/init.ini"
    std::string init;         // working directory + "/init.ini"
    std::string gui;          // working directory + "/gui.ini"
    std::string shipped;      // the shipped settings file in the program folder
};

class Settings {
public:
    explicit Settings(SettingsFiles files) : m_files(std::move(files)) {}

    const SettingsFiles& files() const { return m_files; }
    ProfileFile file(SettingsFileId id) const;

    int get(const IntSetting& s) const;
    // Keys with a derived default (nullptr in the table) give an empty text when missing.
    std::string get(const TextSetting& s) const;
    // The same key with a default computed by its owner (derived defaults).
    std::string get(const TextSetting& s, const std::string& derivedDefault) const;

    bool set(const IntSetting& s, int value) const;
    bool set(const TextSetting& s, const std::string& value) const;

private:
    SettingsFiles m_files;
};

}  // namespace ostrel
