#pragma once
// The one way the window raises message boxes, file choices and its own modal dialogs. Tests
// install hooks that answer instead of a person; without hooks the real Qt dialogs are shown.
#include "core/Prompt.h"

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QFileDialog;
class QWidget;

namespace ostrel::ui {

enum class FileDialogMode { Open, Save };

struct MessageRequest {
    QString text;
    QString title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
};

class Dialogs {
public:
    using MessageHook = std::function<Answer(const MessageRequest&)>;
    using FileHook = std::function<QString(const FileChoice&, bool save)>;
    // Receives the dialog, drives it (it may show it and press its buttons) and returns its
    // result as exec() would.
    using DialogHook = std::function<int(QDialog&)>;

    Answer message(QWidget* parent, const QString& text, const QString& title,
                   MessageButtons buttons, MessageIcon icon) const;
    // An empty text when the user cancelled.
    QString openFile(QWidget* parent, const FileChoice& choice) const;
    QString saveFile(QWidget* parent, const FileChoice& choice) const;
    int run(QDialog& dialog) const;
    // The file dialog openFile and saveFile show: Qt's own, whose detail view sizes its Size,
    // Type and Date columns to what they hold (and widens the dialog for them), so that none is
    // cut to "59....KiB". The desktop's dialog would keep its own column widths out of reach.
    static std::unique_ptr<QFileDialog> fileDialog(QWidget* parent, const FileChoice& choice,
                                                   FileDialogMode mode);

    void setMessageHook(MessageHook hook) { m_message = std::move(hook); }
    void setFileHook(FileHook hook) { m_file = std::move(hook); }
    void setDialogHook(DialogHook hook) { m_dialog = std::move(hook); }

private:
    static QString chosenFile(QWidget* parent, const FileChoice& choice, FileDialogMode mode);

    MessageHook m_message;
    FileHook m_file;
    DialogHook m_dialog;
};

}  // namespace ostrel::ui
