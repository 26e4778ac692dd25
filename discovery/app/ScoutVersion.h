#pragma once
// The names linkSCOUT shows and runs under.
namespace ostrel::scout {

// The dialog's title, also the name of the single-instance lock.
inline constexpr const char* kScoutTitle = "linkSCOUT v26.0604";
inline constexpr const char* kScoutName = "linkSCOUT";
inline constexpr const char* kScoutProgram = "linkscout";

}  // namespace ostrel::scout
