#pragma once
// The in-place editor of a grid cell: a text field or, for choice columns, a drop-down list,
// laid over the cell with the cell's text selected. Typing takes only what the column's kind
// accepts; Enter writes the text into the cell (a number out of its bounds or step is first
// corrected and shown, a bad duration is kept open); Escape closes without change; Up and Down
// close, writing the text when the owner asks for it; losing the focus closes a text field
// without change and makes a drop-down list write its entry.
#include "store/CellEditRules.h"
#include "store/GridColumn.h"

#include <QObject>
#include <QString>

class QComboBox;
class QFont;
class QLineEdit;
class QRect;
class QWidget;

namespace ostrel::ui {

class GridCellEditor : public QObject {
    Q_OBJECT
public:
    GridCellEditor(QWidget* parent, const GridColumn& column, const QString& cellText,
                   const QRect& cell, const QFont& font, const CellSeparators& separators);
    ~GridCellEditor() override;

    QWidget* widget() const;
    QLineEdit* lineEdit() const { return m_line; }
    QComboBox* comboBox() const { return m_combo; }
    bool isOpen() const { return !m_closed; }
    // Up and Down write the text before closing.
    void setCommitOnUpDown(bool commit) { m_commitOnUpDown = commit; }

    // Closes without change (the owner's scrolling, for example).
    void cancel();
    // What Enter does.
    void enter();

signals:
    // Write this text into the cell.
    void committed(const QString& text);
    // The editor has closed (holding the focus when it was closed by a key); delete it later.
    void closed(bool hadFocus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filterTyped();
    void close(bool commit, const QString& text = {});
    QString currentText() const;

    GridColumn m_column;
    CellSeparators m_separators;
    QLineEdit* m_line = nullptr;
    QComboBox* m_combo = nullptr;
    bool m_commitOnUpDown = false;
    bool m_closed = false;
};

}  // namespace ostrel::ui
