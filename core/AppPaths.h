#pragma once
// Every folder and file path of the program, built once at start-up.
#include <string>

namespace ostrel {

class Settings;

struct AppPaths {
    std::string programDir;      // the folder of the executable (never lower-cased)
    std::string workDir;         // documents folder + "/OSTREL", or the program folder
    std::string programInitIni;  // programDir + "/init.ini" (only [WORKDIR] is read from it)
    std::string initIni;         // workDir + "/init.ini"
    std::string guiIni;          // workDir + "/gui.ini"
    std::string shippedIni;      // programDir + "/defaults.ini"
    std::string systemDef;       // workDir + "/system.def"
    std::string dataDb;          // workDir + "/data.db"
    std::string collationLib;    // programDir + "/unifuzz.so"
    std::string iconDir;         // programDir + "/ICON/"
    std::string fwDir;           // workDir + "/FW"
    std::string qxfDir;          // workDir + "/QXF"
    std::string autoSaveDir;     // workDir + "/QXF/AutoSave"
    std::string logDir;          // workDir + "/LOG"
    std::string getConfigIni;    // workDir + "/getconfig.ini"
    std::string writeSetIni;     // workDir + "/ostrel.ini"
};

}  // namespace ostrel
