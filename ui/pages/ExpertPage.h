#pragma once
// The Expert page: every enabled row of the current parameter table in one grid, under the
// group headers, with the edited value beside the device's value and the default, coloured by
// difference class. The group selector and four boxes narrow the list; a double click or Enter
// edits a row in the edit dialog of its kind; the right click sets a row to its default.
#include "ParameterModules.h"
#include "store/GridColumn.h"
#include "store/GridQuery.h"
#include "store/ParameterList.h"
#include "store/ResultSet.h"
#include "ui/dialogs/ParameterEditDialog.h"
#include "ui/grid/GridView.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QMenu;

namespace ostrel::ui {

class Dialogs;
class DrawingResources;
class GridRegistry;

class ExpertPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kSetDefaultCommand = 1000;
    // Shown by the group selector while no group is chosen.
    static constexpr const char* kAllGroupsText = "(all groups)";

    ExpertPage(const ParameterModules& modules, DrawingResources& resources, const Dialogs& dialogs,
               GridRegistry& registry, const QString& iconDir, QWidget* parent = nullptr);

    // The reload request: the list is filled again (and the group selector, when the main
    // version changed since it was filled).
    void reload();
    // The page was selected: the list takes the focus and reloads.
    void activate();
    // Rebuilds the group selector (an empty entry, then the titles); nothing is selected.
    void fillGroupSelector();
    void refill();

    GridView* list() const { return m_list; }
    QComboBox* groupSelector() const { return m_groups; }
    GridColumns& columns() { return m_columns; }
    const ResultSet& rows() const { return m_rows; }
    // The row's difference class (3 for group headers).
    int differenceClass(int row) const;
    // The id of a list row, -1 outside the list.
    long long rowId(int row) const;

    // The actions on a list row, as the mouse and keys run them.
    void editRow(int row);
    void setRowToDefault(int row);
    void showRowMenu(int row, const QPoint& globalPosition);
    QMenu* rowMenu() const { return m_menu; }

private:
    ParameterFilter filter() const;
    void setUpDrawing();
    void reselect(long long id, int scroll);
    void setIdToDefault(long long id);

    ParameterModules m_modules;
    DrawingResources& m_resources;
    const Dialogs& m_dialogs;
    ParameterEditContext m_editContext;
    GridColumns m_columns;
    GridView* m_list;
    QComboBox* m_groups;
    QCheckBox* m_expansion;
    QCheckBox* m_deviceDiff;
    QCheckBox* m_defaultDiff;
    QCheckBox* m_fileDiff;
    QMenu* m_menu;
    ResultSet m_rows;
    GridQuery m_query;
    int m_filledVersion = -1;
    long long m_menuId = -1;
};

}  // namespace ostrel::ui
