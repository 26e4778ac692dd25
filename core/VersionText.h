#pragma once
// The program's version text and the main window title, which also names the running instance.
#include <array>
#include <string_view>

namespace ostrel {

inline constexpr int kVersionMajor = 26;
inline constexpr int kVersionBuild = 901;
inline constexpr std::string_view kProgramName = "OSTREL Tool";

namespace version_detail {

// "v%02d.%04d" of major and build, at compile time (major below 100, build below 10000).
constexpr std::array<char, 9> versionChars(int major, int build) {
    return {'v',
            static_cast<char>('0' + major / 10 % 10),
            static_cast<char>('0' + major % 10),
            '.',
            static_cast<char>('0' + build / 1000 % 10),
            static_cast<char>('0' + build / 100 % 10),
            static_cast<char>('0' + build / 10 % 10),
            static_cast<char>('0' + build % 10),
            '\0'};
}

inline constexpr auto kVersionChars = versionChars(kVersionMajor, kVersionBuild);

// "%s %s" of the program name and the version text.
constexpr std::array<char, kProgramName.size() + 1 + 8 + 1> titleChars() {
    std::array<char, kProgramName.size() + 1 + 8 + 1> out{};
    std::size_t i = 0;
    for (char c : kProgramName) out[i++] = c;
    out[i++] = ' ';
    for (std::size_t k = 0; k < 8; ++k) out[i++] = kVersionChars[k];
    out[i] = '\0';
    return out;
}

inline constexpr auto kTitleChars = titleChars();

}  // namespace version_detail

// "v26.0901"
inline constexpr std::string_view kVersionText{version_detail::kVersionChars.data(), 8};
// "OSTREL Tool v26.0901"
inline constexpr std::string_view kWindowTitle{version_detail::kTitleChars.data(),
                                               version_detail::kTitleChars.size() - 1};

static_assert(kVersionMajor < 100 && kVersionBuild < 10000, "the version text has fixed widths");

}  // namespace ostrel
