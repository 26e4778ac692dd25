#pragma once
// The configuration frame the device prints in answer to "getconfig": the first generation
// frames the text with "*** START (LEN:n)" and "*** END (CRC:0xXXXX)", the second with a header
// holding "Length:" and "CRC:" and the text from the first '[' up to "[END]\r\n". The reader
// checks length and checksum, hands a good text to the parameter store as the device's values
// and moves the job on: a read finishes, a write starts sending lines, a firmware upgrade
// continues. A bad frame stores nothing.
#include "core/StatusLineTexts.h"
#include "device/link/LinkContext.h"
#include "device/transfer/ConfigFrame.h"
#include "device/transfer/ProgressWindow.h"

#include <string>
#include <string_view>

namespace ostrel {

// What the reader hands a checked text to, and the firmware step that follows a read.
class ConfigReadTarget {
public:
    virtual ~ConfigReadTarget() = default;
    // `apply configuration text` with the device as source; the job code selects how the
    // edited values follow. False when the rows could not be read.
    virtual bool applyDeviceConfiguration(std::string_view text, int jobCode) = 0;
    // A configuration file of what the device holds now (QXF/AutoSave).
    virtual void autosave() = 0;
    // Job 8 with the main-version change flag: the configuration has been read and autosaved;
    // convert the first-generation parameters and send the drive format command.
    virtual void continueUpgradeAfterConfigRead() {}
};

class ConfigReader {
public:
    static constexpr const char* kSuccessText = status_text::kReadSucceeded;
    static constexpr const char* kWrongLengthText = "Wrong config length!";
    static constexpr const char* kWrongCrcText = "Wrong config CRC!";
    static constexpr const char* kNotStoredText = status_text::kReadNotStored;

    // getConfigPath: getconfig.ini in the working directory (written in factory mode).
    ConfigReader(LinkContext& ctx, ConfigReadTarget& target, ProgressWindow& progress,
                 std::string getConfigPath);

    // ReadConfigV1: a whole first-generation frame, as the reply parser cut it.
    void readFrameV1(const ConfigFrameV1& frame);
    // ReadConfigV2: a whole second-generation frame.
    void readFrameV2(const ConfigFrameV2& frame);
    // A read under way: the progress of the frame so far, by the bytes received against the
    // announced length (a busy bar before the length is there).
    void showFrameProgress(std::string_view frameSoFar);
    static int framePercent(std::string_view reply) { return configFramePercent(reply); }

private:
    void acceptText(const std::string& text, bool firstGeneration);
    void finishRead(bool firstGeneration);
    void saveFactoryCopy(const std::string& text);
    void refreshShownPage();

    LinkContext& m_ctx;
    ConfigReadTarget& m_target;
    ProgressWindow& m_progress;
    std::string m_getConfigPath;
    int m_lastPercent = -2;
};

}  // namespace ostrel
