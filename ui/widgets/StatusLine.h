#pragma once
// One of the window's two coloured status lines: a text with a colour code (0 plain, 1 error,
// 2 success, 3 in progress; -1 keeps code and text and only repaints).
#include <QLabel>

namespace ostrel::ui {

class StatusLine : public QLabel {
    Q_OBJECT
public:
    // The top line knows codes 0 to 2 only; a code it does not know is drawn plain.
    StatusLine(bool knowsInProgress, QWidget* parent = nullptr);

    void setStatus(int code, const QString& text);
    int code() const { return m_code; }
    QColor background() const;
    QColor foreground() const;

private:
    void applyColours();

    bool m_knowsInProgress;
    int m_code = 0;
};

}  // namespace ostrel::ui
