// The window is readable at any size it allows and on a light or a dark desktop: the toolbar
// and both status lines fit the smallest window, every text stands out from its ground, and
// every page is written as a screenshot with the dark palette (and, under QT_SCALE_FACTOR=2,
// at twice the scale).
#include "GuiTestSupport.h"

#include "app/ToolCore.h"
#include "store/ParameterStore.h"
#include "ui/dialogs/FirmwareWindow.h"
#include "ui/dialogs/LoginDialog.h"
#include "ui/dialogs/ParameterEditDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/SetPasswordDialog.h"
#include "ui/grid/GridStyle.h"
#include "ui/pages/ConnectionPage.h"
#include "ui/pages/EventPathColours.h"
#include "ui/pages/StatusIndicator.h"
#include "ui/pages/StatusLook.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/DrawingResources.h"
#include "ui/widgets/NamedPalette.h"
#include "ui/widgets/StatusLine.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace ostrel::ui::test {
namespace {

const char* const kPageNames[] = {"connection", "settings", "expert", "status", "event", "console"};

// The colour actually painted behind a widget that does not fill its own background.
QColor groundBehind(const QWidget& widget) {
    for (const QWidget* w = widget.parentWidget(); w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return widget.palette().color(QPalette::Window);
}

struct TextOnGround {
    QColor text, ground;
};

// The text and ground colours of a widget that shows text, if it is one.
std::optional<TextOnGround> textColours(const QWidget& w) {
    const QPalette& p = w.palette();
    if (auto* line = qobject_cast<const StatusLine*>(&w))
        return TextOnGround{line->foreground(), line->background()};
    if (auto* indicator = qobject_cast<const StatusIndicator*>(&w))
        return TextOnGround{toQColor(indicator->textColour()),
                            toQColor(indicator->backgroundColour())};
    if (auto* edit = qobject_cast<const QLineEdit*>(&w)) {
        if (edit->text().isEmpty() && edit->placeholderText().isEmpty()) return std::nullopt;
        const QColor text =
            edit->text().isEmpty() ? p.color(QPalette::PlaceholderText) : p.color(QPalette::Text);
        return TextOnGround{text, p.color(QPalette::Base)};
    }
    if (auto* combo = qobject_cast<const QComboBox*>(&w)) {
        if (combo->currentText().isEmpty()) return std::nullopt;
        return combo->isEditable()
                   ? TextOnGround{p.color(QPalette::Text), p.color(QPalette::Base)}
                   : TextOnGround{p.color(QPalette::ButtonText), p.color(QPalette::Button)};
    }
    if (qobject_cast<const QPushButton*>(&w)) {
        if (static_cast<const QPushButton&>(w).text().isEmpty()) return std::nullopt;
        return TextOnGround{p.color(QPalette::ButtonText), p.color(QPalette::Button)};
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(&w)) {  // check boxes, radio buttons
        if (button->text().isEmpty()) return std::nullopt;
        return TextOnGround{p.color(QPalette::WindowText), groundBehind(w)};
    }
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        if (label->text().isEmpty()) return std::nullopt;
        const QColor ground =
            label->autoFillBackground() ? p.color(label->backgroundRole()) : groundBehind(w);
        return TextOnGround{p.color(label->foregroundRole()), ground};
    }
    if (qobject_cast<const QTabBar*>(&w))
        return TextOnGround{p.color(QPalette::WindowText), p.color(QPalette::Window)};
    return std::nullopt;
}

// The visible, enabled widgets under root whose text does not stand out from its ground.
QStringList unreadable(QWidget& root) {
    QStringList found;
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* w : widgets) {
        if (!w->isVisible() || !w->isEnabled()) continue;
        const std::optional<TextOnGround> colours = textColours(*w);
        if (!colours) continue;
        const double ratio = contrastRatio(colours->text, colours->ground);
        if (ratio < kReadableContrast)
            found << QStringLiteral("%1 (%2 on %3: %4)")
                         .arg(w->objectName().isEmpty()
                                  ? QString::fromLatin1(w->metaObject()->className())
                                  : w->objectName(),
                              colours->text.name(), colours->ground.name())
                         .arg(ratio, 0, 'f', 2);
    }
    return found;
}

// A pixel that changes by less than this when a widget takes the focus does not show it.
constexpr double kFocusChangeContrast = 1.5;

// QLineEdit's limit when none is set.
constexpr int kUnlimitedLength = 32767;

QString scaleSuffix() {
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
    return scale.isEmpty() || scale == QLatin1String("1") ? QString()
                                                          : QStringLiteral("-x") + scale;
}

TEST(ContrastRatio, FollowsTheRelativeLuminance) {
    EXPECT_NEAR(contrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(0x777777, 0x777777), 1.0, 1e-9);
    // Steel blue on white, and on the dark grey of a dark desktop.
    EXPECT_NEAR(contrastRatio(0x4682B4, 0xFFFFFF), 4.11, 0.01);
    EXPECT_NEAR(contrastRatio(0x4682B4, 0x353535), 2.98, 0.01);
    // A readable colour stays; steel blue on white takes a darker shade, on dark grey a lighter.
    EXPECT_EQ(readableTextOn(0x000000, 0xFFFFFF), 0x000000);
    const int onWhite = readableTextOn(0x4682B4, 0xFFFFFF);
    EXPECT_GE(contrastRatio(onWhite, 0xFFFFFF), kReadableContrast);
    EXPECT_LT(relativeLuminance(onWhite), relativeLuminance(0x4682B4));
    const int onDark = readableTextOn(0x4682B4, 0x353535);
    EXPECT_GE(contrastRatio(onDark, 0x353535), kReadableContrast);
    EXPECT_GT(relativeLuminance(onDark), relativeLuminance(0x4682B4));
    // White on cadet blue cannot be lightened: black reads better.
    EXPECT_EQ(readableTextOn(0xFFFFFF, 0x5F9EA0), 0x000000);
    EXPECT_EQ(plainTextOn(0x191970), 0xFFFFFF);
}

// The state colours stay; the text drawn on them is readable on each.
TEST(ContrastRatio, StateColoursCarryReadableText) {
    ensureQApplication();
    for (int state :
         {indicator_state::kNone, indicator_state::kError, indicator_state::kOk,
          indicator_state::kWarning, indicator_state::kInputStar, indicator_state::kOutputOff,
          indicator_state::kOutputOn, indicator_state::kNoValueYet}) {
        StatusIndicator indicator(QStringLiteral("Power"), state);
        EXPECT_EQ(indicator.backgroundColour(), stateLook(state).background);
        EXPECT_GE(contrastRatio(indicator.textColour(), indicator.backgroundColour()),
                  kReadableContrast)
            << state;
    }
    for (bool acknowledged : {false, true}) {
        for (int path : {indicator_state::kNone, indicator_state::kError, indicator_state::kOk}) {
            const int ground = pathCellBackground(acknowledged, path);
            EXPECT_GE(contrastRatio(textColourOn(ground), ground), kReadableContrast) << ground;
        }
    }
    for (int code = 0; code <= 3; ++code) {
        for (bool bottom : {false, true}) {
            StatusLine line(bottom);
            line.setStatus(code, QStringLiteral("text"));
            EXPECT_GE(contrastRatio(line.foreground(), line.background()), kReadableContrast)
                << code;
        }
    }
}

class ReadabilityTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ensureQApplication();
        m_desktop = QApplication::palette();
        if (dark()) QApplication::setPalette(QPalette(QColor(53, 53, 53)));
        gui = std::make_unique<GuiApp>();
        ASSERT_TRUE(gui->startAndLogin());
    }
    void TearDown() override {
        gui.reset();
        QApplication::setPalette(m_desktop);
    }
    bool dark() const { return GetParam(); }
    QString scheme() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
    std::unique_ptr<GuiApp> gui;

private:
    QPalette m_desktop;
};

// At its minimum size (a request for less is held there) every toolbar button lies inside the
// window clear of the pages and of the status lines, and both lines have room for their texts.
TEST_P(ReadabilityTest, MinimumSizeKeepsTheToolbarAndStatusLinesReachable) {
    MainWindow& w = gui->window();
    w.resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(w.size(), w.minimumSize());
    const QRect window = w.rect();
    const QRect pages = child<QWidget>(w, "tabHost")->geometry();
    w.setTopStatus(1, "Device password changed!");
    w.setBottomStatus(3, "Reading device...");
    for (int t = 0; t < MainWindow::kToolCount; ++t) {
        QPushButton* button = w.toolButton(MainWindow::Tool(t));
        EXPECT_TRUE(button->isVisible()) << t;
        EXPECT_TRUE(window.contains(button->geometry())) << t;
        EXPECT_FALSE(button->geometry().intersects(pages)) << t;
        EXPECT_FALSE(button->geometry().intersects(w.bottomStatus()->geometry())) << t;
        EXPECT_FALSE(button->geometry().intersects(w.topStatus()->geometry())) << t;
    }
    for (StatusLine* line : {w.topStatus(), w.bottomStatus()}) {
        EXPECT_TRUE(line->isVisible());
        EXPECT_TRUE(window.contains(line->geometry())) << line->objectName().toStdString();
        EXPECT_GE(line->contentsRect().width() - line->indent(),
                  line->fontMetrics().horizontalAdvance(line->text()))
            << line->objectName().toStdString();
    }
}

// Every label, field, box, button and the tab strip of every page, and the status lines in
// every colour, stand out from their grounds; each page is written as a screenshot.
TEST_P(ReadabilityTest, EveryTextOfEveryPageStandsOutFromItsGround) {
    MainWindow& w = gui->window();
    for (int page = 0; page < MainWindow::kPageCount; ++page) {
        w.selectPage(page);
        QApplication::processEvents();
        EXPECT_EQ(unreadable(w).join(", ").toStdString(), "") << kPageNames[page];
        // The Settings page whole, as far as it scrolls.
        if (page == page::kSettings)
            saveScreenshot(
                *child<QWidget>(w, "settingsContent"),
                QStringLiteral("%1-page-1-settings-whole%2").arg(scheme(), scaleSuffix()));
        saveScreenshot(w, QStringLiteral("%1-page-%2-%3%4")
                              .arg(scheme())
                              .arg(page)
                              .arg(kPageNames[page])
                              .arg(scaleSuffix()));
    }
    w.selectPage(page::kConnection);
    for (int code = 0; code <= 3; ++code) {
        w.setTopStatus(code == 3 ? 0 : code, "Change device password!");
        w.setBottomStatus(code, "Device is connected");
        QApplication::processEvents();
        EXPECT_EQ(unreadable(w).join(", ").toStdString(), "") << "status code " << code;
    }
    saveScreenshot(w, QStringLiteral("%1-status-lines%2").arg(scheme(), scaleSuffix()));
}

// The toolbar's dialogs too.
TEST_P(ReadabilityTest, TheToolbarDialogsStandOutFromTheirGrounds) {
    const struct {
        MainWindow::Tool tool;
        const char* dialog;
    } dialogs[] = {{MainWindow::Export, "filePasswordDialog"},
                   {MainWindow::ProgramSettings, "programSettingsDialog"}};
    for (const auto& d : dialogs) {
        QString found = QStringLiteral("not shown");
        gui->dialogDrivers.push_back([&](QDialog& dialog) {
            QApplication::processEvents();
            found = unreadable(dialog).join(", ");
            saveScreenshot(dialog,
                           QStringLiteral("%1-%2%3").arg(scheme(), d.dialog, scaleSuffix()));
            return int(QDialog::Rejected);
        });
        gui->window().toolButton(d.tool)->click();
        EXPECT_EQ(found.toStdString(), "") << d.dialog;
    }
}

// The width a field's longest value takes: as many characters as the field takes, each as
// wide as the font's average character.
int widthForLongestValue(const QLineEdit& edit) {
    return edit.fontMetrics().averageCharWidth() * edit.maxLength();
}

// The room a field gives its text.
int textRoom(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    const QRect contents =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins margins = edit.textMargins();
    constexpr int kHorizontalMargin = 2;  // QLineEdit's own margin each side of the text
    return contents.width() - margins.left() - margins.right() - 2 * kHorizontalMargin;
}

// At the window's first size every field with a length limit on every page shows a value of
// that length whole.
TEST_P(ReadabilityTest, FieldsShowTheirLongestValueAtTheFirstSize) {
    MainWindow& w = gui->window();
    for (int page = 0; page < MainWindow::kPageCount; ++page) {
        w.selectPage(page);
        QApplication::processEvents();
        QStringList cut;
        for (QLineEdit* edit : w.pageWindow(page)->findChildren<QLineEdit*>()) {
            if (!edit->isVisible() || edit->maxLength() >= kUnlimitedLength) continue;
            const int needed = widthForLongestValue(*edit);
            if (textRoom(*edit) < needed)
                cut << QStringLiteral("%1 (%2 characters: %3 of %4 pixels)")
                           .arg(edit->objectName())
                           .arg(edit->maxLength())
                           .arg(textRoom(*edit))
                           .arg(needed);
        }
        EXPECT_EQ(cut.join(", ").toStdString(), "") << kPageNames[page];
    }
}

// The dialogs of the device and the file, made as the window makes them, in every state
// their colours change with.
TEST_P(ReadabilityTest, TheOtherDialogsStandOutFromTheirGrounds) {
    DrawingResources resources;
    const QString iconDir = QStringLiteral(OSTREL_PROGRAM_DIR "/ICON");
    QWidget* parent = &gui->window();
    const auto check = [this](QDialog& d, const QString& state) {
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(unreadable(d).join(", ").toStdString(), "")
            << d.objectName().toStdString() << " " << state.toStdString();
        saveScreenshot(d, QStringLiteral("%1-%2%3%4")
                              .arg(scheme(), d.objectName(),
                                   state.isEmpty() ? QString() : "-" + state, scaleSuffix()));
    };
    {
        LoginDialog login(resources, iconDir, "v26.0901", "6817", "6817", parent);
        check(login, {});
        child<QLineEdit>(login, "passwordEdit")->setText("1234");
        child<QPushButton>(login, "okButton")->click();  // "Wrong password!"
        check(login, QStringLiteral("wrong"));
    }
    {
        SetPasswordDialog dialog(SetPasswordDialog::Mode::Device, "6817", gui->app().dialogs(),
                                 parent);
        check(dialog, {});
    }
    {
        ProgressDialog progress(resources, parent);
        progress.open(ProgressKind::Read, [] {});
        progress.setPercent(40);
        check(progress, {});
        progress.closeWindow();
    }
    {
        FirmwareWindow firmware(resources, parent);
        firmware.open([] {});
        for (int step = 1; step <= 3; ++step) {
            firmware.showStep(step, 50, 100, 50);
            check(firmware, QStringLiteral("step%1").arg(step));
        }
        firmware.closeWindow();
        CloudFirmwareWindow cloud(resources, parent);
        cloud.openWindow();
        cloud.setPercent(60);
        check(cloud, {});
        cloud.hide();
    }
    {
        ToolCore& core = gui->app().core();
        const ParameterModules modules{core.database(),        core.store(),
                                       core.settings(),        core.startUp().formats,
                                       core.startUp().symbols, core.contactIds()};
        const ParameterEditContext context{modules, resources, gui->app().dialogs(), iconDir};
        ParameterEditRequest request;
        request.number = 1001;
        request.key = KeyColumn::Id;
        ParameterEditDialog edit(context, request, parent);
        check(edit, {});
    }
}

// The Connection page's identification fields show their longest values whole.
TEST_P(ReadabilityTest, IdentificationFieldsShowTheirLongestValues) {
    ConnectionPage* page = gui->window().connectionPage();
    const struct {
        const char* field;
        const char* longest;
    } fields[] = {{"idDeviceId", "QX-DDDDDDDD"},
                  {"idSerialNo", "DDDDDDDD"},
                  {"idVersion", "2.99"},
                  {"idFirmware", "WWWW"},
                  {"idMac", "00:00:00:00:00:00"},
                  {"idWifiMac", "00:00:00:00:00:00"},
                  {"idImei", "356938035643809"},
                  {"idCcid1", "89882390000012345678"},
                  {"idCcid2", "89882390000012345678"}};
    for (const auto& f : fields) {
        auto* edit = child<QLineEdit>(*page, f.field);
        edit->setText(QString::fromLatin1(f.longest));
        QApplication::processEvents();
        EXPECT_GE(textRoom(*edit), edit->fontMetrics().horizontalAdvance(edit->text())) << f.field;
    }
    saveScreenshot(
        gui->window(),
        QStringLiteral("%1-page-0-connection-longest-identity%2").arg(scheme(), scaleSuffix()));
}

// How many pixels of the widget change visibly (by a contrast of 1.5:1 or more) when it takes
// the focus.
int pixelsChangedByFocus(QWidget& widget) {
    // Before: the focus elsewhere in the window, on a field out of sight.
    QLineEdit elsewhere(widget.window());
    elsewhere.setGeometry(-100, -100, 10, 10);
    elsewhere.show();
    elsewhere.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage before = widget.grab().toImage();
    widget.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage after = widget.grab().toImage();
    int changed = 0;
    for (int y = 0; y < std::min(before.height(), after.height()); ++y) {
        for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
            const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
            if (contrastRatio(a, b) >= kFocusChangeContrast) ++changed;
        }
    }
    return changed;
}

// The Tab stops of a window whose focus does not show: a frame, a ring or a highlight of at
// least half its outline's length that stands out from what was there before.
QStringList focusUnseen(QWidget& window) {
    // As a keyboard user: the styles draw focus frames once Tab has moved the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                    Qt::Key_Tab);
    QStringList unseen;
    for (QWidget* c : window.findChildren<QWidget*>()) {
        if (!c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus)) continue;
        if (c->window() != &window) continue;
        const int changed = pixelsChangedByFocus(*c);
        // A box's or a button's frame goes round its text, the tab strip's round the current
        // tab.
        QSize marked = c->size().boundedTo(c->sizeHint());
        if (auto* tabs = qobject_cast<QTabBar*>(c))
            marked = tabs->tabRect(tabs->currentIndex()).size();
        const int outline = marked.width() + marked.height();
        if (changed < outline)
            unseen << QStringLiteral("%1 (%2 of %3)")
                          .arg(c->objectName().isEmpty()
                                   ? QString::fromLatin1(c->metaObject()->className())
                                   : c->objectName())
                          .arg(changed)
                          .arg(outline);
    }
    return unseen;
}

// Every Tab stop of the window, of every page and of the toolbar's dialogs shows that it has
// the focus.
TEST_P(ReadabilityTest, FocusIsVisibleOnEveryTabStop) {
    MainWindow& w = gui->window();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (int page = 0; page < MainWindow::kPageCount; ++page) {
        w.selectPage(page);
        QApplication::processEvents();
        EXPECT_EQ(focusUnseen(w).join(", ").toStdString(), "") << kPageNames[page];
    }
    child<QTabBar>(w, "pageTabs")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    saveScreenshot(w, QStringLiteral("%1-tab-strip-focus%2").arg(scheme(), scaleSuffix()));
    for (MainWindow::Tool tool : {MainWindow::Export, MainWindow::ProgramSettings}) {
        QString unseen = QStringLiteral("not shown");
        gui->dialogDrivers.push_back([&](QDialog& dialog) {
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            unseen = focusUnseen(dialog).join(", ");
            if (QWidget* box = dialog.findChild<QCheckBox*>()) box->setFocus(Qt::TabFocusReason);
            saveScreenshot(
                dialog,
                QStringLiteral("%1-%2-focus%3").arg(scheme(), dialog.objectName(), scaleSuffix()));
            return int(QDialog::Rejected);
        });
        w.toolButton(tool)->click();
        EXPECT_EQ(unseen.toStdString(), "") << int(tool);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, ReadabilityTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
}  // namespace ostrel::ui::test
