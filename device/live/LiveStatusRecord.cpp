/*
 * Keeps at most the first limit bytes of a text.
 */
#include "LiveStatusRecord.h"

namespace ostrel {

void setLimitedText(std::string& field, const std::string& value, std::size_t limit) {
    field = value.substr(0, limit);
}

}  // namespace ostrel
