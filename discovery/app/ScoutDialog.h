#pragma once
// linkSCOUT's one dialog: the adapter list with its "..." button and "Gateway" filter, the
// device list of the latest run, the "Mac address" field and the command buttons.
#include "discovery/protocol/ScoutCore.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ostrel::scout {

class ScoutDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScoutDialog(ScoutCore& core, QWidget* parent = nullptr);
    ~ScoutDialog() override;

    // Empties the device list and starts a run on the selected address.
    void refresh();
    // Closing stops the discovery.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void fillAdapterList();
    void chooseAdapter(int index);
    void setGatewayFilter(bool on);
    void reloadAdapters();
    void appendDevice(const DeviceEntry& entry, int number);
    void copyMacOfRow(int row);
    void updateCommandButtons();
    void send(DeviceCommand command);

    ScoutCore& m_core;
    QComboBox* m_adapters = nullptr;
    QPushButton* m_reloadAdapters = nullptr;
    QCheckBox* m_gateway = nullptr;
    QTableWidget* m_devices = nullptr;
    QLineEdit* m_mac = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_scout = nullptr;
    QPushButton* m_dhcp = nullptr;
    QPushButton* m_refresh = nullptr;
    bool m_shown = false;
};

}  // namespace ostrel::scout
