#pragma once
// The one way the window raises message boxes, file choices and its own modal dialogs. Tests
// install hooks that answer instead of a person; without hooks the real Qt dialogs are shown.
#include "core/Prompt.h"

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace ostrel::ui {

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

    void setMessageHook(MessageHook hook) { m_message = std::move(hook); }
    void setFileHook(FileHook hook) { m_file = std::move(hook); }
    void setDialogHook(DialogHook hook) { m_dialog = std::move(hook); }

private:
    MessageHook m_message;
    FileHook m_file;
    DialogHook m_dialog;
};

}  // namespace ostrel::ui
