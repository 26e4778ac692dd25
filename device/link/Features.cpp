#include "Features.h"

#include "core/DebugLog.h"

namespace ostrel {
namespace {

// Writes "<feature> is not part of this program: <call> dropped" once per feature.
class AbsentNote {
public:
    explicit AbsentNote(const char* feature) : m_feature(feature) {}
    void dropped(DebugLog* log, const char* call) {
        // One flag covers the whole feature, not each call: after useParameterTable is dropped, a
        // dropped configFrameV1 writes nothing more.
        if (m_noted) return;
        m_noted = true;
        if (log)
            log->text(LogKind::Serial, std::string(m_feature) +
                                           " is not part of this program: " + call + " dropped");
    }
    bool noted() const { return m_noted; }

private:
    const char* m_feature;
    bool m_noted = false;
};

class AbsentTransfer final : public ConfigTransfer {
public:
    explicit AbsentTransfer(DebugLog*& log) : m_log(log) {}
    void useParameterTable(int) override { m_note.dropped(m_log, "useParameterTable"); }
    void configFrameV1(const ConfigFrameV1&) override { m_note.dropped(m_log, "configFrameV1"); }
    void configFrameV2(const ConfigFrameV2&) override { m_note.dropped(m_log, "configFrameV2"); }
    void transferStarting(ProgressKind) override { m_note.dropped(m_log, "transferStarting"); }
    // Left without a note, unlike its neighbours: the arriving text is simply ignored.
    void frameArriving(std::string_view) override {}
    bool sendNextWriteLine() override {
        m_note.dropped(m_log, "sendNextWriteLine");
        // False tells the caller that no line went out.
        return false;
    }
    void writeConfirmed() override { m_note.dropped(m_log, "writeConfirmed"); }

private:
    // A reference to the pointer, not a copy of it: the log is looked up at the moment of each
    // drop, so a log set after construction is used too.
    DebugLog*& m_log;
    AbsentNote m_note{"configuration transfer"};
};

class AbsentStatus final : public LiveStatus {
public:
    explicit AbsentStatus(DebugLog*& log) : m_log(log) {}
    bool parseStatusReportV1(const std::string&) override {
        m_note.dropped(m_log, "parseStatusReportV1");
        // The report counts as not parsed, and the text is not looked at.
        return false;
    }
    void generalStatus(const std::string&) override { m_note.dropped(m_log, "generalStatus"); }
    void parseToolLines(const std::string&) override { m_note.dropped(m_log, "parseToolLines"); }
    void statusStep(int, const std::string&) override { m_note.dropped(m_log, "statusStep"); }
    void startStatusRoundsAfter(int) override { m_note.dropped(m_log, "startStatusRoundsAfter"); }
    void startStatusRound() override { m_note.dropped(m_log, "startStatusRound"); }
    void endStatusRound() override { m_note.dropped(m_log, "endStatusRound"); }
    // Stops and resets have nothing to drop: without the feature no round runs and there is no
    // record to reset.
    void stopStatusRounds() override {}
    void resetStatusRecord() override {}
    void resetStatusPage() override {}
    void clearStatusList() override {}

private:
    DebugLog*& m_log;
    AbsentNote m_note{"live status"};
};

class AbsentEvents final : public EventLog {
public:
    explicit AbsentEvents(DebugLog*& log) : m_log(log) {}
    // An empty body without a note: no events are kept here, so a reset has nothing to undo.
    void resetEventPage() override {}
    void addEvents(EventFormat, const std::string&) override { m_note.dropped(m_log, "addEvents"); }

private:
    DebugLog*& m_log;
    AbsentNote m_note{"event log"};
};

class AbsentFirmware final : public FirmwareUpgrade {
public:
    explicit AbsentFirmware(DebugLog*& log) : m_log(log) {}
    std::string expectedDownloadReply() const override { return {}; }
    void startFirmwareBlocks() override { m_note.dropped(m_log, "startFirmwareBlocks"); }
    void acknowledgeFirmwareBlock() override { m_note.dropped(m_log, "acknowledgeFirmwareBlock"); }
    void finishFirmwareDownload() override { m_note.dropped(m_log, "finishFirmwareDownload"); }
    void failFirmwareDownload() override { m_note.dropped(m_log, "failFirmwareDownload"); }
    void continueDriveStep(int) override { m_note.dropped(m_log, "continueDriveStep"); }
    void checkDeviceDrive() override { m_note.dropped(m_log, "checkDeviceDrive"); }
    void compareFirmware() override { m_note.dropped(m_log, "compareFirmware"); }
    void continueAfterConfigRead() override { m_note.dropped(m_log, "continueAfterConfigRead"); }
    void copyFirmwareToDeviceDrive() override {
        m_note.dropped(m_log, "copyFirmwareToDeviceDrive");
    }
    void installCopiedFirmware() override { m_note.dropped(m_log, "installCopiedFirmware"); }
    void deviceLeftUpgrade() override { m_note.dropped(m_log, "deviceLeftUpgrade"); }
    // Identification, version and link events reach every program; without the feature there
    // is no upgrade they could belong to.
    void deviceIdentified(bool, bool) override {}
    void versionDetected(int) override {}
    // Noted, unlike the events around it: this one belongs to a version change, which only an
    // upgrade would bring about.
    void configStateDuringVersionChange(const std::string&) override {
        m_note.dropped(m_log, "configStateDuringVersionChange");
    }
    void linkLost() override {}
    void closeFirmwareWindow() override {}
    // Stays false whatever calls were dropped before, so nobody waits for an upgrade that cannot
    // run.
    bool upgradeInProgress() const override { return false; }

private:
    DebugLog*& m_log;
    AbsentNote m_note{"firmware upgrade"};
};

class AbsentCloud final : public CloudPresence {
public:
    // With no cloud connection reported, the cloud does not keep the Connect/Disconnect command
    // from connecting.
    bool isCloudConnected() const override { return false; }
};

}  // namespace

struct FeatureSet::Absent {
    explicit Absent(DebugLog* l) : log(l) {}
    DebugLog* log;
    AbsentTransfer transfer{log};
    AbsentStatus status{log};
    AbsentEvents events{log};
    AbsentFirmware firmware{log};
    AbsentCloud cloud;
};

FeatureSet::FeatureSet(DebugLog* log) : m_absent(std::make_unique<Absent>(log)) {}

// Defined here rather than in the header because destroying the block needs the complete Absent
// type, which only this file has.
FeatureSet::~FeatureSet() = default;

void FeatureSet::setLog(DebugLog* log) {
    m_absent->log = log;
}

ConfigTransfer& FeatureSet::transfer() {
    return m_transfer ? *m_transfer : m_absent->transfer;
}
LiveStatus& FeatureSet::status() {
    return m_status ? *m_status : m_absent->status;
}
EventLog& FeatureSet::events() {
    return m_events ? *m_events : m_absent->events;
}
FirmwareUpgrade& FeatureSet::firmware() {
    return m_firmware ? *m_firmware : m_absent->firmware;
}
const CloudPresence& FeatureSet::cloud() const {
    return m_cloud ? *m_cloud : m_absent->cloud;
}

}  // namespace ostrel
