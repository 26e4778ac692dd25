/*
 * Shows the program's logo, name and version above a password prompt and ends as accepted only
 * when the typed text equals the password given to the constructor. A wrong entry keeps the dialog
 * open for another try, and Cancel rejects it.
 */
#include "LoginDialog.h"

#include "ui/widgets/Contrast.h"
#include "ui/widgets/DrawingResources.h"
#include "ui/widgets/PasswordEcho.h"
#include "ui/widgets/TintedIcon.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::ui {
namespace {
constexpr int kLogoPixels = 140;
// A program password has to fit in this length: QLineEdit cuts off longer input, and the
// comparison in accept() would then fail.
constexpr int kPasswordLimit = 100;
}  // namespace

// CustomizeWindowHint turns off the platform's default title bar hints, and none is asked for in
// their place.
LoginDialog::LoginDialog(DrawingResources& resources, const QString& iconDir,
                         const QString& versionText, const QString& programPassword,
                         const QString& defaultPassword, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), m_programPassword(programPassword) {
    setObjectName("loginDialog");
    // No title bar text. An empty title is not enough: the platform then shows the application
    // name instead. A blank one shows as nothing.
    setWindowTitle(QStringLiteral(" "));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 16);

    auto* logo = new QLabel(this);
    logo->setObjectName("logo");
    logo->setPixmap(plainIcon(iconDir, "ostrel", kLogoPixels));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);

    auto* name = new QLabel(QStringLiteral("OSTREL Tool"), this);
    name->setObjectName("programName");
    name->setFont(resources.font(13));
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto* version = new QLabel(versionText, this);
    version->setObjectName("versionText");
    version->setFont(resources.font(3));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    layout->addSpacing(12);

    m_prompt = new QLabel(QStringLiteral("Password"), this);
    m_prompt->setObjectName("passwordLabel");
    layout->addWidget(m_prompt);
    m_password = new QLineEdit(this);
    m_password->setObjectName("passwordEdit");
    m_password->setMaxLength(kPasswordLimit);
    // A placeholder is drawn only while the field is empty, so it comes back when a wrong entry is
    // cleared.
    m_password->setPlaceholderText(QStringLiteral("Default: %1").arg(defaultPassword));
    layout->addWidget(m_password);
    m_visible = addVisiblePasswordBox(this, {m_password});
    layout->addWidget(m_visible);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &LoginDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LoginDialog::reject);
    layout->addWidget(buttons);
    m_password->setFocus();
}

// The comparison is exact, including case and spaces, and an empty entry passes only if the
// program password is empty. The base class is reached only on a match, so Enter and OK cannot
// close the dialog otherwise.
void LoginDialog::accept() {
    if (m_password->text() != m_programPassword) {
        m_prompt->setText(QStringLiteral("Wrong password!"));
        // The red is adjusted to the ground of the prompt. Text and colour stay for the following
        // tries, as nothing sets them back.
        QPalette p = m_prompt->palette();
        p.setColor(QPalette::WindowText,
                   readableTextOn(QColor(220, 20, 60), p.color(QPalette::Window)));
        m_prompt->setPalette(p);
        // Draws the message at once instead of waiting for the event loop.
        m_prompt->repaint();
        m_password->clear();
        m_password->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace ostrel::ui
