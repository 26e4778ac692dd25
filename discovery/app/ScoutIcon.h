#pragma once
// linkSCOUT's icon, drawn rather than loaded, so the program needs no icon file beside it.
#include <QIcon>
#include <QImage>

namespace ostrel::scout {

// The artwork at size x size pixels, with an alpha channel.
QImage drawScoutIcon(int size);
QIcon scoutIcon();

}  // namespace ostrel::scout
