/*
 * Draws a text in a small box with the colours of its state and keeps the tooltip and accessible
 * description in step with that state. Setters store the value and ask for a repaint; the colours
 * are looked up through stateLook at paint time. Mouse and focus events leave as signals, which
 * the page acts on.
 */
#include "StatusIndicator.h"

#include "StatusLook.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/NamedPalette.h"

#include <QMouseEvent>
#include <QPainter>

namespace ostrel::ui {
namespace {

constexpr int kBorder = 0xC0C0C0;  // silver, so that a white field shows on the white page
constexpr int kTextMargin = 3;

}  // namespace

StatusIndicator::StatusIndicator(const QString& text, int state, QWidget* parent)
    : QWidget(parent), m_text(text), m_state(state) {
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
    describeState();
}

void StatusIndicator::describeState() {
    // An empty tip, or the one given here last time, may be replaced; another text came from
    // outside and stays. Going from state 1 to 0 turns "OK" into "Error or active", but "Switch to
    // SIM #1" is kept.
    const bool ownTip = toolTip().isEmpty() || toolTip() == m_stateTip;
    const bool hasValue =
        m_state != indicator_state::kNone && m_state != indicator_state::kNoValueYet;
    if (ownTip) {
        m_stateTip = hasValue ? stateMeaning(m_state) : QString();
        setToolTip(m_stateTip);
    }
    setAccessibleDescription(toolTip().isEmpty() ? stateMeaning(m_state) : toolTip());
}

bool StatusIndicator::event(QEvent* event) {
    // Qt sends this event from setToolTip, so a tip set from outside reaches the description
    // without a state change.
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleDescription(toolTip().isEmpty() ? stateMeaning(m_state) : toolTip());
    return QWidget::event(event);
}

void StatusIndicator::setState(int state) {
    if (state == m_state) return;
    m_state = state;
    describeState();
    update();
}

void StatusIndicator::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    update();
}

void StatusIndicator::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

int StatusIndicator::textColour() const {
    // The state's text colour, shaded (or black or white) where it would not read on the
    // state's ground.
    const StateLook look = stateLook(m_state);
    // The mask drops the alpha byte, leaving 0xRRGGBB like the other colours.
    const int text = look.text != StateLook::kDefaultText
                         ? look.text
                         : static_cast<int>(palette().color(QPalette::Text).rgb() & 0xFFFFFF);
    return readableTextOn(text, look.background);
}

int StatusIndicator::backgroundColour() const {
    return stateLook(m_state).background;
}

QSize StatusIndicator::sizeHint() const {
    // The text, both margins and 2 pixels more: a text of 30 pixels asks for 38, while one of 6
    // would get 14 and is raised to the height, 18.
    const int width = fontMetrics().horizontalAdvance(m_text) + 2 * kTextMargin + 2;
    return {std::max(width, kHeight), kHeight};
}

QSize StatusIndicator::minimumSizeHint() const {
    return sizeHint();
}

void StatusIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), toQColor(backgroundColour()));
    painter.setPen(toQColor(kBorder));
    painter.drawRect(box);
    painter.setPen(toQColor(textColour()));
    painter.setFont(font());
    const QRect room = rect().adjusted(kTextMargin, 0, -kTextMargin, 0);
    painter.drawText(room, int(m_alignment | Qt::AlignVCenter),
                     fontMetrics().elidedText(m_text, Qt::ElideRight, room.width()));
}

void StatusIndicator::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the box does not count, so a press can be abandoned by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void StatusIndicator::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Sent after the base class has finished, because the receiver may move the focus on at once.
    emit focusTaken();
}

}  // namespace ostrel::ui
