#include "LoadForDevice.h"

#include "core/Shell.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileHost.h"
#include "store/ParameterStore.h"

namespace ostrel {
namespace {
constexpr const char* kOlderFileText =
    "The file version is older than the connected device and needs to be converted. Please check "
    "the converted data!";
constexpr const char* kVersionProblemTitle = "Version problem";
constexpr const char* kConversionFailedText =
    "The file's values could not be converted for the connected device; they were not taken "
    "over. Load the file again, or read the device.";
}  // namespace

LoadResult loadConfigurationForDevice(ConfigFiles& files, ConfigFileHost& host,
                                      ParameterStore& store, Shell& shell,
                                      const std::string& path) {
    const int before = host.mainVersion();
    if (!(path.empty() ? files.load() : files.loadFrom(path))) return LoadResult::NotLoaded;
    const bool deviceConnected = host.usbPortOpen() || host.cloudDeviceLoggedIn();
    if (!(before == 2 && host.mainVersion() == 1 && deviceConnected)) return LoadResult::Loaded;
    shell.messageBox(kOlderFileText, kVersionProblemTitle, MessageButtons::Ok,
                     MessageIcon::Information);
    const bool converted = store.convertToMainVersion2(false, true);
    host.setMainVersion(2);
    shell.refreshTitle();
    if (!converted) {
        // The conversion kept nothing: writing now would send the second-generation table's
        // earlier values under the file's name, so the user hears of it.
        shell.messageBox(kConversionFailedText, kVersionProblemTitle, MessageButtons::Ok,
                         MessageIcon::Warning);
        return LoadResult::ConversionFailed;
    }
    if (shell.currentPage() == page::kExpert) shell.refreshPage(page::kExpert);
    return LoadResult::Loaded;
}

}  // namespace ostrel
