#pragma once
// The outcome of a verified write: "Write verified: N parameters", or the line that says how
// many written parameters differ and a table of each (parameter, name, sent, found).
#include "core/JobResult.h"
#include "device/transfer/WriteVerification.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTableWidget;

namespace ostrel::ui {

class WriteVerificationDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Write device";
    enum Column { ParameterColumn, NameColumn, SentColumn, FoundColumn, ColumnCount };

    // result: the check's result (its text is the summary); mismatches: the parameters that
    // did not stick (none for a verified write, or when nothing could be compared).
    WriteVerificationDialog(const JobResult& result,
                            const std::vector<ParameterMismatch>& mismatches,
                            QWidget* parent = nullptr);

    QLabel* summary() const { return m_summary; }
    QTableWidget* table() const { return m_table; }

private:
    void fillTable(const std::vector<ParameterMismatch>& mismatches);

    QLabel* m_summary;
    QTableWidget* m_table;
};

}  // namespace ostrel::ui
