// The widget lookup of the window tests: a missing widget fails the test by name and the test
// program keeps running.
#include "GuiTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using namespace ostrel::ui::test;

// EXPECT_NONFATAL_FAILURE's statement may only use static objects.
QWidget* g_page = nullptr;
QLineEdit* g_lookedUp = nullptr;

TEST(ChildLookup, FindsAWidgetByNameAndType) {
    ensureQApplication();
    QWidget page;
    auto* edit = new QLineEdit(&page);
    edit->setObjectName("hostEdit");
    EXPECT_EQ(child<QLineEdit>(page, "hostEdit"), edit);
}

TEST(ChildLookup, MissingWidgetFailsTheTestWithItsNameAndYieldsAStandIn) {
    ensureQApplication();
    QWidget page;
    page.setObjectName("settingsPage");
    (new QLineEdit(&page))->setObjectName("hostEdit");
    g_page = &page;
    EXPECT_NONFATAL_FAILURE(g_lookedUp = child<QLineEdit>(*g_page, "portEdit"),
                            "no QLineEdit named \"portEdit\" under settingsPage");
    ASSERT_NE(g_lookedUp, nullptr);
    g_lookedUp->setText("1234");  // the test can go on
    EXPECT_EQ(g_lookedUp->parent(), &page);
    EXPECT_TRUE(g_lookedUp->objectName().isEmpty());
    EXPECT_NONFATAL_FAILURE(child<QPushButton>(*g_page, "hostEdit"),
                            "no QPushButton named \"hostEdit\" under settingsPage");
    g_page = nullptr;
}

}  // namespace
