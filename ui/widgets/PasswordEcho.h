#pragma once
// "Visible password" (or another text, such as for a key): the check box shows or hides the
// characters of its secret fields, which start hidden.
#include <QCheckBox>
#include <QLineEdit>

#include <initializer_list>
#include <vector>

namespace ostrel::ui {

inline QCheckBox* addVisiblePasswordBox(QWidget* parent, std::initializer_list<QLineEdit*> fields,
                                        const QString& text = QStringLiteral("&Visible password"),
                                        const char* objectName = "visiblePasswordCheck") {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    std::vector<QLineEdit*> list(fields);
    for (QLineEdit* f : list) f->setEchoMode(QLineEdit::Password);
    QObject::connect(box, &QCheckBox::toggled, parent, [list](bool visible) {
        for (QLineEdit* f : list) f->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    });
    return box;
}

}  // namespace ostrel::ui
