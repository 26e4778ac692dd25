#include "Settings.h"

namespace ostrel {

ProfileFile Settings::file(SettingsFileId id) const {
    switch (id) {
    case SettingsFileId::ProgramInit: return ProfileFile(m_files.programInit);
    case SettingsFileId::Init: return ProfileFile(m_files.init);
    case SettingsFileId::Gui: return ProfileFile(m_files.gui);
    case SettingsFileId::Shipped: return ProfileFile(m_files.shipped);
    }
    return ProfileFile(m_files.init);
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
    return file(s.file).write(s.section, s.key, value.substr(0, s.maxLength));
}

}  // namespace ostrel
