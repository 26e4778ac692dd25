#pragma once
// "Program settings": the program password (changed through the Set password dialog and
// stored at once) and the custom cloud relay (stored on OK).
#include "cloud/Credentials.h"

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

    ProgramSettingsDialog(Credentials& credentials, const Dialogs& dialogs,
                          QWidget* parent = nullptr);
    void accept() override;

private:
    void setProgramPassword();

    Credentials& m_credentials;
    const Dialogs& m_dialogs;
    QCheckBox* m_enable;
    QLineEdit* m_ip;
    QLineEdit* m_port;
    QLineEdit* m_key;
};

}  // namespace ostrel::ui
