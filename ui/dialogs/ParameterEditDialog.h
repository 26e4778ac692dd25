#pragma once
// The parameter edit dialog: one parameter row, shown in the controls of its editor kind (a
// text field, a check box, 32 bit boxes, an event code with its Contact ID picker, a number with
// its time unit, a port with its protocol), with the row's help behind "?". OK stores what the
// controls hold in the row's edited value, built by the kind's rules; Cancel and Escape store
// nothing. The Expert page opens it for a row's id; the Settings page for its parameter number,
// which in the second generation is a first-generation number (v1_id).
#include "store/ParameterEdit.h"
#include "ui/pages/ParameterModules.h"

#include <QDialog>
#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace ostrel::ui {

class Dialogs;
class DrawingResources;

struct ParameterEditContext {
    const ParameterModules& modules;
    DrawingResources& resources;
    const Dialogs& dialogs;
    QString iconDir;
};

struct ParameterEditRequest {
    std::int64_t number = 0;
    KeyColumn key = KeyColumn::Id;
    EditLayout layout = EditLayout::Text;
    bool fromSettingsPage = false;  // the output follow rows become three-digit event codes
};

class ParameterEditDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpIconPixels = 24;
    static constexpr int kHelpWidthPixels = 500;
    static constexpr int kHelpShowMs = 30000;

    ParameterEditDialog(const ParameterEditContext& context, const ParameterEditRequest& request,
                        QWidget* parent = nullptr);

    // The text a caller gets after OK: the first four characters of the field, or "0".
    QString pickedCode() const { return m_pickedCode; }
    // The kind whose rules the dialog applies, and whether event codes have three digits.
    int kind() const { return m_kind; }
    bool isThreeDigitMode() const { return m_threeDigit; }
    const ParameterRow& row() const { return m_row; }
    QString helpText() const { return m_helpText; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls(QWidget* body);
    void fillField();
    void installFieldFilter();
    // The rules that run when the field is left for `next`; false when the dialog must stay
    // (an incomplete event code).
    bool runLeavingRules(QWidget* next);
    void syncPicker();
    void pickerChosen(int index);
    StoredValue valueToStore() const;
    void showHelp();

    const ParameterEditContext& m_context;
    ParameterEditRequest m_request;
    ParameterRow m_row;
    int m_mainVersion;
    int m_kind = 0;
    bool m_threeDigit = false;
    bool m_inAccept = false;
    QString m_pickedCode;
    QString m_helpText;

    QLabel* m_name = nullptr;
    QCheckBox* m_check = nullptr;
    QLineEdit* m_field = nullptr;
    QListWidget* m_bits = nullptr;
    QComboBox* m_picker = nullptr;
    QComboBox* m_unit = nullptr;
    QComboBox* m_protocol = nullptr;
    QToolButton* m_help = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// `edit parameter`: runs the dialog (through the Dialogs hooks); 1 after OK, 0 after Cancel. The
// picked code is left in pickedCode when given.
int editParameter(QWidget* owner, const ParameterEditContext& context,
                  const ParameterEditRequest& request, QString* pickedCode = nullptr);

// The text broken into lines of at most `width` pixels (at blanks; a longer word stands alone).
QString wrapToWidth(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace ostrel::ui
