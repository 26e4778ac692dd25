#include "PlaceholderPage.h"

#include "DrawingResources.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ostrel::ui {

PlaceholderPage::PlaceholderPage(const char* objectName, DrawingResources& resources,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setBrush(QPalette::Window, resources.pageBrush());
    setPalette(p);
    // A quiet note, so that the page does not look broken while its work is still to come.
    auto* note = new QLabel(QStringLiteral("Not available in this version"), this);
    note->setObjectName("placeholderNote");
    note->setFont(resources.font(font::kHeading));
    QPalette grey = note->palette();
    grey.setColor(QPalette::WindowText, NamedPalette::qcolor(NamedPalette::kDarkGray));
    note->setPalette(grey);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note, 0, Qt::AlignCenter);
}

}  // namespace ostrel::ui
