#include "DrawingResources.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

namespace ostrel::ui {
namespace {

constexpr int kHeights[7] = {11, 12, 13, 15, 17, 21, 25};

// Asks for the face by name and falls back to the desktop's own font of the same kind at the
// same pixel height when the face is not installed.
QFont namedFont(const QString& face, QFontDatabase::SystemFont fallback, int pixels) {
    QFont f(face);
    f.setFamilies({face, QFontDatabase::systemFont(fallback).family()});
    f.setPixelSize(pixels);
    f.setStyleHint(fallback == QFontDatabase::FixedFont ? QFont::Monospace : QFont::SansSerif);
    if (fallback == QFontDatabase::FixedFont) f.setFixedPitch(true);
    return f;
}

}  // namespace

DrawingResources::DrawingResources()
    : m_console(namedFont("Lucida Console", QFontDatabase::FixedFont, kConsoleFontPixels)),
      m_dialog(QApplication::palette().color(QPalette::Button)),
      m_page(Qt::white) {
    for (int i = 0; i < kFontCount; ++i) {
        m_fonts[i] = namedFont("Tahoma", QFontDatabase::GeneralFont, kHeights[i % 7]);
        m_fonts[i].setWeight(i >= 7 ? QFont::Black : QFont::Normal);
    }
}

QPalette DrawingResources::pagePalette() const {
    QPalette page = ui::pagePalette(QApplication::palette());
    page.setBrush(QPalette::Window, m_page);
    return page;
}

const QFont& DrawingResources::font(int index) const {
    return m_fonts[index >= 0 && index < kFontCount ? index : 0];
}

int DrawingResources::fontPixels(int index) const {
    return kHeights[(index >= 0 && index < kFontCount ? index : 0) % 7];
}

}  // namespace ostrel::ui
