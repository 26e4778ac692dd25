#pragma once
// Names for assistive technology: every field and button a user can reach gets a name read
// out for it. A field takes the text of its label (which becomes the label's buddy, so that
// the label's mnemonic reaches it), else its tooltip, else its placeholder text; a button with
// a text keeps it (Qt reads the current text out), an icon-only one takes its tooltip.
#include <QObject>
#include <QString>

class QWidget;

namespace ostrel::ui {

// Whether a user can act on the widget: buttons, fields, lists, sliders, tab bars.
bool isInteractive(const QWidget& widget);
// The name assistive technology reads for the widget (empty when it has none).
QString spokenName(QWidget& widget);
// Names the widget when it has no name yet; its name.
QString nameOf(QWidget& widget);
// Names every interactive widget under root (root too) that has no name yet.
void nameWidgets(QWidget& root);
// Gives a state shown by a colour its meaning as text: the tooltip and the accessible
// description; an empty meaning takes both back to plain.
void describeColourState(QWidget& widget, const QString& meaning);

// Names the widgets of each window and page as they are shown.
class AccessibleNaming : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ostrel::ui
