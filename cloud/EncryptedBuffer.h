#pragma once
// Whole buffers enciphered with AES: the input is completed with zero bytes to a multiple of
// 16, each 16-byte block enciphered alone (electronic codebook) or chained to the one before
// (cipher block chaining with an all-zero initialisation vector, so equal texts give equal
// bytes). No length, marker or padding count is stored: the padded length is the output length.
// Every file and relay frame of the program uses 128-bit keys with chaining and binary text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

using Key128 = std::array<std::uint8_t, 16>;

// The largest input of one call, in bytes (after hexadecimal decoding on the decrypting side).
inline constexpr int kMaxEncryptedBufferInput = 65536;

// Fills the whole output (outputCapacity bytes) with zeros, then writes the ciphertext: as bytes,
// or with hexOutput as two upper-case "%02X" digits per byte. Returns the number of bytes (or
// characters) written, 16 * ceil(inputLength / 16) (doubled for hexadecimal). Returns 0, output
// all zeros, for an empty input, an input above kMaxEncryptedBufferInput, an output capacity
// below the result, or a key size other than 128, 192 or 256 bits. input and output may overlap.
int encryptBuffer(int keyBits, bool hexOutput, bool chaining, const std::uint8_t* key,
                  const std::uint8_t* input, int inputLength, std::uint8_t* output,
                  int outputCapacity);

// Fills the whole output with zeros, then writes the deciphered bytes. With hexInput every pair
// of characters is one byte (an odd last character is ignored; a character that is not a
// hexadecimal digit counts as 0). Returns 16 * ceil(byteCount / 16); the zero padding is kept,
// so callers read the text up to its first zero byte. Returns 0 in the same cases as
// encryptBuffer.
int decryptBuffer(int keyBits, bool hexInput, bool chaining, const std::uint8_t* key,
                  const std::uint8_t* input, int inputLength, std::uint8_t* output,
                  int outputCapacity);

// The form every caller uses: 128-bit key, chaining, binary. The result is the padded
// ciphertext, or empty when the text is empty or too long.
std::string encryptText(const Key128& key, std::string_view plain);
// The deciphered bytes up to the first zero byte; empty when the input is empty or too long.
std::string decryptText(const Key128& key, std::string_view cipher);

}  // namespace ostrel
