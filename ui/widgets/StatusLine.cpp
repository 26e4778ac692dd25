#include "StatusLine.h"

#include "Contrast.h"
#include "NamedPalette.h"
#include "core/Shell.h"

namespace ostrel::ui {

StatusLine::StatusLine(bool knowsInProgress, QWidget* parent)
    : QLabel(parent), m_knowsInProgress(knowsInProgress) {
    setAutoFillBackground(true);
    setIndent(6);
    setTextFormat(Qt::PlainText);
    applyColours();
}

void StatusLine::setStatus(int code, const QString& text) {
    if (code != status_colour::kKeep) {
        m_code = code;
        setText(text);
        applyColours();
    }
    repaint();
}

QColor StatusLine::background() const {
    switch (m_code) {
        case status_colour::kError:
            return NamedPalette::qcolor(NamedPalette::kIndianRed);
        case status_colour::kSuccess:
            return NamedPalette::qcolor(NamedPalette::kCadetBlue);
        case status_colour::kInProgress:
            if (m_knowsInProgress) return NamedPalette::qcolor(NamedPalette::kSteelBlue);
            break;
        default:
            break;
    }
    return parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                          : palette().color(QPalette::Window);
}

QColor StatusLine::foreground() const {
    const bool coloured = m_code == status_colour::kError || m_code == status_colour::kSuccess ||
                          (m_code == status_colour::kInProgress && m_knowsInProgress);
    // On a coloured line black or white, whichever reads better; plain lines in steel blue.
    const QColor ground = background();
    if (coloured) return toQColor(plainTextOn(static_cast<int>(ground.rgb() & 0xFFFFFF)));
    return staticTextOn(ground);
}

void StatusLine::applyColours() {
    QPalette p = palette();
    p.setColor(QPalette::Window, background());
    p.setColor(QPalette::WindowText, foreground());
    setPalette(p);
}

}  // namespace ostrel::ui
