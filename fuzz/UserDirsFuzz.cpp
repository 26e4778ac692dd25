// The documents folder line of user-dirs.dirs, a file any program of the user can write.
#include "platform/DocumentsFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string dir = ostrel::documentsDirFromUserDirs(text, "/home/fuzz");
    if (!dir.empty() && dir.front() != '/') __builtin_trap();
    return 0;
}
