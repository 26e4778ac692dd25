#pragma once
// Typed access to the settings key table. Values come from the files as they are on disk (each
// file is parsed again only when it changed, see ProfileFile) and are written back at once, as
// the profile functions do. Copies of a Settings share what was read.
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
    explicit Settings(SettingsFiles files);

    const SettingsFiles& files() const { return m_files; }
    const ProfileFile& file(SettingsFileId id) const;

    int get(const IntSetting& s) const;
    // Keys with a derived default (nullptr in the table) give an empty text when missing.
    std::string get(const TextSetting& s) const;
    // The same key with a default computed by its owner (derived defaults).
    std::string get(const TextSetting& s, const std::string& derivedDefault) const;

    bool set(const IntSetting& s, int value) const;
    bool set(const TextSetting& s, const std::string& value) const;

private:
    SettingsFiles m_files;
    ProfileFile m_programInit, m_init, m_gui, m_shipped;
};

}  // namespace ostrel
