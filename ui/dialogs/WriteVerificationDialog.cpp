#include "WriteVerificationDialog.h"

#include "ui/widgets/NamedPalette.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ostrel::ui {
namespace {

QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

constexpr int kMinimumWidth = 520;

}  // namespace

WriteVerificationDialog::WriteVerificationDialog(const JobResult& result,
                                                 const std::vector<ParameterMismatch>& mismatches,
                                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName("writeVerificationDialog");
    setWindowTitle(QString::fromUtf8(kTitle));
    auto* layout = new QVBoxLayout(this);

    m_summary = new QLabel(q(result.text), this);
    m_summary->setObjectName("verificationSummaryLabel");
    m_summary->setWordWrap(true);
    const bool verified = result.outcome == JobOutcome::Succeeded;
    QPalette palette = m_summary->palette();
    palette.setColor(
        QPalette::WindowText,
        NamedPalette::qcolor(verified ? NamedPalette::kCadetBlue : NamedPalette::kIndianRed));
    m_summary->setPalette(palette);
    layout->addWidget(m_summary);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName("verificationTable");
    m_table->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Name"),
                                        QStringLiteral("Sent"), QStringLiteral("Found")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setAccessibleName(QStringLiteral("Parameters that differ from what was sent"));
    fillTable(mismatches);
    m_table->setVisible(!mismatches.empty());
    layout->addWidget(m_table);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    ok->setFocus();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(kMinimumWidth);
}

void WriteVerificationDialog::fillTable(const std::vector<ParameterMismatch>& mismatches) {
    m_table->setRowCount(static_cast<int>(mismatches.size()));
    int row = 0;
    for (const ParameterMismatch& m : mismatches) {
        const QString found = m.notRead ? QStringLiteral("(not read back)") : q(m.found);
        const QString cells[ColumnCount] = {q("[" + m.section + "] " + m.parameter), q(m.name),
                                            q(m.sent), found};
        for (int column = 0; column < ColumnCount; ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
        ++row;
    }
    m_table->resizeColumnsToContents();
    m_table->setCurrentCell(-1, -1);
}

}  // namespace ostrel::ui
