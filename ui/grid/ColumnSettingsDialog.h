#pragma once
// The column settings of a registered grid ("Lista ablak fejléc beállítás"): one row per column
// of the table (the visible ones in display order and ticked, then the hidden ones), with its
// index, header, size and alignment. Sizes and alignments are edited in place, rows move up and
// down; "Mentés" saves the layout to gui.ini, "Alapérték" restores the default section,
// "Kilépés" changes nothing.
#include "GridView.h"
#include "store/GridColumn.h"

#include <QDialog>

class QPushButton;

namespace ostrel {
class GridLayout;
}

namespace ostrel::ui {

class ColumnSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The columns of the dialog's own list.
    enum ListColumn { kIdColumn = 0, kHeaderColumn, kSizeColumn, kAlignColumn };
    static constexpr int kPointerGap = 20;     // below the pointer
    static constexpr int kScreenEdgeGap = 20;  // from the screen's right edge

    // tableIndex: the column whose row is preselected (-1: none).
    ColumnSettingsDialog(GridColumns& columns, const GridColumns& builtIn, const GridLayout& layout,
                         int tableIndex, const QFont& editorFont, QWidget* parent = nullptr);

    GridView* list() const { return m_list; }
    // Centred on the pointer, 20 pixels below it, within the screen.
    void placeNear(const QPoint& pointer, const QRect& screen);

    void tickEveryRow();
    // Moves the selected row one place (-1 up, +1 down).
    void moveSelected(int delta);
    void save();
    void restoreDefault();

private:
    void editSelected(int row, int column);

    GridColumns& m_columns;
    const GridColumns& m_builtIn;
    const GridLayout& m_layout;
    GridColumns m_listColumns;
    GridView* m_list;
};

// The top-left corner of a dialog of that size placed by the pointer rule.
QPoint columnSettingsPosition(const QPoint& pointer, const QSize& size, const QRect& screen);

}  // namespace ostrel::ui
