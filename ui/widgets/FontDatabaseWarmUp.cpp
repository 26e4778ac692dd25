/*
 * Asks for the family list on a worker to fill the database, and waits for it on destruction.
 */
#include "FontDatabaseWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

namespace ostrel::ui {

FontDatabaseWarmUp::FontDatabaseWarmUp()
    : m_filled(std::async(std::launch::async, [] { (void)QFontDatabase::families(); })) {}

FontDatabaseWarmUp::~FontDatabaseWarmUp() {
    if (m_filled.valid()) m_filled.wait();
}

}  // namespace ostrel::ui
