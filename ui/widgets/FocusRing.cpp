/*
 * Draws the focus ring as a child widget laid over the widget it belongs to. FocusRings, as an
 * event filter, sees a widget take the focus and calls FocusRing::add if it has no ring yet. From
 * then on the ring filters that widget's events itself, to show, hide and resize. Neither filter
 * consumes an event, so the widget still handles its focus and size as usual.
 */
#include "FocusRing.h"

#include "Contrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>

namespace ostrel::ui {

// Buttons count only when their top-level window is a dialog, so those of other windows go without
// a ring.
bool FocusRings::needsRing(const QWidget& widget) {
    if (qobject_cast<const QTabBar*>(&widget) || qobject_cast<const QAbstractItemView*>(&widget) ||
        qobject_cast<const QPlainTextEdit*>(&widget) || qobject_cast<const QTextEdit*>(&widget))
        return true;
    return qobject_cast<const QAbstractButton*>(&widget) &&
           qobject_cast<const QDialog*>(widget.window());
}

bool FocusRings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // One ring per widget: later focus changes find the existing child. Only direct children
        // are searched, or the ring of a nested widget would pass for this one's.
        if (needsRing(*widget) &&
            !widget->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly))
            FocusRing::add(*widget);
    }
    return QObject::eventFilter(watched, event);
}

FocusRing* FocusRing::add(QWidget& widget) {
    auto* ring = new FocusRing(widget);
    // The focus may have arrived before the ring began to listen, so it is checked here.
    if (widget.hasFocus()) ring->showRing();
    return ring;
}

// The ring is raised because other children of the widget, such as a list's viewport, would
// otherwise cover it.
void FocusRing::showRing() {
    setGeometry(ringRect());
    raise();
    show();
}

// Being a child, the ring is deleted with its widget, which keeps the m_widget reference valid. It
// lets mouse clicks through and takes no focus, so the widget works as if the ring were not there.
FocusRing::FocusRing(QWidget& widget) : QWidget(&widget), m_widget(widget) {
    setObjectName("focusRing");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    widget.installEventFilter(this);
    // On the tab strip the ring goes round the current tab.
    if (auto* tabs = qobject_cast<QTabBar*>(&widget))
        connect(tabs, &QTabBar::currentChanged, this, [this] { setGeometry(ringRect()); });
}

QRect FocusRing::ringRect() const {
    if (auto* tabs = qobject_cast<const QTabBar*>(&m_widget))
        return tabs->currentIndex() < 0 ? QRect() : tabs->tabRect(tabs->currentIndex());
    // A box's ring goes round its mark and text, not the room the layout gives it.
    if (qobject_cast<const QAbstractButton*>(&m_widget) &&
        !qobject_cast<const QPushButton*>(&m_widget))
        return QRect(QPoint(0, 0), m_widget.size().boundedTo(m_widget.sizeHint()));
    return m_widget.rect();
}

QColor FocusRing::colour() const {
    const QPalette& p = m_widget.palette();
    // A list or a text area shows its base; the tab strip its window.
    const QColor ground = qobject_cast<const QAbstractScrollArea*>(&m_widget)
                              ? p.color(QPalette::Base)
                              : p.color(QPalette::Window);
    // Uses the active group, so the ring keeps the same base colour when the window is inactive.
    return readableTextOn(p.color(QPalette::Active, QPalette::Highlight), ground);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_widget) {
        switch (event->type()) {
            case QEvent::FocusIn:
                showRing();
                break;
            case QEvent::FocusOut:
                hide();
                break;
            case QEvent::Resize:
            // A new layout can change the size hint that ringRect uses for boxes.
            case QEvent::LayoutRequest:
                setGeometry(ringRect());
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen(colour(), kPenPixels);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const int inset = kPenPixels / 2;
    // Keeps the whole pen inside the widget: at 40 by 20 the rectangle starts at 1,1 and its far
    // edges run at x 38 and y 18.
    painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}

}  // namespace ostrel::ui
