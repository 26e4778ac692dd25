#pragma once
// Asks for the password an exported configuration file is enciphered with. OK does nothing
// while the field is empty.
#include <QDialog>

class QLineEdit;

namespace ostrel::ui {

class FilePasswordDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFieldLimit = 15;
    explicit FilePasswordDialog(QWidget* parent = nullptr);

    QString password() const { return m_stored; }
    void accept() override;

private:
    QLineEdit* m_password;
    QString m_stored;
};

}  // namespace ostrel::ui
