#pragma once
// The rows of a list of check boxes: each row is as tall as its text or as the check box the
// list's style draws, whichever is taller, and a pixel more above and below, so that the boxes
// of neighbouring rows stand apart instead of touching or overlapping.
#include <QStyledItemDelegate>

namespace ostrel::ui {

class CheckListRows : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kGapPixels = 1;  // free above and below the box

    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace ostrel::ui
