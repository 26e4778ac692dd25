#pragma once
// The window's file dialog: Qt's own, whose detail view sizes its Size, Type and Date columns
// to what they hold (and widens the dialog for them), so that none is cut to "59....KiB".
// The desktop's dialog would keep its own column widths out of reach.
#include "core/Prompt.h"

#include <memory>

class QFileDialog;
class QWidget;

namespace ostrel::ui {

enum class FileDialogMode { Open, Save };

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const FileChoice& choice,
                                            FileDialogMode mode);

}  // namespace ostrel::ui
