/*
 * Checks the AES code at two levels against answers it did not produce itself. The block cipher
 * and the codebook mode of encryptBuffer and decryptBuffer are run over the same table of
 * published vectors, one block each. The chaining mode has no vectors here, so its output is
 * compared with OpenSSL's for three key sizes and a range of lengths.
 */
#include "CipherTestSupport.h"
#include "cloud/Aes.h"
#include "cloud/EncryptedBuffer.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using test::Bytes;
using test::fromHex;
using test::toHex;

// The texts are lower-case hexadecimal because they are compared with what toHex returns. The
// length of the key text sets the key size: 32, 48 or 64 digits give 128, 192 or 256 bits.
struct KnownAnswer {
    const char* source;
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS-197, Appendix B (cipher example) and Appendix C.1 to C.3 (example vectors).
const KnownAnswer kFips197[] = {
    {"B", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"C.1", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"C.2", "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"C.3", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

TEST(AesCipher, ReproducesTheStandardsExampleVectorsBothWays) {
    for (const KnownAnswer& v : kFips197) {
        SCOPED_TRACE(v.source);
        const Bytes key = fromHex(v.key);
        const Bytes plain = fromHex(v.plain);
        AesCipher aes;
        ASSERT_TRUE(aes.setKey(key.data(), static_cast<int>(key.size() * 8)));
        // Key words plus six: 16 bytes give 10 rounds, 24 give 12 and 32 give 14.
        EXPECT_EQ(aes.rounds(), static_cast<int>(key.size() / 4 + 6));
        Bytes block(16);
        aes.encryptBlock(plain.data(), block.data());
        EXPECT_EQ(toHex(block), v.cipher);
        // Input and output are the same block, so decryptBlock must also work in place.
        aes.decryptBlock(block.data(), block.data());
        EXPECT_EQ(toHex(block), v.plain);
    }
}

TEST(AesCipher, RefusesKeySizesOtherThan128192And256) {
    const Bytes key(32, 1);
    AesCipher aes;
    // The key holds 32 bytes, so 512 bits must be refused before the key is read, or the read
    // would run past its end.
    for (int bits : {0, 64, 127, 160, 512}) {
        EXPECT_FALSE(aes.setKey(key.data(), bits)) << bits;
        EXPECT_FALSE(aes.hasKey());
    }
}

TEST(EncryptBuffer, CodebookModeReproducesTheStandardsVectors) {
    for (const KnownAnswer& v : kFips197) {
        SCOPED_TRACE(v.source);
        const Bytes key = fromHex(v.key);
        const Bytes plain = fromHex(v.plain);
        const int bits = static_cast<int>(key.size() * 8);
        Bytes out(16);
        // The two flags are hexadecimal output and chaining, both off. A single block in codebook
        // mode is the bare cipher, so the same vectors apply.
        ASSERT_EQ(encryptBuffer(bits, false, false, key.data(), plain.data(), 16, out.data(), 16),
                  16);
        EXPECT_EQ(toHex(out), v.cipher);
        Bytes back(16);
        ASSERT_EQ(decryptBuffer(bits, false, false, key.data(), out.data(), 16, back.data(), 16),
                  16);
        EXPECT_EQ(toHex(back), v.plain);
    }
}

// OpenSSL's AES-CBC with a zero initialisation vector and no padding, on the zero-padded input,
// must give the same bytes in both directions.
TEST(EncryptBuffer, ChainingAgreesWithAnIndependentImplementation) {
    // The lengths sit on and around block boundaries; 65536 is the longest input that is accepted.
    const std::size_t lengths[] = {1, 15, 16, 17, 31, 48, 1000, 65536};
    for (const std::size_t keyBytes : {16u, 24u, 32u}) {
        const Bytes key = test::patternBytes(keyBytes, static_cast<std::uint32_t>(keyBytes));
        for (const std::size_t length : lengths) {
            SCOPED_TRACE(testing::Message() << keyBytes * 8 << " bits, " << length << " bytes");
            const Bytes plain = test::patternBytes(length, static_cast<std::uint32_t>(length));
            Bytes padded = plain;
            // Rounds up to whole blocks: 17 gives 32 / 16 * 16 = 32, while 16 stays 16.
            padded.resize((length + 15) / 16 * 16, 0);

            Bytes ours(padded.size());
            const int bits = static_cast<int>(keyBytes * 8);
            ASSERT_EQ(
                encryptBuffer(bits, false, true, key.data(), plain.data(), static_cast<int>(length),
                              ours.data(), static_cast<int>(ours.size())),
                static_cast<int>(padded.size()));
            // Our side was given the unpadded input, so equality also proves that encryptBuffer
            // adds the zeros itself.
            EXPECT_EQ(ours, test::opensslCbc(true, key, padded));

            // Decryption starts from OpenSSL's bytes, so it is tested on its own even when the
            // encryption check above has failed.
            const Bytes theirs = test::opensslCbc(true, key, padded);
            Bytes back(padded.size());
            ASSERT_EQ(decryptBuffer(bits, false, true, key.data(), theirs.data(),
                                    static_cast<int>(theirs.size()), back.data(),
                                    static_cast<int>(back.size())),
                      static_cast<int>(padded.size()));
            EXPECT_EQ(back, padded);
        }
    }
}

}  // namespace
}  // namespace ostrel
