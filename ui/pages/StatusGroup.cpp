/*
 * Stacks a title over a frame widget whose layout, body(), receives the rows from the board. The
 * frame line is painted by the group itself around the geometry of m_frame.
 */
#include "StatusGroup.h"

#include "ui/widgets/NamedPalette.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ostrel::ui {
namespace {

constexpr int kFrameColour = 0xDCDCDC;  // gainsboro
constexpr int kFramePadding = 4;
constexpr int kRowSpacing = 3;

}  // namespace

StatusGroup::StatusGroup(const QString& title, const QFont& titleFont, QWidget* parent)
    : QWidget(parent) {
    m_title = new QLabel(title, this);
    m_title->setFont(titleFont);
    m_title->setTextFormat(Qt::PlainText);
    m_frame = new QWidget(this);
    m_body = new QVBoxLayout(m_frame);
    m_body->setContentsMargins(kFramePadding, kFramePadding, kFramePadding, kFramePadding);
    m_body->setSpacing(kRowSpacing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_title);
    layout->addWidget(m_frame);
    // Spare height goes below the frame, so the line stays close around the rows.
    layout->addStretch();
}

void StatusGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(toQColor(kFrameColour));
    // A one-pixel pen draws the right and bottom edges just outside the given rectangle, hence the
    // -1.
    painter.drawRect(m_frame->geometry().adjusted(0, 0, -1, -1));
}

}  // namespace ostrel::ui
