#pragma once
// The window's keyboard shortcuts: the one table of the toolbar jobs' keys, the tooltip form
// that shows a key ("Connect to device (Ctrl+K)") and the Help overlay that lists them all
// (F1 or Ctrl+?).
#include <QDialog>
#include <QKeySequence>
#include <QString>

#include <vector>

namespace ostrel::ui {

struct ToolShortcut {
    int tool;  // MainWindow::Tool
    QKeySequence keys;
    const char* job;  // what the help overlay lists: "Connect or disconnect the device"
};

// The toolbar jobs' keys, in the toolbar's order.
const std::vector<ToolShortcut>& toolShortcuts();
// The key of one toolbar job; empty when it has none.
QKeySequence shortcutOf(int tool);
// The keys that open the help overlay.
std::vector<QKeySequence> helpShortcuts();
// The window's action that saves a support bundle (no toolbar button of its own).
QKeySequence supportBundleShortcut();
inline constexpr const char* kSupportBundleJob = "Save a support bundle";

// "Read device" with Ctrl+R gives "Read device (Ctrl+R)"; without keys the text stays.
QString withShortcut(const QString& text, const QKeySequence& keys);

// The overlay that lists every shortcut of the window; Close (or Escape, or Enter) ends it.
class KeyboardHelp : public QDialog {
    Q_OBJECT
public:
    explicit KeyboardHelp(QWidget* parent = nullptr);
    // The listed lines, "Ctrl+R\tRead the device's configuration", in their order.
    QStringList lines() const { return m_lines; }

private:
    QStringList m_lines;
};

}  // namespace ostrel::ui
