/*
 * Reads the host name into a zeroed buffer whose last byte is withheld from gethostname, so the
 * text always ends.
 */
#include "HostName.h"

#include <unistd.h>
#include <climits>

namespace ostrel {

std::string hostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace ostrel
