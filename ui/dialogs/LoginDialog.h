#pragma once
// The login dialog shown at start: the logo, the program name and version, the program
// password with its grey hint and a "Visible password" box. It closes only with the right
// program password (result 1) or on Cancel (result 0).
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ostrel::ui {

class DrawingResources;

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(DrawingResources& resources, const QString& iconDir, const QString& versionText,
                const QString& programPassword, const QString& defaultPassword,
                QWidget* parent = nullptr);

    void accept() override;

private:
    QString m_programPassword;
    QLabel* m_prompt;
    QLineEdit* m_password;
    QCheckBox* m_visible;
};

}  // namespace ostrel::ui
