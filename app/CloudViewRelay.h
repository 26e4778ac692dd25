#pragma once
// The cloud session's views as the session hands them on: to the front end that shows them
// (the window's Connection page and progress window, the CLI's lines), or to nobody. The
// device generation reaches the composition root first: the main version and the parameter
// table follow the device reached through the relay whoever shows it.
#include "cloud/session/CloudSessionView.h"

#include <functional>

namespace ostrel {

struct CloudViewRelay final : CloudSessionView {
    CloudSessionView* target = nullptr;
    std::function<void(int generation)> onGeneration;
    std::function<void(bool connected)> onCloudConnected;

    void showCloudConnected(bool connected) override {
        if (onCloudConnected) onCloudConnected(connected);
        if (target) target->showCloudConnected(connected);
    }
    void enableReadWriteReset(bool enabled) override {
        if (target) target->enableReadWriteReset(enabled);
    }
    void enableUpgrade(bool enabled) override {
        if (target) target->enableUpgrade(enabled);
    }
    void showDiscoveryLink(bool shown) override {
        if (target) target->showDiscoveryLink(shown);
    }
    void identityChanged() override {
        if (target) target->identityChanged();
    }
    void generationChanged(int generation) override {
        if (onGeneration) onGeneration(generation);
        if (target) target->generationChanged(generation);
    }
    void lastFirmwareKnown(const std::string& version, const std::string& fileName,
                           const std::string& text) override {
        if (target) target->lastFirmwareKnown(version, fileName, text);
    }
    void openFirmwareProgress() override {
        if (target) target->openFirmwareProgress();
    }
    void setFirmwareProgress(int percent) override {
        if (target) target->setFirmwareProgress(percent);
    }
    void closeFirmwareProgress() override {
        if (target) target->closeFirmwareProgress();
    }
};

}  // namespace ostrel
