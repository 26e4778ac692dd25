#pragma once
// The device link's configuration transfer with one step in front of the write's confirmation:
// the verified write takes the write set there, while the store still tells the sent rows from
// the others (the confirmation makes every written value the device's). Everything else goes
// straight to the transfer.
#include "device/link/Features.h"

#include <functional>
#include <utility>

namespace ostrel {

class WriteConfirmTap final : public ConfigTransfer {
public:
    WriteConfirmTap(ConfigTransfer& transfer, std::function<void()> beforeConfirm)
        : m_transfer(transfer), m_beforeConfirm(std::move(beforeConfirm)) {}

    void useParameterTable(int mainVersion) override { m_transfer.useParameterTable(mainVersion); }
    void configFrameV1(const ConfigFrameV1& frame) override { m_transfer.configFrameV1(frame); }
    void configFrameV2(const ConfigFrameV2& frame) override { m_transfer.configFrameV2(frame); }
    void frameArriving(std::string_view frameSoFar) override {
        m_transfer.frameArriving(frameSoFar);
    }
    void transferStarting(ProgressKind kind) override { m_transfer.transferStarting(kind); }
    bool sendNextWriteLine() override { return m_transfer.sendNextWriteLine(); }
    void writeConfirmed() override {
        if (m_beforeConfirm) m_beforeConfirm();
        m_transfer.writeConfirmed();
    }

private:
    ConfigTransfer& m_transfer;
    std::function<void()> m_beforeConfirm;
};

}  // namespace ostrel
