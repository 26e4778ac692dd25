#pragma once
// A ring drawn around a widget while it has the focus, for the widgets whose style shows the
// focus faintly or not at all (the tab strip and the dialogs' boxes on a dark desktop, the
// lists, the console). The ring takes the desktop's selection colour in the shade of it that
// stands out from the widget's ground.
#include <QWidget>

namespace ostrel::ui {

// Gives a ring to each widget that needs one as it first takes the focus: the tab strip, lists,
// text areas, and a dialog's buttons and boxes (the default button looks the same with and
// without the focus; a box's frame is faint on a dark desktop).
class FocusRings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static bool needsRing(const QWidget& widget);
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class FocusRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPenPixels = 2;

    // Owned by the widget; it follows the widget's size and focus.
    static FocusRing* add(QWidget& widget);

    QColor colour() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit FocusRing(QWidget& widget);
    QRect ringRect() const;
    void showRing();
    QWidget& m_widget;
};

}  // namespace ostrel::ui
