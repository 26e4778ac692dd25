#include "ProgressDialog.h"

#include "ui/widgets/DrawingResources.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::ui {

ProgressDialog::ProgressDialog(DrawingResources& resources, QWidget* parent) : QDialog(parent) {
    setObjectName("progressWindow");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("progressBar");
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    m_percent = new QLabel(this);
    m_percent->setObjectName("percentText");
    m_percent->setFont(resources.font(font::kProgressPercent));
    m_percent->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_percent);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName("cancelButton");
    // Escape cancels; Enter, typed for something else, does not end the transfer.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &ProgressDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignCenter);
    setMinimumWidth(380);
}

QString ProgressDialog::titleFor(ProgressKind kind) {
    return kind == ProgressKind::Read ? QStringLiteral("Reading parameters in progress...")
                                      : QStringLiteral("Writing parameters in progress...");
}

void ProgressDialog::open(ProgressKind kind, std::function<void()> onCancel) {
    m_onCancel = std::move(onCancel);
    m_kind = kind;
    setWindowTitle(titleFor(kind));
    setPercent(0);
    show();
    raise();
}

void ProgressDialog::setPercent(int percent) {
    if (percent < 0) {  // not known yet: a busy bar
        m_bar->setRange(0, 0);
        m_percent->clear();
        return;
    }
    m_bar->setRange(0, 100);
    m_bar->setValue(percent);
    m_percent->setText(QStringLiteral("%1%").arg(percent));
}

int ProgressDialog::percent() const {
    return m_bar->value();
}

void ProgressDialog::closeWindow() {
    m_onCancel = nullptr;
    hide();
}

void ProgressDialog::reject() {
    auto cancel = std::move(m_onCancel);
    m_onCancel = nullptr;
    hide();
    if (cancel) cancel();
}

}  // namespace ostrel::ui
