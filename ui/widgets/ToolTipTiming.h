#pragma once
// Tooltip timing of the window: shown after 400 ms, shown again after 100 ms when the pointer
// moves on to another control (each tooltip stays 5000 ms, set per control).
#include <QProxyStyle>

namespace ostrel::ui {

class ToolTipTiming : public QProxyStyle {
public:
    static constexpr int kWakeUpMs = 400;
    static constexpr int kFallAsleepMs = 100;

    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* data = nullptr) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return kWakeUpMs;
        if (hint == SH_ToolTip_FallAsleepDelay) return kFallAsleepMs;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace ostrel::ui
