#include "SetPasswordDialog.h"

#include "Dialogs.h"
#include "ui/widgets/PasswordEcho.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::ui {

SetPasswordDialog::SetPasswordDialog(Mode mode, const QString& replaced, const Dialogs& dialogs,
                                     QWidget* parent)
    : QDialog(parent), m_replaced(replaced), m_dialogs(dialogs) {
    const bool device = mode == Mode::Device;
    setObjectName("setPasswordDialog");
    m_groupLabel = device ? QStringLiteral("Device password") : QStringLiteral("Program password");
    setWindowTitle(device ? QStringLiteral("Set device password")
                          : QStringLiteral("Set program password"));

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(m_groupLabel, this);
    auto* form = new QFormLayout(group);
    auto field = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMaxLength(kFieldLimit);
        return edit;
    };
    m_current = field("currentPasswordEdit");
    m_new = field("newPasswordEdit");
    m_confirm = field("confirmPasswordEdit");
    form->addRow(QStringLiteral("Current password"), m_current);
    form->addRow(QStringLiteral("New password"), m_new);
    form->addRow(QStringLiteral("Confirm new password"), m_confirm);
    form->addRow(addVisiblePasswordBox(this, {m_current, m_new, m_confirm}));
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &SetPasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SetPasswordDialog::reject);
    layout->addWidget(buttons);
}

QString SetPasswordDialog::currentPassword() const {
    return m_current->text();
}
QString SetPasswordDialog::newPassword() const {
    return m_new->text();
}

bool SetPasswordDialog::fail(const QString& text, QLineEdit* field, bool empty) {
    m_dialogs.message(this, text, m_groupLabel, MessageButtons::Ok, MessageIcon::Error);
    if (empty) field->clear();
    field->setFocus();
    return false;
}

void SetPasswordDialog::accept() {
    if (m_current->text().isEmpty()) {
        fail(QStringLiteral("Old password is not defined!"), m_current);
    } else if (m_new->text().isEmpty()) {
        fail(QStringLiteral("New password is not defined!"), m_new);
    } else if (m_confirm->text().isEmpty()) {
        fail(QStringLiteral("'Confirm new password' is not defined!"), m_confirm);
    } else if (m_new->text() != m_confirm->text()) {
        fail(QStringLiteral("New password and its confirm is not match!"), m_new);
    } else if (m_current->text() != m_replaced) {
        fail(QStringLiteral("Wrong password!"), m_current, true);
    } else {
        QDialog::accept();
    }
}

}  // namespace ostrel::ui
