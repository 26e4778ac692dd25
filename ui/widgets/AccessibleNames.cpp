/*
 * Finds a spoken name for widgets a user can act on and stores it as their accessible name.
 * nameOne() does the work for one widget; nameWidgets() applies it to a whole tree, nameOf() to a
 * single widget and the event filter to widgets as they are shown. Fields look for a label through
 * buddy, form row and grid before they fall back on other texts, while buttons rely on their own
 * text or tooltip. A name once set is kept, so a label changed later does not alter it.
 */
#include "AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace ostrel::ui {
namespace {

QString plainText(QString text) {
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // A doubled ampersand stands for a literal one, so it is parked as \x01 while the mnemonic
    // marks are removed: "Save && &Quit" becomes "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.trimmed();
}

// Tells worded texts from signs: "OK" and "1" pass, "..." and ">" do not.
bool hasWords(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool isField(const QWidget& w) {
    return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w) ||
           qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QTextEdit*>(&w) ||
           qobject_cast<const QPlainTextEdit*>(&w) || qobject_cast<const QAbstractItemView*>(&w) ||
           qobject_cast<const QAbstractSlider*>(&w);
}

QLabel* buddyLabel(QWidget& field) {
    QWidget* parent = field.parentWidget();
    if (!parent) return nullptr;
    // Only labels that share the field's parent are considered; a buddy label elsewhere in the
    // window is not found.
    for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == &field) return label;
    return nullptr;
}

QLabel* labelAt(QGridLayout& grid, int row, int column) {
    QLayoutItem* item = grid.itemAtPosition(row, column);
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

bool holds(QLayoutItem& item, const QWidget& field) {
    if (item.widget() == &field) return true;
    QLayout* inner = item.layout();
    if (!inner) return false;
    // Descends through nested layouts but not into the children of a widget, so a field inside a
    // group box in the cell does not match.
    for (int i = 0; i < inner->count(); ++i)
        if (QLayoutItem* child = inner->itemAt(i); child && holds(*child, field)) return true;
    return false;
}

// The grid that holds the field (itself or in a row of its cell) and the field's cell.
QGridLayout* gridHolding(QWidget& field, int& row, int& column) {
    QWidget* parent = field.parentWidget();
    if (!parent) return nullptr;
    for (auto* grid : parent->findChildren<QGridLayout*>()) {
        for (int i = 0; i < grid->count(); ++i) {
            QLayoutItem* item = grid->itemAt(i);
            if (!item || !holds(*item, field)) continue;
            int rows = 0, columns = 0;
            // For an item that spans several cells this is the top left one; the spans are not
            // used. row and column are left untouched when no grid is found.
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            return grid;
        }
    }
    return nullptr;
}

// The label that stands before the field in its form row or grid row.
QLabel* labelBefore(QWidget& field) {
    QWidget* parent = field.parentWidget();
    if (!parent) return nullptr;
    for (auto* form : parent->findChildren<QFormLayout*>())
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(&field))) return label;
    // When the parent's own layout is a form, its answer is final, even if null, and the grids are
    // not searched here.
    if (auto* form = qobject_cast<QFormLayout*>(parent->layout()))
        return qobject_cast<QLabel*>(form->labelForField(&field));
    int row = 0, column = 0;
    QGridLayout* grid = gridHolding(field, row, column);
    // Only the cell directly to the left counts: a field at row 2, column 3 looks at column 2, and
    // one in column 0 has no label before it.
    return grid && column > 0 ? labelAt(*grid, row, column - 1) : nullptr;
}

// In a table of fields: the row's title and the column's heading ("Server #1 Port").
QString tableName(QWidget& field) {
    int row = 0, column = 0;
    QGridLayout* grid = gridHolding(field, row, column);
    // Row 0 holds the headings and column 0 the titles, so a field there has no table name. A
    // field at row 1, column 2 joins the labels at (1, 0) and (0, 2).
    if (!grid || row == 0 || column == 0) return {};
    QLabel* rowTitle = labelAt(*grid, row, 0);
    QLabel* heading = labelAt(*grid, 0, column);
    if (!rowTitle || !heading) return {};
    return plainText(rowTitle->text()) + QLatin1Char(' ') + plainText(heading->text());
}

QString fieldName(QWidget& field) {
    QLabel* label = buddyLabel(field);
    if (!label) {
        label = labelBefore(field);
        // A label that already has a buddy keeps it, so its mnemonic still leads to the first
        // field; a second field in the same cell still takes the label's text as its name.
        if (label && !label->buddy()) label->setBuddy(&field);
    }
    if (label && !plainText(label->text()).isEmpty()) return plainText(label->text());
    QString inTable = tableName(field);
    if (!inTable.isEmpty()) return inTable;
    if (!field.toolTip().isEmpty()) return plainText(field.toolTip());
    if (auto* edit = qobject_cast<QLineEdit*>(&field)) return edit->placeholderText();
    return {};
}

// Marks the fields whose focus policy was changed here, so that an editable field given another
// policy elsewhere is not switched to StrongFocus.
constexpr const char* kSkippedByTab = "ostrelSkippedByTab";

// A read-only field takes focus from a click (its text can be selected and copied) but is
// left out of the Tab order; it comes back once it is editable again.
void keepReadOnlyOutOfTabOrder(QWidget& widget) {
    auto* edit = qobject_cast<QLineEdit*>(&widget);
    if (!edit) return;
    if (edit->isReadOnly() && edit->focusPolicy() == Qt::StrongFocus) {
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setProperty(kSkippedByTab, true);
    } else if (!edit->isReadOnly() && edit->property(kSkippedByTab).toBool()) {
        edit->setFocusPolicy(Qt::StrongFocus);
        edit->setProperty(kSkippedByTab, false);
    }
}

void nameOne(QWidget& widget) {
    // Runs before the early return because the read-only state can change after a widget has been
    // named.
    keepReadOnlyOutOfTabOrder(widget);
    if (!isInteractive(widget) || !widget.accessibleName().isEmpty()) return;
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        // Qt reads a worded text as it stands; a sign ("...", ">") says less than the tooltip.
        const QString tip = plainText(button->toolTip());
        // Returning without a name leaves the reading to Qt, which follows later changes of the
        // text. "OK" returns here, and so does ">" without a tooltip; ">" with one goes on to take
        // the tooltip.
        if (hasWords(button->text()) || (!plainText(button->text()).isEmpty() && tip.isEmpty()))
            return;
        widget.setAccessibleName(tip.isEmpty() ? tableName(widget) : tip);
        return;
    }
    // A tab bar is interactive but not a field, so it passes through without a name.
    if (isField(widget)) widget.setAccessibleName(fieldName(widget));
}

}  // namespace

bool isInteractive(const QWidget& widget) {
    // A button that refuses focus can still be clicked, so it counts; other widgets without focus
    // do not.
    if (widget.focusPolicy() == Qt::NoFocus && !qobject_cast<const QAbstractButton*>(&widget))
        return false;
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QTabBar*>(&widget) ||
           isField(widget);
}

QString spokenName(QWidget& widget) {
    if (!widget.accessibleName().isEmpty()) return widget.accessibleName();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QString nameOf(QWidget& widget) {
    // Does nothing for a widget that is not interactive; the result is then whatever name it
    // already has or Qt supplies.
    nameOne(widget);
    return spokenName(widget);
}

void nameWidgets(QWidget& root) {
    nameOne(root);
    // findChildren() leaves out root itself, hence the separate call above.
    for (QWidget* w : root.findChildren<QWidget*>()) nameOne(*w);
}

void describeColourState(QWidget& widget, const QString& meaning) {
    // The tooltip is also a source of names: a sign button or an unlabelled field that has no name
    // yet may take this meaning as its name when it is next shown.
    widget.setToolTip(meaning);
    widget.setAccessibleDescription(meaning);
}

bool AccessibleNaming::eventFilter(QObject* watched, QEvent* event) {
    // A filter runs before the widget handles its own Show event, so the name is in place by then.
    // The event is passed on, not consumed.
    if (event->type() == QEvent::Show && watched->isWidgetType())
        nameOne(*static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}

}  // namespace ostrel::ui
