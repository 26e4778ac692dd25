#include "PlaceholderPage.h"

#include "DrawingResources.h"

namespace ostrel::ui {

PlaceholderPage::PlaceholderPage(const char* objectName, DrawingResources& resources, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setBrush(QPalette::Window, resources.pageBrush());
    setPalette(p);
}

}  // namespace ostrel::ui
