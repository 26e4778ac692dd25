// Any text as a line of a history index, an autosave name and a version reference: never a
// crash; an accepted line writes back to a line that reads the same, and its file name can be
// joined to a folder safely.
#include "core/FileNames.h"
#include "files/history/ConfigHistory.h"
#include "files/history/HistoryIndex.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ostrel::HistoryEntry entry;
    if (ostrel::parseHistoryLine(text, entry)) {
        if (!ostrel::isPlainFileName(entry.fileName) ||
            entry.fileName.find("..") != std::string::npos)
            std::abort();
        const std::string line = ostrel::historyLine(entry);
        ostrel::HistoryEntry again;
        if (!ostrel::parseHistoryLine(std::string_view(line).substr(0, line.size() - 1), again))
            std::abort();
        if (again.stamp != entry.stamp || again.fileName != entry.fileName ||
            again.kind != entry.kind || again.changed != entry.changed || again.size != entry.size)
            std::abort();
    }
    std::string id, stamp;
    if (ostrel::parseAutosaveName(text, id, stamp) && !ostrel::isPlainFileName(id)) std::abort();
    int number = 0;
    if (ostrel::parseVersionReference(text, id, number) && (number < 0 || id.empty())) std::abort();
    return 0;
}
