#pragma once
// Sets a new program or device password: current, new and confirmation, checked in a fixed
// order, each failure named in a message box and the field concerned focused.
#include <QDialog>

class QLineEdit;

namespace ostrel::ui {

class Dialogs;

class SetPasswordDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Device, Program };
    static constexpr int kFieldLimit = 15;

    // replaced: the password the new one replaces (the program password, or the device
    // password the tool holds).
    SetPasswordDialog(Mode mode, const QString& replaced, const Dialogs& dialogs,
                      QWidget* parent = nullptr);

    QString currentPassword() const;
    QString newPassword() const;
    void accept() override;

private:
    bool fail(const QString& text, QLineEdit* field, bool empty = false);

    QString m_replaced;
    QString m_groupLabel;
    const Dialogs& m_dialogs;
    QLineEdit* m_current;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
};

}  // namespace ostrel::ui
