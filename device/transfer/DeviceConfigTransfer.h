#pragma once
// Configuration transfer over the device link: the reader of configuration frames, the writer
// of write lines, the progress window and Set Defaults, on the parameter store. It is the
// device link's configuration transfer feature; the composition root registers it.
#include "device/link/Features.h"
#include "device/transfer/ConfigReader.h"
#include "device/transfer/ConfigWriter.h"
#include "device/transfer/ProgressWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace ostrel {

class CodePage;
class DeviceLink;
class ParameterStore;

struct TransferFiles {
    std::string getConfigIni;  // the last text read, kept in factory mode
    std::string writeSetIni;   // ostrel.ini: the rows of a write under way
};

class DeviceConfigTransfer final : public ConfigTransfer,
                                   private ConfigReadTarget,
                                   private WriteSetSource {
public:
    static constexpr const char* kSetDefaultsQuestion =
        "Are you sure you want to set device parameters to default?";
    static constexpr const char* kSetDefaultsTitle = "Set Default";
    // The progress window opens at once for a read, 100 ms after the start of a write.
    static constexpr int kReadProgressDelayMs = 0;
    static constexpr int kWriteProgressDelayMs = 100;

    DeviceConfigTransfer(DeviceLink& link, ParameterStore& store, const CodePage& codePage,
                         TransferFiles files);

    // What autosaves a configuration file after a read and a confirmed write.
    void setAutosave(std::function<void()> autosave) { m_autosave = std::move(autosave); }

    // Set Defaults (USB only): asks "Are you sure you want to set device parameters to
    // default?"; on Yes clears the values of the current table and starts job 17. False when
    // no port is open or the user said No.
    bool startSetDefaults();
    // The same without the question.
    void startSetDefaultsJob();

    ProgressWindow& progress() { return m_progress; }
    ConfigReader& reader() { return m_reader; }
    ConfigWriter& writer() { return m_writer; }

    // ConfigTransfer
    void useParameterTable(int mainVersion) override;
    void configFrameV1(const ConfigFrameV1& frame) override { m_reader.readFrameV1(frame); }
    void configFrameV2(const ConfigFrameV2& frame) override { m_reader.readFrameV2(frame); }
    void transferStarting(ProgressKind kind) override;
    bool sendNextWriteLine() override { return m_writer.sendNextWriteLine(); }
    void frameArriving(std::string_view frameSoFar) override {
        m_reader.showFrameProgress(frameSoFar);
    }
    void writeConfirmed() override;

private:
    // ConfigReadTarget
    bool applyDeviceConfiguration(std::string_view text, int jobCode) override;
    void autosave() override;
    void continueUpgradeAfterConfigRead() override;
    // WriteSetSource
    bool selectParametersToWrite(std::vector<WriteRow>& rows) override;

    DeviceLink& m_link;
    ParameterStore& m_store;
    ProgressWindow m_progress;
    ConfigReader m_reader;
    ConfigWriter m_writer;
    std::function<void()> m_autosave;
};

}  // namespace ostrel
