#pragma once
// "Visible password": the check box shows or hides the characters of its password fields.
#include <QCheckBox>
#include <QLineEdit>

#include <initializer_list>
#include <vector>

namespace ostrel::ui {

inline QCheckBox* addVisiblePasswordBox(QWidget* parent, std::initializer_list<QLineEdit*> fields) {
    auto* box = new QCheckBox(QStringLiteral("&Visible password"), parent);
    box->setObjectName("visiblePasswordCheck");
    std::vector<QLineEdit*> list(fields);
    for (QLineEdit* f : list) f->setEchoMode(QLineEdit::Password);
    QObject::connect(box, &QCheckBox::toggled, parent, [list](bool visible) {
        for (QLineEdit* f : list) f->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    });
    return box;
}

}  // namespace ostrel::ui
