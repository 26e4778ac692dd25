// Random bytes as a firmware file: the identity reader never crashes, accepts only an
// "OSTREL" first word with a version digit and a build code that is a date, and the download
// of whatever it accepts ends exactly at the file's size. The simulated device's download
// takes the same bytes as block lines without crashing.
#include "device/firmware/FirmwareDownload.h"
#include "device/firmware/FirmwareFile.h"
#include "sim/SimFirmware.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ostrel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FirmwareIdentity id;
    if (readFirmwareIdentity(bytes, id) == FirmwareFileProblem::None) {
        if (id.firstWord.rfind("OSTREL", 0) != 0 || !buildCodeDate(id.buildCode) ||
            (id.mainVersion != '1' && id.mainVersion != '2'))
            std::abort();
        FirmwareDownload d;
        d.begin(bytes, 1 + static_cast<int>(size % 300), id.mainVersion - '0');
        std::size_t sent = 0;
        while (!d.allSent()) {
            const std::string line = d.nextBlockLine();
            sent += std::min(d.blockSize(), size - sent);
            d.acknowledge();
            if (line.rfind(":d ", 0) != 0) std::abort();
        }
        if (sent != size || d.nextBlockLine() != ":d 0 0 0\r\n") std::abort();
    }
    sim::SimDownload download;
    if (download.start("ostrel.xtf " + std::to_string(size) + " 0 0")) {
        std::size_t start = 0;
        while (start < size && download.running()) {
            const std::size_t end = bytes.find('\n', start);
            download.block(bytes.substr(start, end == std::string_view::npos ? end : end - start),
                           false, false);
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }
    (void)sim::readFirmwareImage(bytes);
    return 0;
}
