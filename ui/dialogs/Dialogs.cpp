#include "Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace ostrel::ui {
namespace {

QMessageBox::StandardButtons standardButtons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None:
            return QMessageBox::NoIcon;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

Answer toAnswer(int button) {
    switch (button) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        case QMessageBox::Retry:
            return Answer::Retry;
        default:
            return Answer::Ok;
    }
}

// The columns after the name: size, type, date.
constexpr int kFirstDetailColumn = 1;

// The detail columns take the width of their widest text (and heading); when the name column
// and they no longer fit, the dialog grows by what is missing, as far as the screen allows.
void fitDetailColumns(QFileDialog& dialog, QTreeView& view) {
    QHeaderView* header = view.header();
    for (int column = kFirstDetailColumn; column < header->count(); ++column)
        if (!header->isSectionHidden(column)) view.resizeColumnToContents(column);
    const int missing = header->length() - view.viewport()->width();
    if (missing <= 0) return;
    int width = dialog.width() + missing;
    if (const QScreen* screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width());
    dialog.resize(width, dialog.height());
}

void keepDetailColumnsWhole(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model) return;
    const auto fit = [&dialog, view] { fitDetailColumns(dialog, *view); };
    // The folder's entries arrive after the dialog is shown, and again for each folder opened.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, fit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &dialog, fit);
}

}  // namespace

Answer Dialogs::message(QWidget* parent, const QString& text, const QString& title,
                        MessageButtons buttons, MessageIcon icon) const {
    if (m_message) return m_message(MessageRequest{text, title, buttons, icon});
    QMessageBox box(boxIcon(icon), title, text, standardButtons(buttons), parent);
    // Message texts of the system end lines with "\r\n"; the box shows plain lines.
    box.setText(QString(text).replace("\r\n", "\n"));
    return toAnswer(box.exec());
}

QString Dialogs::openFile(QWidget* parent, const FileChoice& choice) const {
    if (m_file) return m_file(choice, false);
    return chosenFile(parent, choice, FileDialogMode::Open);
}

QString Dialogs::saveFile(QWidget* parent, const FileChoice& choice) const {
    if (m_file) return m_file(choice, true);
    return chosenFile(parent, choice, FileDialogMode::Save);
}

std::unique_ptr<QFileDialog> Dialogs::fileDialog(QWidget* parent, const FileChoice& choice,
                                                 FileDialogMode mode) {
    auto dialog = std::make_unique<QFileDialog>(parent, QString::fromStdString(choice.title),
                                                QString::fromStdString(choice.initialFolder),
                                                QString::fromStdString(choice.filter));
    dialog->setObjectName("fileDialog");
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setViewMode(QFileDialog::Detail);
    if (mode == FileDialogMode::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    if (!choice.defaultName.empty()) dialog->selectFile(QString::fromStdString(choice.defaultName));
    keepDetailColumnsWhole(*dialog);
    return dialog;
}

QString Dialogs::chosenFile(QWidget* parent, const FileChoice& choice, FileDialogMode mode) {
    const std::unique_ptr<QFileDialog> dialog = fileDialog(parent, choice, mode);
    if (dialog->exec() != QDialog::Accepted) return {};
    return dialog->selectedFiles().value(0);
}

int Dialogs::run(QDialog& dialog) const {
    if (m_dialog) return m_dialog(dialog);
    return dialog.exec();
}

}  // namespace ostrel::ui
