#pragma once
// Icons of the ICON folder, loaded at a size and tinted: every pixel that is not fully
// transparent takes the tint colour (its alpha is kept, so edges stay smooth). The files are
// PNG images ("<name>.png") on this platform.
#include <QColor>
#include <QPixmap>
#include <QString>

#include <vector>

namespace ostrel::ui {

struct IconAtSize {
    const char* name;
    int size;
};

// An empty pixmap when the file is missing: the button then simply has no image.
QPixmap tintedIcon(const QString& iconDir, const QString& name, int size, const QColor& tint);
// The icon at its size without tinting (the logo).
QPixmap plainIcon(const QString& iconDir, const QString& name, int size);

// Decodes these icons on worker threads from now on (decoding touches nothing of the program's
// own): the calls above then take the decoded image, waiting for its decode if it is not done.
// User-interface thread only, like the calls above.
void prefetchIcons(const QString& iconDir, const std::vector<IconAtSize>& icons);
// Waits for the decodes still under way and forgets the icons nobody took; before the
// QApplication ends (a second instance ends before its window asks for any).
void dropPrefetchedIcons();

}  // namespace ostrel::ui
