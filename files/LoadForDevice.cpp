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
constexpr const char* kNoConversionText =
    "This file is of the first main version; converting it for a second-generation device is not "
    "available yet. "
    "The file's values were not taken over.";
}  // namespace

LoadResult loadConfigurationForDevice(ConfigFiles& files, ConfigFileHost& host,
                                      ParameterStore& store, Shell& shell) {
    const int before = host.mainVersion();
    if (!files.load()) return LoadResult::NotLoaded;
    const bool deviceConnected = host.usbPortOpen() || host.cloudDeviceLoggedIn();
    if (!(before == 2 && host.mainVersion() == 1 && deviceConnected)) return LoadResult::Loaded;
    shell.messageBox(kOlderFileText, kVersionProblemTitle, MessageButtons::Ok,
                     MessageIcon::Information);
    const bool converted = store.convertLoadedValuesToMainVersion2();
    host.setMainVersion(2);
    shell.refreshTitle();
    if (!converted) {
        // Taking the first-generation values as they are would write the device's own values
        // back under the file's name: say so instead.
        shell.messageBox(kNoConversionText, kVersionProblemTitle, MessageButtons::Ok,
                         MessageIcon::Warning);
        return LoadResult::ConversionUnavailable;
    }
    if (shell.currentPage() == page::kExpert) shell.refreshPage(page::kExpert);
    return LoadResult::Loaded;
}

}  // namespace ostrel
