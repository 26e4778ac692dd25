#pragma once
// "Program settings": the program password (changed through the Set password dialog and
// stored at once), the custom cloud relay (stored on OK) and, given the program's settings,
// whether each write is verified by reading the device back ([SYSTEM] VerifyWrite, stored at
// once, as the Connection page's check boxes are).
#include "cloud/Credentials.h"
#include "core/Settings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace ostrel::ui {

class Dialogs;

class ProgramSettingsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIpLimit = 15;  // an IPv4 address in dotted form
    static constexpr int kPortLimit = 5;
    static constexpr int kKeyLimit = 32;

    static constexpr const char* kVerifyWriteText = "Verify each write by reading the device back";

    ProgramSettingsDialog(Credentials& credentials, const Dialogs& dialogs,
                          QWidget* parent = nullptr, const Settings* settings = nullptr);
    void accept() override;

private:
    void setProgramPassword();

    Credentials& m_credentials;
    const Dialogs& m_dialogs;
    QCheckBox* m_enable;
    QLineEdit* m_ip;
    QLineEdit* m_port;
    QLineEdit* m_key;
    QCheckBox* m_verifyWrite = nullptr;
};

}  // namespace ostrel::ui
