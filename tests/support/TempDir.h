#pragma once
// A temporary folder removed with everything in it when the object goes away.
#include <filesystem>
#include <string>

namespace ostrel::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

    // Writes a file below the folder (creating its folders) and returns its path.
    std::string write(const std::string& name, const std::string& contents) const;
    // The whole contents of a file, or an empty text.
    static std::string read(const std::string& path);

private:
    std::filesystem::path m_path;
};

}  // namespace ostrel::test
