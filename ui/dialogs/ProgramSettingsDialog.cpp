#include "ProgramSettingsDialog.h"

#include "Dialogs.h"
#include "SetPasswordDialog.h"
#include "core/SettingsKeys.h"
#include "ui/widgets/LineEditFilter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrel::ui {
namespace {

// The width a line edit needs to show this many hexadecimal digits of its font without
// scrolling: the widest digit, the edit's own margins and its frame as the style draws it.
int widthForHexDigits(const QLineEdit& edit, int digits) {
    const QFontMetrics metrics(edit.font());
    int widest = 0;
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        widest = std::max(widest, metrics.horizontalAdvance(digit));
    constexpr int kInnerMargin = 2;  // each side, inside the frame
    constexpr int kCaret = 1;
    const QMargins text = edit.textMargins();
    const QMargins contents = edit.contentsMargins();
    const QSize inner(widest * digits + 2 * kInnerMargin + kCaret + text.left() + text.right() +
                          contents.left() + contents.right(),
                      metrics.height());
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, &edit).width();
}

}  // namespace

ProgramSettingsDialog::ProgramSettingsDialog(Credentials& credentials, const Dialogs& dialogs,
                                             QWidget* parent, const Settings* settings)
    : QDialog(parent), m_credentials(credentials), m_dialogs(dialogs) {
    setObjectName("programSettingsDialog");
    setWindowTitle(QStringLiteral("Program settings"));
    auto* layout = new QVBoxLayout(this);

    auto* program = new QGroupBox(QStringLiteral("OSTREL Tool"), this);
    auto* programRow = new QHBoxLayout(program);
    programRow->addWidget(new QLabel(QStringLiteral("Program password"), program));
    auto* setPassword = new QPushButton(QStringLiteral("Set Password"), program);
    setPassword->setObjectName("setProgramPasswordButton");
    programRow->addStretch();
    programRow->addWidget(setPassword);
    layout->addWidget(program);
    if (settings) {
        m_verifyWrite = new QCheckBox(QString::fromUtf8(kVerifyWriteText), this);
        m_verifyWrite->setObjectName("verifyWriteCheck");
        m_verifyWrite->setChecked(settings->get(settings::kSystemVerifyWrite) != 0);
        connect(m_verifyWrite, &QCheckBox::toggled, this,
                [settings](bool on) { settings->set(settings::kSystemVerifyWrite, on ? 1 : 0); });
        layout->addWidget(m_verifyWrite);
    }

    const CredentialItems& items = credentials.items();
    auto* cloud = new QGroupBox(QStringLiteral("Custom cloud server"), this);
    auto* form = new QFormLayout(cloud);
    m_enable = new QCheckBox(QStringLiteral("Enable"), cloud);
    m_enable->setObjectName("customCloudEnableCheck");
    m_enable->setChecked(items.customRelayEnabled);
    form->addRow(m_enable);
    m_ip = new QLineEdit(QString::fromStdString(items.customRelayIp), cloud);
    m_ip->setObjectName("ipAddressEdit");
    m_ip->setMaxLength(kIpLimit);
    installEditFilter(*m_ip, [](std::string_view text, int caret) {
        return filterAddress(text, caret, address_flag::kIp);
    });
    form->addRow(QStringLiteral("IP address"), m_ip);
    m_port = new QLineEdit(QString::fromStdString(items.customRelayPort), cloud);
    m_port->setObjectName("portEdit");
    m_port->setMaxLength(kPortLimit);
    installEditFilter(*m_port, filterDigits);
    form->addRow(QStringLiteral("Port"), m_port);
    m_key = new QLineEdit(QString::fromStdString(items.customRelayKey), cloud);
    m_key->setObjectName("encryptionKeyEdit");
    m_key->setMaxLength(kKeyLimit);
    m_key->setMinimumWidth(widthForHexDigits(*m_key, kKeyLimit));
    form->addRow(QStringLiteral("Encryption key"), m_key);
    layout->addWidget(cloud);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &ProgramSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProgramSettingsDialog::reject);
    layout->addWidget(buttons);

    connect(setPassword, &QPushButton::clicked, this, &ProgramSettingsDialog::setProgramPassword);
    installEditFilter(*m_key, filterHex, true);
    setMinimumWidth(380);
}

void ProgramSettingsDialog::setProgramPassword() {
    SetPasswordDialog dialog(SetPasswordDialog::Mode::Program,
                             QString::fromStdString(m_credentials.items().programPassword),
                             m_dialogs, this);
    if (m_dialogs.run(dialog) != QDialog::Accepted) return;
    m_credentials.setProgramPassword(dialog.newPassword().toStdString());
    m_credentials.write();
}

void ProgramSettingsDialog::accept() {
    if (m_ip->text().isEmpty() || m_port->text().isEmpty()) {
        m_dialogs.message(this, QStringLiteral("Not found IP address or port!"),
                          QStringLiteral("OSTREL Tool"), MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    m_credentials.setCustomRelay(m_enable->isChecked(), m_ip->text().left(100).toStdString(),
                                 m_port->text().left(kPortLimit).toStdString(),
                                 m_key->text().left(kKeyLimit).toStdString());
    m_credentials.write();
    QDialog::accept();
}

}  // namespace ostrel::ui
