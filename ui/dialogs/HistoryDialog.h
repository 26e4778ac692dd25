#pragma once
// The History dialog: the versions of a device's configuration (every autosave of a read or a
// write, and files recorded for it) with the files the folder could not list, and the
// differences between two of them, or between a version and the values last read from the
// device, in the grid with the difference colours. "Restore" chooses a version to load into the
// edited values (the caller loads it as Load does), "Restore and write" also writes it; a
// version of another device than the connected one is asked about first.
#include "files/history/ConfigDiff.h"
#include "files/history/ConfigHistory.h"
#include "store/GridColumn.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace ostrel {
class ToolCore;
}

namespace ostrel::ui {

class Dialogs;
class DrawingResources;
class GridView;

class HistoryDialog : public QDialog {
    Q_OBJECT
public:
    // The entry of the comparison choices that stands for the device's values.
    static constexpr int kDeviceChoice = -1;

    struct Restore {
        std::string path;
        bool write = false;
    };

    // deviceId: the device shown first (the connected one, else the loaded file's).
    HistoryDialog(ToolCore& core, const Dialogs& dialogs, DrawingResources& resources,
                  const std::string& deviceId, QWidget* parent = nullptr);
    ~HistoryDialog() override;

    // The version the user chose to restore, once the dialog was accepted.
    const std::optional<Restore>& restore() const { return m_restore; }
    const HistoryListing& listing() const { return m_listing; }
    const ConfigComparison& comparison() const { return m_comparison; }

    // Shows a device's versions; the newest is compared with the one before it.
    void showDevice(const std::string& deviceId);
    // Compares two entries: version numbers from 1, or kDeviceChoice.
    void compare(int oldChoice, int newChoice);

private:
    void buildVersionList();
    void buildDiffList();
    void fillVersions();
    void fillDifferences();
    void choicesChanged();
    bool readChoice(int choice, ParameterSet& set, std::string& problem);
    void chooseRestore(bool write);
    int differenceRowKind(int row) const;

    ToolCore& m_core;
    const Dialogs& m_dialogs;
    DrawingResources& m_resources;
    std::string m_deviceId;
    HistoryListing m_listing;
    ConfigComparison m_comparison;
    std::optional<Restore> m_restore;

    QComboBox* m_devices = nullptr;
    GridView* m_versions = nullptr;
    QLabel* m_skipped = nullptr;
    QComboBox* m_old = nullptr;
    QComboBox* m_new = nullptr;
    QLabel* m_summary = nullptr;
    GridView* m_differences = nullptr;
    QPushButton* m_restoreButton = nullptr;
    QPushButton* m_restoreWriteButton = nullptr;
    GridColumns m_versionColumns;
    GridColumns m_diffColumns;
    // Per row of the differences list: a group header (-1) or the difference kind.
    std::vector<int> m_rowKinds;
};

}  // namespace ostrel::ui
