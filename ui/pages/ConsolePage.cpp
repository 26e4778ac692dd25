#include "ConsolePage.h"

#include "ConsoleSink.h"
#include "app/ToolCore.h"
#include "core/AtomicFile.h"
#include "core/Settings.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/widgets/DrawingResources.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace ostrel::ui {
namespace {

// Keys that put text in or take it out: they act at the end, where the device's output goes
// too. Every other key (moving, selecting, copying) acts where the caret is.
bool changesText(const QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) return true;
    switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            return true;
        default:
            break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    return !event->text().isEmpty() && event->text().at(0).isPrint();
}

}  // namespace

QString rawConsoleText(QString text) {
    return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .replace(QChar::LineSeparator, QLatin1Char('\n'));
}

QMimeData* ConsoleText::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(rawConsoleText(textCursor().selection().toRawText()));
    return data;
}

void ConsoleText::keyPressEvent(QKeyEvent* event) {
    if (beforeKey) beforeKey(event);
    QPlainTextEdit::keyPressEvent(event);
}

ConsolePage::ConsolePage(ToolCore& core, const Settings& settings, DrawingResources& resources,
                         const Dialogs& dialogs, bool factoryMode, QWidget* parent)
    : QWidget(parent), m_core(core), m_settings(settings), m_dialogs(dialogs) {
    setObjectName("consolePage");
    setAutoFillBackground(true);
    setPalette(resources.pagePalette());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    m_text = new ConsoleText(this);
    m_text->setObjectName("consoleText");
    m_text->setAccessibleName(QStringLiteral("Device console"));
    m_text->setFont(resources.consoleFont());
    setEditable(false);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setUndoRedoEnabled(false);
    QPalette console = m_text->palette();
    console.setColor(QPalette::Base, NamedPalette::qcolor(NamedPalette::kBlack));
    console.setColor(QPalette::Text, Qt::white);
    m_text->setPalette(console);
    m_text->beforeKey = [this](QKeyEvent* e) { onKey(e); };
    layout->addWidget(m_text, 1);

    auto* row = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("&Save log file"), this);
    save->setObjectName("saveLogButton");
    row->addWidget(save);
    m_configMode = new QPushButton(QStringLiteral("CONFIG MODE"), this);
    m_configMode->setObjectName("configModeButton");
    m_configMode->setVisible(factoryMode);
    row->addWidget(m_configMode);
    row->addStretch();
    layout->addLayout(row);

    // The device link ticks this box from the device's own log switch; it is never shown.
    auto* logGroup = new QGroupBox(QStringLiteral("Device log file"), this);
    logGroup->setVisible(false);
    m_deviceLog = new QCheckBox(QStringLiteral("&Enable"), logGroup);
    m_deviceLog->setObjectName("deviceLogCheck");

    connect(save, &QPushButton::clicked, this, &ConsolePage::saveLogFile);
    connect(m_configMode, &QPushButton::clicked, this, [this] {
        m_core.session().enterConfigMode();
        m_text->setFocus();
    });
}

void ConsolePage::showText(const std::string& text) {
    ConsoleSinkState state;
    state.jobRunning = m_core.session().state().job() != job::kNone;
    state.debugConsole = m_settings.get(settings::kDebugConsole) != 0;
    state.mainVersion = m_core.mainVersion();
    state.relayHost = m_core.relayHostName();
    const std::optional<std::string> shown = consoleTextToShow(text, state);
    if (!shown) return;
    QString qtext = QString::fromStdString(*shown);
    qtext.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).remove(QLatin1Char('\r'));
    appendAtEnd(qtext);
}

void ConsolePage::showNote(const QString& line) {
    const bool atLineStart = m_text->document()->lastBlock().text().isEmpty();
    appendAtEnd((atLineStart ? QString() : QStringLiteral("\n")) + line + QLatin1Char('\n'));
}

void ConsolePage::appendAtEnd(const QString& text) {
    // A selection the user is making stays where it is; otherwise the caret follows the text.
    if (m_text->textCursor().hasSelection()) {
        QTextCursor end(m_text->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
        return;
    }
    QTextCursor cursor = m_text->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    m_text->setTextCursor(cursor);
    m_text->ensureCursorVisible();
}

void ConsolePage::setEditable(bool editable) {
    m_text->setReadOnly(!editable);
    // Read-only text is selectable by the mouse only; the keyboard selects (and copies) too.
    if (!editable)
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void ConsolePage::activate() {
    m_text->setFocus();
    m_text->moveCursor(QTextCursor::End);
    m_text->verticalScrollBar()->setValue(m_text->verticalScrollBar()->maximum());
}

void ConsolePage::setDeviceLog(bool enabled) {
    m_deviceLog->setChecked(enabled);
}

QString ConsolePage::consoleText() const {
    return rawConsoleText(m_text->document()->toRawText());
}

void ConsolePage::onKey(QKeyEvent* event) {
    if (m_text->isReadOnly()) return;
    // Typed text goes in at the end, where device output is appended too.
    if (changesText(event)) m_text->moveCursor(QTextCursor::End);
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_Backspace) {
        m_typed.chop(1);
    } else if (control && event->key() == Qt::Key_C) {
        // the console text copies the selection
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The device reads its code page: a character copied from the console goes back as the
        // byte it was shown for.
        const std::string line =
            m_core.codePage().fromUtf8((m_typed + QStringLiteral("\r\n")).toStdString());
        m_typed.clear();
        m_core.session().sendTypedLine(line);
    } else if (control && event->key() == Qt::Key_V) {
        const QString pasted = QApplication::clipboard()->text();
        m_typed += pasted.left(kTypedLineLimit - m_typed.size());
    } else if (!event->text().isEmpty() && !control &&
               (event->text().at(0).isPrint() || event->text().at(0) == QLatin1Char('\t'))) {
        m_typed += event->text().left(kTypedLineLimit - m_typed.size());
    }
}

void ConsolePage::saveLogFile() {
    FileChoice choice;
    choice.title = "Save log file";
    choice.filter = "Log files (*.log *.txt);;All files (*)";
    choice.defaultName = "console.log";
    const QString path = m_dialogs.saveFile(this, choice);
    if (path.isEmpty()) return;
    QString text = consoleText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!writeFileAtomically(path.toStdString(), text.toStdString())) {
        m_dialogs.message(this, QStringLiteral("The log file cannot be written!\r\n(%1)").arg(path),
                          QStringLiteral("OSTREL Tool"), MessageButtons::Ok, MessageIcon::Warning);
    }
}

}  // namespace ostrel::ui
