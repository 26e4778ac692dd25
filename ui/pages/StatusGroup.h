#pragma once
// A titled group of the Status page's board: the title in the heading font above a thin frame
// that holds the group's fields.
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace ostrel::ui {

class StatusGroup : public QWidget {
    Q_OBJECT
public:
    StatusGroup(const QString& title, const QFont& titleFont, QWidget* parent = nullptr);

    // The layout inside the frame, for the group's rows.
    QVBoxLayout* body() const { return m_body; }
    QLabel* titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QWidget* m_frame;
    QVBoxLayout* m_body;
};

}  // namespace ostrel::ui
