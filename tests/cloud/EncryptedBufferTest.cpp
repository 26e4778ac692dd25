/*
 * Pins down the contract of encryptBuffer and decryptBuffer: output length, zero padding, clearing
 * of unused output, hexadecimal form and refusals. The fixture's two wrappers supply the key and
 * pass the vectors' sizes as input length and capacity, so a test sets the capacity by sizing its
 * output vector. Outputs are mostly filled with a stale value first, which makes bytes the call
 * left alone visible. The last test covers encryptText and decryptText, which work on strings.
 */
#include "CipherTestSupport.h"
#include "cloud/EncryptedBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace ostrel {
namespace {

using test::Bytes;

// It must not be zero, or a call that clears nothing would pass the allZero checks.
constexpr std::uint8_t kStale = 0xAA;  // what an output buffer holds before a call

// from may equal the size; the range is then empty and the result true.
bool allZero(const Bytes& bytes, std::size_t from = 0) {
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                       [](std::uint8_t b) { return b == 0; });
}

class EncryptedBufferTest : public testing::Test {
protected:
    // 16 bytes, enough for 128 bits; a larger valid key size would read past the end.
    const Bytes m_key = test::fromHex("000102030405060708090a0b0c0d0e0f");

    int encrypt(const Bytes& input, Bytes& out, bool hex = false, bool chaining = true,
                int bits = 128) {
        return encryptBuffer(bits, hex, chaining, m_key.data(), input.data(),
                             static_cast<int>(input.size()), out.data(),
                             static_cast<int>(out.size()));
    }
    int decrypt(const Bytes& input, Bytes& out, bool hex = false, bool chaining = true) {
        return decryptBuffer(128, hex, chaining, m_key.data(), input.data(),
                             static_cast<int>(input.size()), out.data(),
                             static_cast<int>(out.size()));
    }
};

TEST_F(EncryptedBufferTest, OutputIsTheInputPaddedToWholeBlocksAndTheRestIsZeroed) {
    const struct {
        std::size_t input;
        int output;
    } cases[] = {{1, 16}, {15, 16}, {16, 16}, {17, 32}, {32, 32}, {65536, 65536}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // The 64 extra bytes show how far the clearing goes: for one input byte, 16 of 65 bytes
        // are cipher text and the other 49 must be zero.
        Bytes out(c.input + 64, kStale);
        ASSERT_EQ(encrypt(test::patternBytes(c.input, 7), out), c.output);
        EXPECT_TRUE(allZero(out, static_cast<std::size_t>(c.output)));
    }
}

TEST_F(EncryptedBufferTest, DecryptingGivesTheInputFollowedByZerosToTheBlockBoundary) {
    const Bytes text{'[', 'L', 'O', 'G', 'I', 'N', ']', '\r', '\n', 'P', 'w', '=', '1'};
    Bytes cipher(32, kStale);
    ASSERT_EQ(encrypt(text, cipher), 16);
    // decrypt passes the vector's size as the input length, so without this the cleared second
    // half would be deciphered as another block.
    cipher.resize(16);
    Bytes plain(32, kStale);
    ASSERT_EQ(decrypt(cipher, plain), 16);
    EXPECT_TRUE(std::equal(text.begin(), text.end(), plain.begin()));
    // Covers the 3 bytes of padding after the 13 of text and the 16 unused bytes behind them. The
    // returned 16 is the padded length; the length of the text itself is not kept.
    EXPECT_TRUE(allZero(plain, text.size()));
}

TEST_F(EncryptedBufferTest, TheSameTextGivesTheSameBytesAndChainingDiffersFromCodebook) {
    const Bytes text(48, 'x');  // three equal blocks
    Bytes first(48), second(48), codebook(48);
    encrypt(text, first);
    encrypt(text, second);
    EXPECT_EQ(first, second);

    encrypt(text, codebook, false, false);
    // Without chaining, equal blocks of input give equal blocks of output.
    EXPECT_EQ(Bytes(codebook.begin(), codebook.begin() + 16),
              Bytes(codebook.begin() + 16, codebook.begin() + 32));
    EXPECT_NE(Bytes(first.begin(), first.begin() + 16),
              Bytes(first.begin() + 16, first.begin() + 32));
    // Chaining starts from a zero vector, and exclusive-or with zero changes nothing, so the modes
    // part from the second block on.
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 16),
              Bytes(codebook.begin(), codebook.begin() + 16));
}

TEST_F(EncryptedBufferTest, HexadecimalOutputIsUpperCaseTwiceThePaddedLengthAndReadsBack) {
    const Bytes text = test::patternBytes(20, 3);
    // 20 bytes are padded to 32, which take 64 digits.
    Bytes binary(32), hex(64, kStale);
    ASSERT_EQ(encrypt(text, binary), 32);
    ASSERT_EQ(encrypt(text, hex, true), 64);
    const std::string digits(hex.begin(), hex.end());
    EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digits;
    EXPECT_EQ(test::fromHex(digits), binary);

    // Lower-case digits and an odd last character are accepted when reading.
    std::string lower = digits;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    // Makes 65 characters; the last one has no partner and is dropped, so the result is still 32
    // bytes.
    lower += 'F';
    Bytes plain(48, kStale);
    ASSERT_EQ(decrypt(Bytes(lower.begin(), lower.end()), plain, true), 32);
    EXPECT_TRUE(std::equal(text.begin(), text.end(), plain.begin()));
    EXPECT_TRUE(allZero(plain, text.size()));
}

TEST_F(EncryptedBufferTest, ANonHexadecimalCharacterCountsAsZero) {
    const Bytes zeroBlock(16, 0);
    Bytes expected(16), fromText(16);
    ASSERT_EQ(decrypt(zeroBlock, expected, false), 16);
    // 32 characters stand for 16 bytes, and with every digit taken as 0 they equal zeroBlock.
    const std::string text(32, 'g');
    ASSERT_EQ(decrypt(Bytes(text.begin(), text.end()), fromText, true), 16);
    EXPECT_EQ(fromText, expected);
}

TEST_F(EncryptedBufferTest, RefusedCallsReturnZeroAndLeaveTheOutputZeroed) {
    // Each row breaks one rule and keeps the others. 17 bytes need 32 but get 31; 16 bytes in
    // hexadecimal need 32 characters but get 31; 65600 would be room enough for 65537 bytes.
    const struct {
        const char* what;
        std::size_t input;
        std::size_t capacity;
        bool hex;
        int bits;
    } cases[] = {
        {"empty input", 0, 32, false, 128},
        {"input above 65536 bytes", 65537, 65600, false, 128},
        {"capacity below the padded length", 17, 31, false, 128},
        {"capacity below the hexadecimal length", 16, 31, true, 128},
        {"key size", 16, 32, false, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out(c.capacity, kStale);
        EXPECT_EQ(encrypt(test::patternBytes(c.input, 1), out, c.hex, true, c.bits), 0);
        // A refused call clears the whole capacity, so a caller that ignores the 0 finds no old
        // data there.
        EXPECT_TRUE(allZero(out));
    }
    Bytes out(65600, kStale);
    EXPECT_EQ(decrypt(test::patternBytes(65537, 1), out), 0);
    EXPECT_TRUE(allZero(out));
    Bytes small(15, kStale);
    EXPECT_EQ(decrypt(test::patternBytes(16, 1), small), 0);
    EXPECT_TRUE(allZero(small));
}

TEST_F(EncryptedBufferTest, EncipheringInPlaceGivesTheSameBytes) {
    const Bytes text = test::patternBytes(40, 9);
    Bytes expected(48);
    encrypt(text, expected);
    Bytes buffer(48, 0);
    std::copy(text.begin(), text.end(), buffer.begin());
    // The same buffer is input and output. Since the function also clears its output, it must not
    // do so before the 40 bytes of text have been used.
    ASSERT_EQ(encryptBuffer(128, false, true, m_key.data(), buffer.data(), 40, buffer.data(), 48),
              48);
    EXPECT_EQ(buffer, expected);
}

TEST(EncryptText, RoundTripsATextAndStopsAtTheFirstZeroByte) {
    Key128 key{};
    key[0] = 0x42;
    const std::string text = "[CLOUD]\r\nEnable=1\r\n";
    const std::string cipher = encryptText(key, text);
    EXPECT_EQ(cipher.size(), 32u);
    // The 19 characters come back without the 13 zeros of padding because decryptText ends at the
    // first zero byte; a text that contains one would be cut there.
    EXPECT_EQ(decryptText(key, cipher), text);
    EXPECT_TRUE(encryptText(key, "").empty());
    // Too long a text gives the same empty result as an empty text, so a caller cannot tell the
    // two apart by the result.
    EXPECT_TRUE(encryptText(key, std::string(65537, 'a')).empty());
}

}  // namespace
}  // namespace ostrel
