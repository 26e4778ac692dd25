#include "GridCellEditor.h"

#include "ui/widgets/CharacterLimit.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace ostrel::ui {

GridCellEditor::GridCellEditor(QWidget* parent, const GridColumn& column, const QString& cellText,
                               const QRect& cell, const QFont& font,
                               const CellSeparators& separators)
    : QObject(parent), m_column(column), m_separators(separators) {
    const CellEditorSetup setup = cellEditorSetup(column, cellText.toStdString());
    QWidget* editor = nullptr;
    if (setup.control == CellControl::ChoiceList) {
        m_combo = new QComboBox(parent);
        m_combo->setObjectName("cellChoiceEditor");
        for (const std::string& entry : setup.choices)
            m_combo->addItem(QString::fromStdString(entry));
        m_combo->setCurrentIndex(setup.selected);
        editor = m_combo;
    } else {
        m_line = new QLineEdit(parent);
        m_line->setObjectName("cellTextEditor");
        limitCharacters(*m_line, setup.maxLength);
        m_line->setText(cellText);
        m_line->selectAll();
        m_line->setFrame(true);
        // The text stands where the cell showed it.
        m_line->setAlignment((column.alignment == grid_align::kRight    ? Qt::AlignRight
                              : column.alignment == grid_align::kCentre ? Qt::AlignHCenter
                                                                        : Qt::AlignLeft) |
                             Qt::AlignVCenter);
        connect(m_line, &QLineEdit::textEdited, this, &GridCellEditor::filterTyped);
        editor = m_line;
    }
    editor->setFont(font);
    editor->setGeometry(cell);
    editor->installEventFilter(this);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

GridCellEditor::~GridCellEditor() {
    if (QWidget* w = widget()) {
        w->removeEventFilter(this);
        w->deleteLater();
    }
}

QWidget* GridCellEditor::widget() const {
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_combo);
}

QString GridCellEditor::currentText() const {
    return m_line ? m_line->text() : m_combo->currentText();
}

void GridCellEditor::filterTyped() {
    const QString shown = m_line->text();
    const QString kept =
        QString::fromStdString(filterCellText(m_column, shown.toStdString(), m_separators));
    if (kept == shown) return;
    // Characters were dropped or changed case: the caret stays after what was typed.
    const int caret = m_line->cursorPosition() - static_cast<int>(shown.size() - kept.size());
    m_line->setText(kept);
    m_line->setCursorPosition(std::clamp(caret, 0, static_cast<int>(kept.size())));
}

void GridCellEditor::enter() {
    if (m_closed) return;
    if (m_combo) {
        close(true, m_combo->currentText());
        return;
    }
    const CellEnter result = cellEnter(m_column, m_line->text().toStdString());
    if (result.commit) {
        close(true, m_line->text());
        return;
    }
    const QString corrected = QString::fromStdString(result.text);
    if (corrected != m_line->text()) {
        m_line->setText(corrected);
        m_line->selectAll();
    }
}

void GridCellEditor::cancel() {
    close(false);
}

void GridCellEditor::close(bool commit, const QString& text) {
    if (m_closed) return;
    m_closed = true;
    QWidget* w = widget();
    const bool hadFocus = w && w->hasFocus();
    if (w) w->hide();
    if (commit) emit committed(text);
    emit closed(hadFocus);
}

bool GridCellEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget() || m_closed) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                enter();
                return true;
            case Qt::Key_Escape:
                close(false);
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
                if (m_combo && (key->modifiers() & Qt::AltModifier)) break;  // opens the list
                close(m_commitOnUpDown, currentText());
                return true;
            default:
                break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The drop-down's own list takes the focus while it is open.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return QObject::eventFilter(watched, event);
        if (m_combo)
            close(true, m_combo->currentText());
        else
            close(false);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ostrel::ui
