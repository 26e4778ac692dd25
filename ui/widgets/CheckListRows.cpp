/*
 * Starts from the base class's size, so the width stays as computed there; text 17 pixels high
 * beside a box of 20 gives a row of 22.
 */
#include "CheckListRows.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace ostrel::ui {

QSize CheckListRows::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QWidget* view = option.widget;
    const QStyle* style = view ? view->style() : QApplication::style();
    const int box = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, view);
    size.setHeight(std::max(size.height(), box) + 2 * kGapPixels);
    return size;
}

}  // namespace ostrel::ui
