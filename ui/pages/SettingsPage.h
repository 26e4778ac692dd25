#pragma once
// The Settings page: the most used parameters as form controls, grouped by function (servers
// and reporting order, Ethernet, WiFi, the device test, modem, Telco, serial mode, inputs and
// outputs). The rules live in the window-less form (store/SettingsForm.h); the page builds the
// widgets, passes each user action to the form, writes the stores it returns through the
// parameter store and shows the form's state again. There is no apply button: each store
// reaches the table at once, for the Expert page, Write and Save alike.
#include "ParameterModules.h"
#include "store/SettingsForm.h"
#include "ui/dialogs/ParameterEditDialog.h"

#include <QWidget>

#include <array>
#include <map>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;

namespace ostrel::ui {

class Dialogs;
class DrawingResources;

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOrderTipWidthPixels = 500;
    static constexpr int kOrderTipShowMs = 30000;
    static constexpr const char* kMessageTitle = "OSTREL Tool";

    SettingsPage(const ParameterModules& modules, DrawingResources& resources,
                 const Dialogs& dialogs, const QString& iconDir, QWidget* parent = nullptr);

    // The reload request: every control is filled again from the current table.
    void reload();
    // Stores the field being edited, as leaving it would (a toolbar click takes no focus).
    void commitFocusedField();
    // The APNs and the SIM #2 card number the device reported (second generation).
    void setReportedSims(settings::ReportedSims sims);

    const settings::SettingsForm& form() const { return m_form; }
    QLineEdit* field(int control) const;
    QCheckBox* box(int control) const;
    QComboBox* list(int control) const;
    QRadioButton* orderButton(settings::ReportingOrder order) const;
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QWidget* buildServers();
    QWidget* buildEthernet();
    QWidget* buildWifi();
    QWidget* buildDeviceTest();
    QWidget* buildModem();
    QWidget* buildTelco();
    QWidget* buildSerial();
    QWidget* buildInputs();
    QWidget* buildOutputs();
    QLineEdit* addField(int control, const char* name, QWidget* parent);
    QCheckBox* addBox(int control, const QString& text, const char* name, QWidget* parent);
    QComboBox* addList(int control, const char* name, QWidget* parent);
    QLabel* addLabel(const QString& text, QWidget* parent, QWidget* buddy = nullptr);
    void fillLists();

    void fieldEdited(int control);
    void leaveField(int control);
    void boxClicked(int control, bool ticked);
    void listChosen(int control, int index);
    void orderChosen(settings::ReportingOrder order);
    void openPicker(int control);
    bool orderKey(QRadioButton& radio, QKeyEvent& key);
    bool isStale() const;
    void apply(const settings::FormEffects& effects);
    void showForm();
    void showField(int control, QLineEdit& edit);
    void showTooltips();

    ParameterModules m_modules;
    DrawingResources& m_resources;
    const Dialogs& m_dialogs;
    ParameterEditContext m_editContext;
    settings::SettingsForm m_form;
    int m_listsVersion = 0;
    bool m_inLeave = false;
    bool m_pickerOpen = false;

    QScrollArea* m_scroll = nullptr;
    std::map<int, QLineEdit*> m_fields;
    std::map<int, QCheckBox*> m_boxes;
    std::map<int, QComboBox*> m_lists;
    std::array<QRadioButton*, settings::kReportingOrders> m_orders{};
    std::array<QLabel*, 3> m_linkHeadings{};
    QLabel* m_aesHeading = nullptr;
    std::vector<QWidget*> m_tabChain;
};

}  // namespace ostrel::ui
