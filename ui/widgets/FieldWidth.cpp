/*
 * Builds a field's width from the inside out: text pixels first, then the edit's inner room, the
 * style's frame and the widget's own margins. The character and digit forms only work out the text
 * pixels and pass them on to fieldWidthForText.
 */
#include "FieldWidth.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace ostrel::ui {
namespace {

// QLineEdit leaves this much room each side of its text inside the frame, and one pixel for
// the caret.
constexpr int kInnerMargin = 2;
constexpr int kCaret = 1;

}  // namespace

int fieldWidthForText(const QLineEdit& edit, int textPixels) {
    const QMargins text = edit.textMargins();
    // With no text margins, 100 pixels of text need 100 + 4 + 1 = 105.
    const int contents = textPixels + 2 * kInnerMargin + kCaret + text.left() + text.right();
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    const QSize size = edit.style()->sizeFromContents(
        QStyle::CT_LineEdit, &option, QSize(contents, edit.fontMetrics().height()), &edit);
    const QMargins outer = edit.contentsMargins();
    return size.width() + outer.left() + outer.right();
}

int fieldWidthForCharacters(const QLineEdit& edit, int characters) {
    return fieldWidthForText(edit, edit.fontMetrics().averageCharWidth() * characters);
}

int fieldWidthForHexDigits(const QLineEdit& edit, const QString& prefix, int digits) {
    // A key mixes the sixteen digits: each takes their mean width.
    const QFontMetrics metrics = edit.fontMetrics();
    const QString hexDigits = QStringLiteral("0123456789ABCDEF");
    const int all = metrics.horizontalAdvance(hexDigits);
    // Divides rounding up, so the digits are not short by a fraction: three digits of a 130 pixel
    // set take (390 + 15) / 16 = 25 pixels.
    return fieldWidthForText(edit, metrics.horizontalAdvance(prefix) +
                                       (digits * all + hexDigits.size() - 1) / hexDigits.size());
}

void fitCharacters(QLineEdit& edit, int characters) {
    // Equal minimum and maximum widths mean a fixed width, which stays as it was set.
    if (characters <= 0 || edit.minimumWidth() == edit.maximumWidth()) return;
    const int needed = fieldWidthForCharacters(edit, characters);
    if (edit.minimumWidth() < needed) edit.setMinimumWidth(needed);
}

}  // namespace ostrel::ui
