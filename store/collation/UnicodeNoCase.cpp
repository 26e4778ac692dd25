// The SQLite extension of the program folder: registers the collation RMNOCASE, which compares
// UTF-8 texts character by character after simple Unicode case folding, so that "É" equals
// "é" and "Ő" equals "ő". Bytes that are not valid UTF-8 compare by their byte value, after
// every character, so that the order stays total.
#include "CaseFolding.h"

#include <sqlite3ext.h>

#include <cstddef>

SQLITE_EXTENSION_INIT1

namespace {

constexpr char32_t kInvalidByteBase = 0x110000;  // above every code point

// Decodes one character at text[pos]; an invalid or cut sequence gives kInvalidByteBase + byte
// and moves by one byte.
char32_t nextChar(const unsigned char* text, int size, int& pos) {
    const unsigned char lead = text[pos];
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    }
    if (length == 0 || pos + length > size) {
        ++pos;
        return kInvalidByteBase + lead;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char b = text[pos + i];
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kInvalidByteBase + lead;
        }
        c = (c << 6) | (b & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kInvalidByteBase + lead;
    }
    pos += length;
    return c;
}

int compareNoCase(void*, int leftSize, const void* left, int rightSize, const void* right) {
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    int i = 0;
    int j = 0;
    while (i < leftSize && j < rightSize) {
        const char32_t ca = ostrel::collation::foldCase(nextChar(a, leftSize, i));
        const char32_t cb = ostrel::collation::foldCase(nextChar(b, rightSize, j));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i < leftSize) return 1;
    if (j < rightSize) return -1;
    return 0;
}

int registerCollation(sqlite3* db, char**, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_collation_v2(db, "RMNOCASE", SQLITE_UTF8, nullptr, compareNoCase,
                                       nullptr);
}

}  // namespace

// SQLite looks for the default entry point first and then for the one named after the file.
extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(
    sqlite3* db, char** error, const sqlite3_api_routines* api) {
    return registerCollation(db, error, api);
}

extern "C" __attribute__((visibility("default"))) int sqlite3_unifuzz_init(
    sqlite3* db, char** error, const sqlite3_api_routines* api) {
    return registerCollation(db, error, api);
}
