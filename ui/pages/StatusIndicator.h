#pragma once
// One field of the Status page's board: a small box with a text, drawn in the colours of its
// state. The board's fields are not for typing into: one that receives the focus hands it on
// (focusTaken), and a click is reported (clicked) for the fields that act on it.
#include <QWidget>

namespace ostrel::ui {

class StatusIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 18;

    StatusIndicator(const QString& text, int state, QWidget* parent = nullptr);

    void setState(int state);
    int state() const { return m_state; }
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setAlignment(Qt::Alignment alignment);
    // The colours the field is drawn in now (0xRRGGBB).
    int textColour() const;
    int backgroundColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();
    void focusTaken();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The state said as text: the accessible description, and the tooltip unless the page
    // gave one of its own.
    void describeState();
    bool event(QEvent* event) override;

    QString m_text;
    QString m_stateTip;  // the tooltip describeState gave
    int m_state;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

}  // namespace ostrel::ui
