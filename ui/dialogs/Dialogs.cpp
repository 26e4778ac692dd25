#include "Dialogs.h"

#include "FileDialog.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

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

QString chosenFile(QWidget* parent, const FileChoice& choice, FileDialogMode mode) {
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(parent, choice, mode);
    if (dialog->exec() != QDialog::Accepted) return {};
    return dialog->selectedFiles().value(0);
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

int Dialogs::run(QDialog& dialog) const {
    if (m_dialog) return m_dialog(dialog);
    return dialog.exec();
}

}  // namespace ostrel::ui
