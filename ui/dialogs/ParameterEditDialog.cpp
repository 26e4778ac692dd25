#include "ParameterEditDialog.h"

#include "Dialogs.h"
#include "core/EditFilters.h"
#include "store/ContactIdList.h"
#include "store/EditDialogRules.h"
#include "ui/widgets/CharacterLimit.h"
#include "ui/widgets/CheckListRows.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/DrawingResources.h"
#include "ui/widgets/LineEditFilter.h"
#include "ui/widgets/TintedIcon.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace ostrel::ui {
namespace {

constexpr const char* kMessageTitle = "OSTREL Tool";
const char* const kUnits[] = {"sec", "min", "hour"};
const char* const kProtocols[] = {"TCP", "UDP"};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

void paintSteelBlue(QWidget& widget) {
    useStaticTextColour(widget);
}

int unitIndex(PeriodUnit unit) {
    return unit == PeriodUnit::Seconds ? 0 : unit == PeriodUnit::Hours ? 2 : 1;
}

PeriodUnit unitOf(int index) {
    return index == 0 ? PeriodUnit::Seconds : index == 2 ? PeriodUnit::Hours : PeriodUnit::Minutes;
}

}  // namespace

QString wrapToWidth(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& paragraph : text.split('\n')) {
        QString line;
        for (const QString& word : paragraph.split(' ', Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + ' ' + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines << line;
    }
    return lines.join('\n');
}

ParameterEditDialog::ParameterEditDialog(const ParameterEditContext& context,
                                         const ParameterEditRequest& request, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_request(request),
      m_mainVersion(context.modules.store.mainVersion()) {
    setObjectName("parameterEditDialog");
    readParameterRow(context.modules.database, context.modules.store.currentTable(), request.key,
                     request.number, m_row);
    m_threeDigit = request.fromSettingsPage && isOutputFollowId(request.number);
    m_kind = m_threeDigit || request.layout == EditLayout::EventCode ? editor_kind::kEventCode
                                                                     : m_row.kind;
    if (m_threeDigit) m_request.layout = EditLayout::EventCode;
    if (m_row.found)
        setWindowTitle(QStringLiteral("[%1] %2").arg(q(m_row.section), q(m_row.parameter)));

    auto* body = new QWidget(this);
    buildControls(body);

    m_help = new QToolButton(this);
    m_help->setObjectName("helpButton");
    const QPixmap helpIcon =
        tintedIcon(context.iconDir, QStringLiteral("icon_help"), kHelpIconPixels,
                   NamedPalette::qcolor(NamedPalette::kSteelBlue));
    if (helpIcon.isNull()) {
        m_help->setText(QStringLiteral("?"));
    } else {
        m_help->setIcon(helpIcon);
        m_help->setIconSize(QSize(kHelpIconPixels, kHelpIconPixels));
    }
    m_help->setAutoRaise(true);
    m_helpText = wrapToWidth(q(m_row.help), QFontMetrics(QToolTip::font()), kHelpWidthPixels);
    m_help->setToolTip(m_helpText);
    m_help->setToolTipDuration(kHelpShowMs);
    connect(m_help, &QToolButton::clicked, this, &ParameterEditDialog::showHelp);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName("okButton");
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName("cancelButton");
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &ParameterEditDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &ParameterEditDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(body);
    layout->addLayout(buttons);

    fillField();
    if (m_field) {
        installFieldFilter();
        m_field->installEventFilter(this);
        m_field->selectAll();
        m_field->setFocus();
    }
}

void ParameterEditDialog::buildControls(QWidget* body) {
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString name = q(m_row.name);
    if (m_request.layout == EditLayout::Check) {
        m_check = new QCheckBox(name, body);
        m_check->setObjectName("valueCheck");
        m_check->setFont(m_context.resources.font(font::kHeading));
        paintSteelBlue(*m_check);
        layout->addWidget(m_check);
        return;
    }
    m_name = new QLabel(name, body);
    m_name->setObjectName("nameLabel");
    m_name->setFont(m_context.resources.font(font::kHeading));
    m_name->setWordWrap(true);
    paintSteelBlue(*m_name);
    layout->addWidget(m_name);
    if (m_request.layout == EditLayout::BitMask) {
        m_bits = new QListWidget(body);
        m_bits->setObjectName("bitList");
        m_bits->setItemDelegate(new CheckListRows(m_bits));
        for (int bit = 0; bit < kMaskBits; ++bit) {
            auto* item =
                new QListWidgetItem(q(std::string(maskBitName(bit, m_mainVersion))), m_bits);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        m_bits->setMinimumHeight(320);
        layout->addWidget(m_bits);
        return;
    }
    auto* row = new QHBoxLayout;
    m_field = new QLineEdit(body);
    m_field->setObjectName("valueEdit");
    row->addWidget(m_field, 1);
    if (m_request.layout == EditLayout::EventCode) {
        m_field->setMaximumWidth(80);
        m_picker = new QComboBox(body);
        m_picker->setObjectName("codePicker");
        m_picker->addItem(QString());
        for (const ContactIdEntry& entry : m_context.modules.contactIds)
            m_picker->addItem(q(pickerEntryText(entry, m_threeDigit)));
        m_picker->setMinimumWidth(260);
        m_picker->setMaxVisibleItems(20);
        connect(m_picker, &QComboBox::activated, this, &ParameterEditDialog::pickerChosen);
        row->addWidget(m_picker, 2);
    } else if (m_request.layout == EditLayout::Period) {
        m_unit = new QComboBox(body);
        m_unit->setObjectName("unitList");
        for (const char* unit : kUnits) m_unit->addItem(QString::fromLatin1(unit));
        row->addWidget(m_unit);
    } else if (m_request.layout == EditLayout::Port) {
        m_protocol = new QComboBox(body);
        m_protocol->setObjectName("protocolList");
        for (const char* protocol : kProtocols) m_protocol->addItem(QString::fromLatin1(protocol));
        row->addWidget(m_protocol);
    } else if (m_request.layout == EditLayout::ShortText) {
        m_field->setMaximumWidth(120);
        row->addStretch();
    }
    layout->addLayout(row);
    if (m_field && m_request.layout == EditLayout::Text) m_field->setMinimumWidth(320);
}

void ParameterEditDialog::fillField() {
    const std::string& value = m_row.value;
    if (m_check) m_check->setChecked(isChecked(value));
    if (m_bits) {
        const std::uint32_t mask = maskOfValue(value, m_mainVersion);
        for (int bit = 0; bit < kMaskBits; ++bit)
            m_bits->item(bit)->setCheckState(mask & (1u << bit) ? Qt::Checked : Qt::Unchecked);
    }
    if (!m_field) return;
    limitCharacters(*m_field, fieldLimit(m_row, m_threeDigit));
    std::string shown = value;
    switch (m_kind) {
        case editor_kind::kKey:
            shown = keyFieldText(value);
            break;
        case editor_kind::kEventCode:
            shown = eventCodeFieldText(value);
            break;
        case editor_kind::kPeriod: {
            const PeriodField period = periodFieldOf(value);
            shown = period.number;
            if (m_unit) m_unit->setCurrentIndex(unitIndex(period.unit));
            break;
        }
        case editor_kind::kPort: {
            const PortField port = portFieldOf(value);
            shown = port.number;
            if (m_protocol) m_protocol->setCurrentIndex(port.udp ? 1 : 0);
            break;
        }
        default:
            break;
    }
    m_field->setText(q(shown));
    if (m_picker) syncPicker();
}

void ParameterEditDialog::installFieldFilter() {
    switch (m_kind) {
        case editor_kind::kNumber:
        case editor_kind::kPort:
            installEditFilter(*m_field, filterDigits);
            break;
        case editor_kind::kHexCode:
            installEditFilter(*m_field, filterHex);
            break;
        case editor_kind::kIpAddress:
            installEditFilter(*m_field, [](std::string_view t, int c) {
                return filterAddress(t, c, address_flag::kIp);
            });
            break;
        case editor_kind::kHostOrIp:
            installEditFilter(*m_field, [](std::string_view t, int c) {
                return filterAddress(t, c, address_flag::kIp | address_flag::kHostName);
            });
            break;
        case editor_kind::kHostName:
            installEditFilter(*m_field, [](std::string_view t, int c) {
                return filterAddress(t, c, address_flag::kHostName);
            });
            break;
        case editor_kind::kEventCode:
            installEditFilter(*m_field, filterEventCode);
            connect(m_field, &QLineEdit::textEdited, this, &ParameterEditDialog::syncPicker);
            break;
        default:
            break;
    }
}

void ParameterEditDialog::syncPicker() {
    if (!m_picker) return;
    const QString code = m_field->text();
    if (code.size() != static_cast<qsizetype>(pickerCodeLength(m_threeDigit))) {
        m_picker->setCurrentIndex(0);
        return;
    }
    for (int i = 1; i < m_picker->count(); ++i) {
        if (m_picker->itemText(i).startsWith(code)) {
            m_picker->setCurrentIndex(i);
            return;
        }
    }
    m_picker->setCurrentIndex(-1);
}

void ParameterEditDialog::pickerChosen(int index) {
    if (index <= 0) {
        m_field->clear();
        return;
    }
    const QString entry = m_picker->itemText(index).left(4);
    const FilterResult code = filterEventCode(entry.toStdString(), static_cast<int>(entry.size()));
    m_field->setText(code.changed ? q(code.text) : entry);
}

bool ParameterEditDialog::runLeavingRules(QWidget* next) {
    if (!m_field) return true;
    const std::string text = m_field->text().toStdString();
    const std::string corrected = leavingCorrection(m_row, m_kind, text);
    if (corrected != text) {
        m_field->setText(q(corrected));
        m_field->setFocus();
        return true;
    }
    if (m_kind == editor_kind::kEventCode && next != m_picker && next != m_cancel &&
        isIncompleteEventCode(text, m_threeDigit)) {
        m_context.dialogs.message(
            this, QString::fromLatin1(m_threeDigit ? kThreeDigitCodeText : kFourDigitCodeText),
            QString::fromLatin1(kMessageTitle), MessageButtons::Ok, MessageIcon::Information);
        m_field->setFocus();
        return false;
    }
    return true;
}

bool ParameterEditDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::FocusOut && !m_inAccept) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the window (a message box, another program) is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            runLeavingRules(QApplication::focusWidget());
    }
    return QDialog::eventFilter(watched, event);
}

void ParameterEditDialog::keyPressEvent(QKeyEvent* event) {
    // Escape in the field does nothing; elsewhere it cancels.
    if (event->key() == Qt::Key_Escape && m_field && focusWidget() == m_field) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

StoredValue ParameterEditDialog::valueToStore() const {
    EditControls controls;
    if (m_field) controls.text = m_field->text().toStdString();
    controls.checked = m_check && m_check->isChecked();
    for (int bit = 0; m_bits && bit < kMaskBits; ++bit) {
        if (m_bits->item(bit)->checkState() == Qt::Checked) controls.mask |= 1u << bit;
    }
    controls.unit = unitOf(m_unit ? m_unit->currentIndex() : 1);
    controls.udp = m_protocol && m_protocol->currentIndex() == 1;
    return dialogStoredValue(m_row, m_kind, controls, m_mainVersion);
}

void ParameterEditDialog::accept() {
    if (m_field && focusWidget() == m_field) {
        // The focus goes to OK first, so that the field is left as by a click on OK.
        m_inAccept = true;
        m_ok->setFocus();
        m_inAccept = false;
    }
    if (!runLeavingRules(m_ok)) return;
    storeParameterValue(m_context.modules.store, m_context.modules.database, m_request.key,
                        m_request.number, valueToStore());
    m_pickedCode = q(pickedCodeText(m_field ? m_field->text().toStdString() : std::string()));
    QDialog::accept();
}

void ParameterEditDialog::showHelp() {
    QToolTip::showText(m_help->mapToGlobal(QPoint(0, m_help->height())), m_helpText, m_help, {},
                       kHelpShowMs);
}

int editParameter(QWidget* owner, const ParameterEditContext& context,
                  const ParameterEditRequest& request, QString* pickedCode) {
    ParameterEditDialog dialog(context, request, owner);
    const int result = context.dialogs.run(dialog) == QDialog::Accepted ? 1 : 0;
    if (pickedCode && result == 1) *pickedCode = dialog.pickedCode();
    return result;
}

}  // namespace ostrel::ui
