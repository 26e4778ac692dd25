/*
 * Routes each typed key to one of four profile files by the file id it carries, then reads or
 * writes there with the key's own section, name and default. Text is cut to the key's maxLength
 * before it is written.
 */
#include "Settings.h"

namespace ostrel {

// The profile files take their paths from m_files, which is declared first and so already holds
// them; files itself has been moved from.
Settings::Settings(SettingsFiles files)
    : m_files(std::move(files)),
      m_programInit(m_files.programInit),
      m_init(m_files.init),
      m_gui(m_files.gui),
      m_shipped(m_files.shipped) {}

const ProfileFile& Settings::file(SettingsFileId id) const {
    switch (id) {
        case SettingsFileId::ProgramInit:
            return m_programInit;
        case SettingsFileId::Init:
            return m_init;
        case SettingsFileId::Gui:
            return m_gui;
        case SettingsFileId::Shipped:
            return m_shipped;
    }
    return m_init;
}

int Settings::get(const IntSetting& s) const {
    return file(s.file).readInt(s.section, s.key, s.defaultValue);
}

std::string Settings::get(const TextSetting& s) const {
    return get(s, s.defaultValue ? s.defaultValue : "");
}

std::string Settings::get(const TextSetting& s, const std::string& derivedDefault) const {
    return file(s.file).readString(s.section, s.key, derivedDefault, s.maxLength);
}

bool Settings::set(const IntSetting& s, int value) const {
    return file(s.file).write(s.section, s.key, std::to_string(value));
}

bool Settings::set(const TextSetting& s, const std::string& value) const {
    // The limit counts bytes: kSystemLang allows 2, so "english" is stored as "en".
    return file(s.file).write(s.section, s.key, value.substr(0, s.maxLength));
}

}  // namespace ostrel
