#include "FileDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace ostrel::ui {
namespace {

// The columns after the name: size, type, date.
constexpr int kFirstDetailColumn = 1;

// The detail columns take the width of their widest text (and heading); when the name column
// and they no longer fit, the dialog grows by what is missing, as far as the screen allows.
void fitDetailColumns(QFileDialog& dialog, QTreeView& view) {
    QHeaderView* header = view.header();
    for (int column = kFirstDetailColumn; column < header->count(); ++column)
        if (!header->isSectionHidden(column)) view.resizeColumnToContents(column);
    const int missing = header->length() - view.viewport()->width();
    if (missing <= 0) return;
    int width = dialog.width() + missing;
    if (const QScreen* screen = dialog.screen())
        width = std::min(width, screen->availableGeometry().width());
    dialog.resize(width, dialog.height());
}

void keepDetailColumnsWhole(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model) return;
    const auto fit = [&dialog, view] { fitDetailColumns(dialog, *view); };
    // The folder's entries arrive after the dialog is shown, and again for each folder opened.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, fit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &dialog, fit);
}

}  // namespace

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const FileChoice& choice,
                                            FileDialogMode mode) {
    auto dialog = std::make_unique<QFileDialog>(parent, QString::fromStdString(choice.title),
                                                QString::fromStdString(choice.initialFolder),
                                                QString::fromStdString(choice.filter));
    dialog->setObjectName("fileDialog");
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setViewMode(QFileDialog::Detail);
    if (mode == FileDialogMode::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    if (!choice.defaultName.empty()) dialog->selectFile(QString::fromStdString(choice.defaultName));
    keepDetailColumnsWhole(*dialog);
    return dialog;
}

}  // namespace ostrel::ui
