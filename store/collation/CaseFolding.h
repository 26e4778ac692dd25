#pragma once
// Simple Unicode case folding: the one-character lower-case form used to compare texts
// without regard to case (Latin, Greek, Cyrillic, Armenian and the other bicameral scripts
// in common use).

namespace ostrel::collation {

char32_t foldCase(char32_t c);

}  // namespace ostrel::collation
