#pragma once
// Scripted answers of a device of either generation, for PtyDevice. The texts follow the two
// console dialects: first generation prompt "\r\n> ", second generation prompt "qx:>\r\n".
#include <string>
#include <vector>

namespace ostrel::test {

struct ScriptedDevice {
    int generation = 2;
    std::string password = "6817";
    std::string serialNumber = "HX-81AB12";
    bool clockSet = true;
    bool alreadyInConfigMode = false;  // the first "config" is refused as a double login
    bool answerStatus = true;          // false: "status" gets no answer
    bool answerIdent = true;           // false: the test writes the identification itself

    std::vector<std::string> operator()(const std::string& line);

    static std::string statusBannerV1();
    static std::string statusBannerV2(bool clockSet);
    std::string identV1() const;
    std::string identV2() const;
};

}  // namespace ostrel::test
