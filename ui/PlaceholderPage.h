#pragma once
// An empty page on the white page ground, for the pages whose content comes later.
#include <QWidget>

namespace ostrel::ui {

class DrawingResources;

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const char* objectName, DrawingResources& resources, QWidget* parent);
};

}  // namespace ostrel::ui
