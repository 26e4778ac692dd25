/*
 * Maps a main version to the name of its parameter table.
 */
#include "ParameterTables.h"

namespace ostrel {

std::string_view parameterTableFor(int mainVersion) {
    return mainVersion == 1 ? kParameterTableV1 : kParameterTableV2;
}

}  // namespace ostrel
