/*
 * Keeps the toolbar's shortcuts in one table and builds both the key lookup and the help dialog
 * from it, so a key changed there changes in both. The support bundle and help keys have functions
 * of their own, and the dialog adds them after the table's rows. Key names are written by keyText
 * alone, so tooltips and dialog spell them alike.
 */
#include "KeyboardHelp.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::ui {
namespace {

// The order of MainWindow::Tool: Connect, Cloud, Read, Write, Reset, Load, Save, Export,
// ProgramSettings.
enum ToolIndex { kConnect, kCloud, kRead, kWrite, kReset, kLoad, kSave, kExport, kSettings };

// The portable form reads "Ctrl+K" on every platform, where the native form would show symbols on
// macOS.
QString keyText(const QKeySequence& keys) {
    return keys.toString(QKeySequence::PortableText);
}

}  // namespace

const std::vector<ToolShortcut>& toolShortcuts() {
    // Built on the first call and kept, so the returned reference stays valid. The numbers come
    // from the enum's order, 0 for kConnect to 8 for kSettings, and shift if an entry is inserted
    // there.
    static const std::vector<ToolShortcut> table = {
        {kConnect, QKeySequence(Qt::CTRL | Qt::Key_K), "Connect to or disconnect from the device"},
        {kCloud, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K),
         "Connect to or disconnect from the cloud server"},
        {kRead, QKeySequence(Qt::CTRL | Qt::Key_R), "Read the device's configuration"},
        {kWrite, QKeySequence(Qt::CTRL | Qt::Key_W), "Write the configuration to the device"},
        {kReset, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), "Reset the device"},
        {kLoad, QKeySequence(Qt::CTRL | Qt::Key_L), "Load a configuration file"},
        {kSave, QKeySequence(Qt::CTRL | Qt::Key_S), "Save the configuration to a file"},
        {kExport, QKeySequence(Qt::CTRL | Qt::Key_E), "Export the configuration to a file"},
        {kSettings, QKeySequence(Qt::CTRL | Qt::Key_Comma), "Program settings"},
    };
    return table;
}

QKeySequence shortcutOf(int tool) {
    for (const ToolShortcut& s : toolShortcuts())
        if (s.tool == tool) return s.keys;
    // An empty sequence makes withShortcut leave its text unchanged.
    return {};
}

std::vector<QKeySequence> helpShortcuts() {
    return {QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_Question)};
}

QKeySequence supportBundleShortcut() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B);
}

QString withShortcut(const QString& text, const QKeySequence& keys) {
    if (keys.isEmpty()) return text;
    // Both markers are filled in one call, so a "%2" inside the text itself is not replaced by the
    // keys.
    return QStringLiteral("%1 (%2)").arg(text, keyText(keys));
}

KeyboardHelp::KeyboardHelp(QWidget* parent) : QDialog(parent) {
    setObjectName("keyboardHelp");
    setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds one grid row and the same line to m_lines, so lines() matches what is shown. The row
    // number also names the key label: the table takes helpKey0 to helpKey8, the support bundle
    // helpKey9.
    auto addLine = [&](const QString& keys, const QString& job) {
        auto* key = new QLabel(keys, this);
        key->setObjectName(QStringLiteral("helpKey%1").arg(row));
        auto* what = new QLabel(job, this);
        grid->addWidget(key, row, 0);
        grid->addWidget(what, row, 1);
        m_lines << keys + QLatin1Char('\t') + job;
        ++row;
    };
    for (const ToolShortcut& s : toolShortcuts())
        addLine(keyText(s.keys), QString::fromLatin1(s.job));
    addLine(keyText(supportBundleShortcut()), QString::fromLatin1(kSupportBundleJob));
    QStringList help;
    for (const QKeySequence& keys : helpShortcuts()) help << keyText(keys);
    // The help keys share one row, "F1, Ctrl+?".
    addLine(help.join(QStringLiteral(", ")), QStringLiteral("This list of shortcuts"));
    addLine(QStringLiteral("Tab, Shift+Tab"), QStringLiteral("Next or previous field"));
    addLine(QStringLiteral("Alt+letter"), QStringLiteral("The field or button of that letter"));
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName("closeButton");
    close->setDefault(true);
    // The Close button has the reject role, so a click on it arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &KeyboardHelp::reject);
    layout->addWidget(buttons);
}

}  // namespace ostrel::ui
