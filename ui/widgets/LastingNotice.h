#pragma once
// The bottom line's lasting notice. The outcome of a firmware upgrade stays on the line until
// the user acts next (a click or a key anywhere in the program, or a toolbar command): the work
// the tool does by itself right after it (the read once the device is back) would replace it
// at once. Meanwhile only a failure may replace it; the other lines go elsewhere (the window
// passes them to the Console). The decision is made by the reports' values, never by a text.
#include "core/StatusEvent.h"
#include "core/StatusLineTexts.h"

#include <QObject>

#include <optional>

namespace ostrel::ui {

class LastingNotice : public QObject {
    Q_OBJECT
public:
    explicit LastingNotice(QObject* parent = nullptr);
    ~LastingNotice() override;

    // The events whose line stays until the user acts: the outcomes of an upgrade.
    static bool lasts(StatusEvent event);

    // Whether a line of that kind may replace the bottom line now.
    bool mayReplace(StatusKind kind) const { return !m_held || kind == StatusKind::Failure; }
    // The bottom line now shows the report of that event (none: a line the window made).
    void shown(std::optional<StatusEvent> event);
    // The user acted: the next line replaces the notice.
    void release();
    bool held() const { return m_held; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_held = false;
};

}  // namespace ostrel::ui
