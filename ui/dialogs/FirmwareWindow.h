#pragma once
// The firmware window (dialog 1005): three step lines with a percentage each ("Delete all
// stored files on the device", "Copy firmware file", "Upgrade firmware"), one bar and Cancel.
// The current step is drawn in the bold 13-pixel font in steel blue, the others in the normal
// 13-pixel font in light steel blue; the percentages in steel blue. It is modal but does not
// block: the core drives its steps from the loop, so the window stays responsive while the
// blocks stream.
#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ostrel::ui {

class DrawingResources;

class FirmwareWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSteps = 3;

    FirmwareWindow(DrawingResources& resources, QWidget* parent);

    void open(std::function<void()> onCancel);
    void showStep(int step, int position, int range, int percent);
    void enableCancel(bool enabled);
    void closeWindow();

    int currentStep() const { return m_current; }
    QString percentText(int step) const;
    void reject() override;  // Cancel, Escape and the close box

private:
    void paintSteps();

    DrawingResources& m_resources;
    std::function<void()> m_onCancel;
    std::array<QLabel*, kSteps> m_labels{};
    std::array<QLabel*, kSteps> m_percents{};
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    int m_current = 0;
};

// The cloud firmware progress window (dialog 1008): "Copy firmware file" with its percentage
// and a bar set from the cloud session, "Continue in background" and Cancel, and the hidden
// "Stop HUBX", "&Stop TOOL" and "Close". The cloud session drives it; it is modal but does not
// block, as the firmware window.
class CloudFirmwareWindow : public QDialog {
    Q_OBJECT
public:
    CloudFirmwareWindow(DrawingResources& resources, QWidget* parent);

    // Shows the window at 0%. Not named open(): that would override QDialog::open, which
    // shows a dialog window-modal for whoever calls it through the base.
    void openWindow();
    void setPercent(int percent);
    // The hidden buttons, for the factory's use.
    void showStopButtons(bool shown);
    int percent() const;
    // Escape and the close box count as Cancel: the session learns that the window is gone.
    void reject() override;

signals:
    void continueInBackground();
    void cancelUpgrade();
    void stopHubx();
    void stopTool();

private:
    QProgressBar* m_bar;
    QLabel* m_percent;
    QPushButton* m_stopHubx;
    QPushButton* m_stopTool;
    QPushButton* m_close;
};

}  // namespace ostrel::ui
