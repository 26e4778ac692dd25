#pragma once
// The configuration frame the device prints in answer to "getconfig": the first generation
// frames the text with "*** START (LEN:n)" and "*** END (CRC:0xXXXX)", the second with a header
// holding "Length:" and "CRC:" and the text from the first '[' up to "[END]\r\n". The reader
// checks length and checksum, hands a good text to the parameter store as the device's values
// and moves the job on: a read finishes, a write starts sending lines, a firmware upgrade
// continues. A bad frame stores nothing.
#include "device/LinkContext.h"
#include "device/ProgressWindow.h"

#include <cstdint>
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

// The parts of a first-generation frame, as the reader found them.
struct ConfigFrameV1 {
    bool complete = false;        // the end marker has arrived
    long expectedLength = 0;      // from the start line
    std::uint32_t deviceCrc = 0;  // from the end line
    std::string text;             // the cut configuration text
    std::uint16_t computedCrc = 0;
    bool good() const {
        return complete && deviceCrc == computedCrc &&
               expectedLength == static_cast<long>(text.size());
    }
};

// The parts of a second-generation frame.
struct ConfigFrameV2 {
    bool complete = false;  // '[', "[END]\r\n", "Length:" and "CRC:" all present
    long expectedLength = 0;
    std::uint32_t deviceCrc = 0;
    std::string text;  // from the first '[' to the end of "[END]\r\n"
    std::uint16_t computedCrc = 0;
    bool lengthMatches() const { return expectedLength == static_cast<long>(text.size()); }
    bool crcMatches() const { return deviceCrc == computedCrc; }
};

// Frame parsing alone, without effects (the reader, the tests and the fuzz harness use it).
ConfigFrameV1 parseConfigFrameV1(std::string_view reply);
ConfigFrameV2 parseConfigFrameV2(std::string_view reply);
// "Failed to read device (LEN:%d/%d | CRC:0x%04X/0x%04X)".
std::string readFailureMessage(const ConfigFrameV1& frame);

class ConfigReader {
public:
    static constexpr const char* kSuccessText = "Read device is successful";
    static constexpr const char* kWrongLengthText = "Wrong config length!";
    static constexpr const char* kWrongCrcText = "Wrong config CRC!";
    static constexpr const char* kNotStoredText = "The configuration read could not be stored";

    // getConfigPath: getconfig.ini in the working directory (written in factory mode).
    ConfigReader(LinkContext& ctx, ConfigReadTarget& target, ProgressWindow& progress,
                 std::string getConfigPath);

    // ReadConfigV1: the buffer ends with the prompt and holds "*** START (LEN:". Waits while
    // the end marker is missing; otherwise acts and clears the buffer.
    void readFrameV1(ReplyBuffer& buffer);
    // ReadConfigV2: the buffer holds the reply before "qx:>" with "SYSTEM CONFIGURATION FILE".
    void readFrameV2(ReplyBuffer& buffer);
    // A read under way: the progress of the frame in the buffer, by the bytes received against
    // the announced length (a busy bar before the length is there).
    void showFrameProgress(const ReplyBuffer& buffer);
    // The percent of a partial frame; -1 while its length is not announced yet.
    static int framePercent(std::string_view reply);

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
