// A list layout in gui.ini, a file the user (or anything else) may edit: whatever its
// [LISTVIEW_ADVANCE] section holds, the loaded layout is usable.
#include "core/ProfileFile.h"
#include "store/GridLayout.h"
#include "store/ParameterList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

void checkUsable(const ostrel::GridColumns& columns) {
    std::set<int> positions;
    for (const ostrel::GridColumn& c : columns) {
        check(c.width >= ostrel::kMinColumnWidth && c.width <= ostrel::kMaxColumnWidth);
        check(c.alignment >= 0 && c.alignment <= 2);
        check(c.position >= ostrel::kHiddenPosition);
        if (c.required) check(c.isVisible());
        if (c.isVisible()) check(positions.insert(c.position).second);
    }
    check(!positions.empty() && *positions.rbegin() == static_cast<int>(positions.size()) - 1);
}

// The file the inputs are written to, in memory where the system has a memory file system:
// on a disk, replacing a file's contents makes the kernel write them out at every input.
struct ScratchFile {
    std::string path =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("ostrel-gridlayout-fuzz-" + std::to_string(::getpid()));
    ~ScratchFile() { std::filesystem::remove(path); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    static const ScratchFile scratch;
    const std::string& path = scratch.path;
    // The input as the section's lines, and as a whole file.
    const std::string text = size % 2 ? "[LISTVIEW_ADVANCE]\r\n" + input : input;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file) return 0;
    }
    // A file written within the last moments is parsed again at every read, so the load would
    // parse the input once per column; an old modification time lets it parse the input once.
    const timespec old[2] = {{1, 0}, {1, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), old, 0) != 0) return 0;
    const ostrel::ProfileFile gui(path);
    const ostrel::GridLayout layout(gui, std::string(ostrel::kExpertLayoutSection));
    const ostrel::GridColumns builtIn = ostrel::expertColumns();
    ostrel::GridColumns columns = builtIn;
    layout.load(columns, builtIn);
    checkUsable(columns);
    // The entry parser alone, on the raw bytes.
    if (const auto entry = ostrel::parseLayoutEntry(input)) {
        columns[0].width = entry->width;
        columns[0].alignment = entry->alignment;
        columns[0].position = entry->position;
        ostrel::normaliseLayout(columns, builtIn);
        checkUsable(columns);
    }
    return 0;
}
