// The .tar.gz writer against the system's own readers: GNU tar lists and extracts what was
// packed, gzip checks the stored blocks and the CRC-32 of sizes around the 65535-byte block
// limit.
#include "core/TarGz.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace ostrel {
namespace {

using test::TempDir;

// The standard output of a shell command and its exit status.
struct Ran {
    std::string out;
    int status = -1;
};

Ran run(const std::string& command) {
    Ran ran;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return ran;
    std::array<char, 4096> chunk{};
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        ran.out.append(chunk.data(), n);
    ran.status = pclose(pipe);
    return ran;
}

std::string bytePattern(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return data;
}

TEST(TarGzTest, Crc32CheckValues) {
    EXPECT_EQ(crc32(""), 0x00000000u);
    EXPECT_EQ(crc32("a"), 0xE8B7BE43u);
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(TarGzTest, GzipReadsBackEverySizeAroundTheBlockLimit) {
    TempDir dir;
    for (const std::size_t size : {0u, 1u, 65534u, 65535u, 65536u, 131070u, 131071u, 200000u}) {
        SCOPED_TRACE(size);
        const std::string data = bytePattern(size);
        const std::string path = dir.write("data.gz", gzipStored(data, 1767225600u));
        const Ran unpacked = run("gzip -dc " + path);
        EXPECT_EQ(unpacked.status, 0);
        EXPECT_TRUE(unpacked.out == data);
    }
}

TEST(TarGzTest, GnuTarListsAndExtractsTheArchive) {
    TempDir dir;
    TarArchive archive;
    const std::string longFolder(120, 'f');
    const std::vector<TarEntry> entries = {
        {"bundle/README.txt", "read me\n", 1767225600},
        {"bundle/empty.txt", "", 1767225600},
        {"bundle/block.bin", bytePattern(512), 1767225600},
        {"bundle/big.bin", bytePattern(70001), 1767225600},
        {"bundle/" + longFolder + "/file-with-a-long-path.log", "long\n", 1767225600},
    };
    for (const TarEntry& e : entries) ASSERT_TRUE(archive.add(e)) << e.name;
    const std::string path = dir.write("b.tar.gz", gzipStored(archive.finish(), 1767225600u));

    const Ran listed = run("tar -tzf " + path);
    EXPECT_EQ(listed.status, 0);
    std::string expected;
    for (const TarEntry& e : entries) expected += e.name + "\n";
    EXPECT_EQ(listed.out, expected);

    const std::string out = dir.file("out");
    ASSERT_EQ(run("mkdir -p " + out + " && tar -xzf " + path + " -C " + out).status, 0);
    for (const TarEntry& e : entries)
        EXPECT_TRUE(TempDir::read(out + "/" + e.name) == e.contents) << e.name;
    // The time stamp and the mode are those given.
    EXPECT_NE(run("tar -tvzf " + path).out.find("-rw-r--r--"), std::string::npos);
    EXPECT_NE(run("TZ=UTC tar -tvzf " + path).out.find("2026-01-01 00:00"), std::string::npos);
}

TEST(TarGzTest, NamesTarCannotHoldSafelyAreRefused) {
    const std::string longName(101, 'n');
    const std::string longFolder(156, 'f');
    const struct {
        std::string name;
        const char* why;
    } refused[] = {
        {"", "empty"},
        {"/etc/passwd", "absolute"},
        {"bundle/../../etc/passwd", "a parent step"},
        {"..", "only a parent step"},
        {"bundle//x", "an empty part"},
        {"bundle/", "ends in a folder"},
        {longName, "a name over 100 characters"},
        {longFolder + "/x", "folders over 155 characters"},
    };
    for (const auto& c : refused) {
        TarArchive archive;
        EXPECT_FALSE(archive.add({c.name, "x", 0})) << c.why;
        EXPECT_EQ(archive.finish(), std::string(2 * TarArchive::kBlockSize, '\0')) << c.why;
    }
}

}  // namespace
}  // namespace ostrel
