#pragma once
// The progress window of a configuration read or write: a bar, "%d%%" and Cancel. It is modal
// but does not block the caller; Cancel runs the handler it was opened with.
#include "core/Shell.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;

namespace ostrel::ui {

class DrawingResources;

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    ProgressDialog(DrawingResources& resources, QWidget* parent);

    static QString titleFor(ProgressKind kind);
    void open(ProgressKind kind, std::function<void()> onCancel);
    void setPercent(int percent);
    void closeWindow();
    int percent() const;
    // The kind of transfer it was last opened for.
    ProgressKind kind() const { return m_kind; }

    void reject() override;  // Cancel, Escape and the close box

private:
    std::function<void()> m_onCancel;
    ProgressKind m_kind = ProgressKind::Read;
    QProgressBar* m_bar;
    QLabel* m_percent;
};

}  // namespace ostrel::ui
