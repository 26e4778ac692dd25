/*
 * Shows the progress of a firmware upgrade in two windows that do none of the upgrade work
 * themselves. The first is opened with a cancel callback and then fed step, bar position and
 * percentage; the user's Cancel runs that callback, while closeWindow drops it unused. The second
 * shows a single percentage and reports its buttons as signals. Both are hidden rather than
 * destroyed when a run ends, so opening them resets the progress left by the last one.
 */
#include "FirmwareWindow.h"

#include "ui/widgets/Contrast.h"
#include "ui/widgets/DrawingResources.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::ui {
namespace {

constexpr const char* kTitle = "Firmware upgrade in progress...";
// Indexed from 0, while callers count steps from 1: step 2 is the entry at index 1, "Copy firmware
// file". The names below follow the same order.
constexpr const char* kStepTexts[FirmwareWindow::kSteps] = {
    "Delete all stored files on the device", "Copy firmware file", "Upgrade firmware"};
constexpr const char* kStepNames[FirmwareWindow::kSteps] = {"stepDelete", "stepCopy",
                                                            "stepUpgrade"};
constexpr int kCurrentFont = 9;  // bold, 13 px
constexpr int kOtherFont = 2;    // 13 px
constexpr int kCloudWindowWidth = 380;
const QColor kSteelBlue(70, 130, 180);
const QColor kLightSteelBlue(176, 196, 222);

QString percentOf(int percent) {
    return QStringLiteral("%1%").arg(percent);
}

// The step's colour, in the shade of it that reads on the window's ground (the current step
// stands out by its bold font too).
void colour(QLabel* label, const QColor& c) {
    // The ground is taken from the label's own palette at this moment, so the shade is worked out
    // anew only when this runs again.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, readableTextOn(c, p.color(QPalette::Window)));
    label->setPalette(p);
}

}  // namespace

FirmwareWindow::FirmwareWindow(DrawingResources& resources, QWidget* parent)
    : QDialog(parent), m_resources(resources) {
    setObjectName("firmwareWindow");
    setModal(true);
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kSteps; ++i) {
        m_labels[i] = new QLabel(QString::fromUtf8(kStepTexts[i]), this);
        m_labels[i]->setObjectName(kStepNames[i]);
        m_percents[i] = new QLabel(this);
        m_percents[i]->setObjectName(QStringLiteral("%1Percent").arg(kStepNames[i]));
        m_percents[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_percents[i]->setMinimumWidth(48);
        m_percents[i]->setFont(resources.font(kOtherFont));
        colour(m_percents[i], kSteelBlue);
        grid->addWidget(m_labels[i], i, 0);
        grid->addWidget(m_percents[i], i, 1);
    }
    layout->addLayout(grid);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("firmwareBar");
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName("firmwareCancel");
    // Escape cancels; Enter, typed for something else, does not end the upgrade.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &FirmwareWindow::reject);
    layout->addWidget(m_cancel, 0, Qt::AlignCenter);
    setMinimumWidth(420);
    // m_current is still 0, which matches no step, so all three labels start in the normal font
    // and the light colour.
    paintSteps();
}

// Starts a run with no current step; the first showStep call picks one. The callback replaces that
// of any earlier run. Cancel has to be enabled again because the last run may have left it
// disabled, and reject() would then ignore Escape and the close box as well.
void FirmwareWindow::open(std::function<void()> onCancel) {
    m_onCancel = std::move(onCancel);
    m_current = 0;
    for (QLabel* percent : m_percents) percent->clear();
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_cancel->setEnabled(true);
    paintSteps();
    show();
    raise();
}

// Steps outside 1 to 3 are ignored, which keeps the array accesses below in range. Labels are
// repainted only when the step changes, the bar and the percentage on each call.
void FirmwareWindow::showStep(int step, int position, int range, int percent) {
    if (step < 1 || step > kSteps) return;
    if (step != m_current) {
        // A step moves on once the one before it has finished: the device formats faster
        // than the timed bar of step 1 runs, so the earlier steps are shown done.
        if (step > m_current)
            for (int done = 1; done < step; ++done) m_percents[done - 1]->setText(percentOf(100));
        m_current = step;
        paintSteps();
    }
    // The range is set first because QProgressBar ignores a value outside its current range. It is
    // at least 1, since a range of 0 to 0 would turn the bar into a busy indicator: position 5 of
    // range 0 becomes 1 of 1.
    m_bar->setRange(0, std::max(1, range));
    m_bar->setValue(std::clamp(position, 0, std::max(1, range)));
    m_percents[step - 1]->setText(percentOf(percent));
}

void FirmwareWindow::enableCancel(bool enabled) {
    m_cancel->setEnabled(enabled);
}

// Ends the run from the program's side. It hides the window directly, as reject() would count as a
// cancel, and clears the callback so that none is left to run. The percentages stay readable until
// the next open().
void FirmwareWindow::closeWindow() {
    m_onCancel = nullptr;
    m_current = 0;
    hide();
}

QString FirmwareWindow::percentText(int step) const {
    return step >= 1 && step <= kSteps ? m_percents[step - 1]->text() : QString();
}

// Escape and the close box count as Cancel, which is refused while the device installs.
void FirmwareWindow::reject() {
    // A disabled button is the whole state of the refusal: the window stays visible, and QDialog
    // then ignores the close request too.
    if (!m_cancel->isEnabled()) return;
    // The callback is moved to a local and the member emptied before the call, so a callback that
    // comes back into reject() or closeWindow() cannot run it twice. The explicit nullptr is
    // needed because a moved-from std::function is not sure to be empty.
    auto cancel = std::move(m_onCancel);
    m_onCancel = nullptr;
    if (cancel) cancel();
    hide();
}

void FirmwareWindow::paintSteps() {
    for (int i = 0; i < kSteps; ++i) {
        // The index counts from 0 and m_current from 1, so with m_current 2 the label at index 1
        // gets the bold font.
        const bool current = i + 1 == m_current;
        m_labels[i]->setFont(m_resources.font(current ? kCurrentFont : kOtherFont));
        colour(m_labels[i], current ? kSteelBlue : kLightSteelBlue);
    }
}

CloudFirmwareWindow::CloudFirmwareWindow(DrawingResources& resources, QWidget* parent)
    : QDialog(parent) {
    setObjectName("cloudFirmwareWindow");
    setModal(true);
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Copy firmware file"), this);
    label->setFont(resources.font(kCurrentFont));
    colour(label, kSteelBlue);
    m_percent = new QLabel(this);
    m_percent->setObjectName("cloudFirmwarePercent");
    colour(m_percent, kSteelBlue);
    row->addWidget(label);
    row->addStretch();
    row->addWidget(m_percent);
    layout->addLayout(row);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("cloudFirmwareBar");
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    // Buttons appear in the row in the order of these calls. The reference captures are sound
    // because the lambda is used only inside the constructor.
    const auto button = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* background = button(QStringLiteral("Continue in background"), "cloudBackground");
    QPushButton* cancel = button(QStringLiteral("Cancel"), "cloudCancel");
    // Enter lets the upgrade go on out of sight; only Escape or Cancel stop it.
    background->setDefault(true);
    cancel->setAutoDefault(false);
    m_stopHubx = button(QStringLiteral("Stop HUBX"), "cloudStopHubx");
    m_stopTool = button(QStringLiteral("&Stop TOOL"), "cloudStopTool");
    m_close = button(QStringLiteral("Close"), "cloudClose");
    layout->addLayout(buttons);
    connect(background, &QPushButton::clicked, this, [this] {
        hide();
        emit continueInBackground();
    });
    connect(cancel, &QPushButton::clicked, this, &CloudFirmwareWindow::reject);
    connect(m_stopHubx, &QPushButton::clicked, this, &CloudFirmwareWindow::stopHubx);
    connect(m_stopTool, &QPushButton::clicked, this, &CloudFirmwareWindow::stopTool);
    // Close only hides the window and emits nothing, unlike Cancel, which also emits
    // cancelUpgrade.
    connect(m_close, &QPushButton::clicked, this, &QDialog::hide);
    showStopButtons(false);
    setMinimumWidth(kCloudWindowWidth);
}

void CloudFirmwareWindow::openWindow() {
    setPercent(0);
    show();
    raise();
}

void CloudFirmwareWindow::setPercent(int percent) {
    // QProgressBar would ignore a value out of range and keep the old one, so the text and the bar
    // could disagree. Clamped, 130 shows as 100 in both, and percent() reads 100 back from the
    // bar.
    percent = std::clamp(percent, 0, 100);
    m_bar->setValue(percent);
    m_percent->setText(QStringLiteral("%1%").arg(percent));
}

int CloudFirmwareWindow::percent() const {
    return m_bar->value();
}

// The base class is not called, so neither rejected nor finished is emitted; cancelUpgrade is the
// one signal of a cancel. The window is already hidden when its receivers run.
void CloudFirmwareWindow::reject() {
    hide();
    emit cancelUpgrade();
}

void CloudFirmwareWindow::showStopButtons(bool shown) {
    m_stopHubx->setVisible(shown);
    m_stopTool->setVisible(shown);
    m_close->setVisible(shown);
}

}  // namespace ostrel::ui
