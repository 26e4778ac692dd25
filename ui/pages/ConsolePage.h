#pragma once
// The Console page: a raw terminal on the device's console. It shows what the tool sends and
// what the device answers (by the sink rules) and sends lines typed by hand.
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QPushButton;

namespace ostrel {
class Settings;
class ToolCore;
}  // namespace ostrel

namespace ostrel::ui {

class Dialogs;
class DrawingResources;

// The text of the console as it stands, lines ended with "\n" (no character replaced).
QString rawConsoleText(QString text);

// The console text: hands every key to the page before it handles the key itself, and keeps
// Tab and Enter.
class ConsoleText : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ConsoleText(QWidget* parent) : QPlainTextEdit(parent) {}
    std::function<void(QKeyEvent*)> beforeKey;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }
    // The selection as it stands: plain text would turn no-break spaces into spaces, and the
    // device's byte 0xA0 would come back as 0x20.
    QMimeData* createMimeDataFromSelection() const override;
};

class ConsolePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTypedLineLimit = 1000;

    ConsolePage(ToolCore& core, const Settings& settings, DrawingResources& resources,
                const Dialogs& dialogs, bool factoryMode, QWidget* parent);

    // The console sink.
    void showText(const std::string& text);
    // A line of the tool's own (a status line kept off the bottom line), on a line of its own.
    void showNote(const QString& line);
    // Editable while a USB device is connected.
    void setEditable(bool editable);
    // Called when the page is selected: focus and scroll to the last line.
    void activate();

    void setDeviceLog(bool enabled);
    QString typedLine() const { return m_typed; }
    QString consoleText() const;

private:
    void onKey(QKeyEvent* event);
    void appendAtEnd(const QString& text);
    void saveLogFile();

    ToolCore& m_core;
    const Settings& m_settings;
    const Dialogs& m_dialogs;
    ConsoleText* m_text;
    QPushButton* m_configMode;
    QCheckBox* m_deviceLog;
    QString m_typed;
};

}  // namespace ostrel::ui
