#pragma once
// The platform's font database is filled the first time a font is matched: reading the font
// configuration and listing the installed fonts, a few milliseconds before the first window can
// lay out any text. This starts that work on a worker thread (the font database is
// thread-safe) while the core starts; the window's first font match then waits only for what is
// left of it. Needs the QApplication; ends before it does.
#include <future>

namespace ostrel::ui {

class FontDatabaseWarmUp {
public:
    FontDatabaseWarmUp();
    ~FontDatabaseWarmUp();
    FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

private:
    std::future<void> m_filled;
};

}  // namespace ostrel::ui
