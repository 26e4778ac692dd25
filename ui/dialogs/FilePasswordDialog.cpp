/*
 * Takes one password of at most 15 characters and keeps it for the caller: an OK that finds text
 * copies the field and closes the dialog as accepted, after which password() returns the copy.
 */
#include "FilePasswordDialog.h"

#include "ui/widgets/PasswordEcho.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::ui {

FilePasswordDialog::FilePasswordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("filePasswordDialog");
    setWindowTitle(QStringLiteral("File password"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Password"), this);
    auto* inner = new QVBoxLayout(group);
    m_password = new QLineEdit(this);
    m_password->setObjectName("filePasswordEdit");
    m_password->setMaxLength(kFieldLimit);
    inner->addWidget(m_password);
    inner->addWidget(addVisiblePasswordBox(this, {m_password}));
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &FilePasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FilePasswordDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

// The text is copied before the base class ends the dialog, so code that reacts to the accepted
// result already finds it. Cancel never touches the copy, which is empty in a dialog not yet
// accepted.
void FilePasswordDialog::accept() {
    if (m_password->text().isEmpty()) return;
    m_stored = m_password->text();
    QDialog::accept();
}

}  // namespace ostrel::ui
