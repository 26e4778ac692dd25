/*
 * Enciphers and deciphers whole buffers with AES, in binary or hexadecimal form. Both directions
 * copy the input into a WorkBuffer, zero the caller's output, check the sizes and the key, then go
 * through the work area block by block. That order lets input and output overlap and leaves only
 * zeros in the output when a call is refused. encryptText and decryptText wrap the two buffer
 * functions for strings, with a 128-bit key and chaining, and use an empty string as the sign of
 * failure.
 */
#include "EncryptedBuffer.h"

#include "Aes.h"
#include "core/HexText.h"

#include <cstring>
#include <vector>

namespace ostrel {
namespace {

constexpr int kBlock = static_cast<int>(AesCipher::kBlockBytes);

// Rounds up to whole blocks: 17 gives (17 + 15) / 16 * 16 = 32, while 16 stays 16 and 0 stays 0.
// Callers check the upper limit first, so the addition cannot overflow.
int paddedLength(int length) {
    return (length + kBlock - 1) / kBlock * kBlock;
}

// The work area: the input completed by zero bytes to a whole number of blocks. It is wiped on
// release, since it holds plain text on one side or the other.
class WorkBuffer {
public:
    // The vector gets its final size here and never grows, so no reallocation can leave an unwiped
    // copy behind.
    explicit WorkBuffer(int paddedBytes) : m_bytes(static_cast<std::size_t>(paddedBytes), 0) {}
    ~WorkBuffer() {
        // explicit_bzero is used because a plain memset just before the release could be optimised
        // away.
        if (!m_bytes.empty()) explicit_bzero(m_bytes.data(), m_bytes.size());
    }
    // Copying is disabled so that the wipe in the destructor covers the only work area.
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;
    std::uint8_t* data() { return m_bytes.data(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

void xorBlock(std::uint8_t* target, const std::uint8_t* other) {
    for (int i = 0; i < kBlock; ++i) target[i] ^= other[i];
}

void zeroOutput(std::uint8_t* output, int capacity) {
    if (output != nullptr && capacity > 0)
        std::memset(output, 0, static_cast<std::size_t>(capacity));
}

}  // namespace

int encryptBuffer(int keyBits, bool hexOutput, bool chaining, const std::uint8_t* key,
                  const std::uint8_t* input, int inputLength, std::uint8_t* output,
                  int outputCapacity) {
    const bool inputFits =
        input != nullptr && inputLength > 0 && inputLength <= kMaxEncryptedBufferInput;
    const int padded = inputFits ? paddedLength(inputLength) : 0;
    // The input is copied out before the output is zeroed, so a caller may encipher in place.
    WorkBuffer work(padded);
    if (inputFits) std::memcpy(work.data(), input, static_cast<std::size_t>(inputLength));
    zeroOutput(output, outputCapacity);

    // Hexadecimal takes two characters per byte: 20 input bytes are padded to 32 and need a
    // capacity of 64.
    const int resultLength = hexOutput ? 2 * padded : padded;
    AesCipher cipher;
    if (!inputFits || output == nullptr || resultLength > outputCapacity ||
        !cipher.setKey(key, keyBits)) {
        return 0;
    }

    // Holds the previous ciphertext block. It starts at zero, so the first block is enciphered as
    // if it were not chained.
    std::uint8_t chain[kBlock] = {};
    for (int offset = 0; offset < padded; offset += kBlock) {
        std::uint8_t* block = work.data() + offset;
        // The mixing must come before the cipher and the copy into chain after it, because the
        // next block depends on this block's ciphertext.
        if (chaining) xorBlock(block, chain);
        cipher.encryptBlock(block, block);
        if (chaining) std::memcpy(chain, block, kBlock);
        if (hexOutput) {
            const std::string digits = bufferToHex(block, kBlock);
            std::memcpy(output + 2 * offset, digits.data(), digits.size());
        } else {
            std::memcpy(output + offset, block, kBlock);
        }
    }
    return resultLength;
}

int decryptBuffer(int keyBits, bool hexInput, bool chaining, const std::uint8_t* key,
                  const std::uint8_t* input, int inputLength, std::uint8_t* output,
                  int outputCapacity) {
    // Two hexadecimal characters make one byte, so 33 characters give 16 bytes. The size limit
    // below applies to this decoded count.
    const int byteCount =
        (input == nullptr || inputLength <= 0) ? 0 : (hexInput ? inputLength / 2 : inputLength);
    const bool inputFits = byteCount > 0 && byteCount <= kMaxEncryptedBufferInput;
    const int padded = inputFits ? paddedLength(byteCount) : 0;
    WorkBuffer work(padded);
    if (inputFits) {
        if (hexInput) {
            const std::string_view text(reinterpret_cast<const char*>(input),
                                        static_cast<std::size_t>(2 * byteCount));
            hexToBytes(text, work.data(), static_cast<std::size_t>(byteCount));
        } else {
            std::memcpy(work.data(), input, static_cast<std::size_t>(byteCount));
        }
    }
    zeroOutput(output, outputCapacity);

    AesCipher cipher;
    if (!inputFits || output == nullptr || padded > outputCapacity ||
        !cipher.setKey(key, keyBits)) {
        return 0;
    }

    std::uint8_t chain[kBlock] = {};
    // Deciphering goes to a separate block because the ciphertext in the work area is still needed
    // as the chain value for the next block.
    std::uint8_t plain[kBlock];
    for (int offset = 0; offset < padded; offset += kBlock) {
        const std::uint8_t* block = work.data() + offset;
        cipher.decryptBlock(block, plain);
        if (chaining) {
            // Undoes the mixing of encryptBuffer: the exclusive-or comes after the cipher here,
            // and chain takes the ciphertext, not the deciphered bytes.
            xorBlock(plain, chain);
            std::memcpy(chain, block, kBlock);
        }
        std::memcpy(output + offset, plain, kBlock);
    }
    explicit_bzero(plain, kBlock);
    return padded;
}

std::string encryptText(const Key128& key, std::string_view plain) {
    if (plain.empty() || plain.size() > static_cast<std::size_t>(kMaxEncryptedBufferInput))
        return {};
    const int length = static_cast<int>(plain.size());
    std::string cipher(static_cast<std::size_t>(paddedLength(length)), '\0');
    const int written = encryptBuffer(
        128, false, true, key.data(), reinterpret_cast<const std::uint8_t*>(plain.data()), length,
        reinterpret_cast<std::uint8_t*>(cipher.data()), static_cast<int>(cipher.size()));
    // A refused call returns 0, which turns the prepared string into an empty one.
    cipher.resize(static_cast<std::size_t>(written));
    return cipher;
}

std::string decryptText(const Key128& key, std::string_view cipher) {
    if (cipher.empty() || cipher.size() > static_cast<std::size_t>(kMaxEncryptedBufferInput))
        return {};
    const int length = static_cast<int>(cipher.size());
    std::string plain(static_cast<std::size_t>(paddedLength(length)), '\0');
    decryptBuffer(128, false, true, key.data(),
                  reinterpret_cast<const std::uint8_t*>(cipher.data()), length,
                  reinterpret_cast<std::uint8_t*>(plain.data()), static_cast<int>(plain.size()));
    // The return value is not needed: a refused call leaves only zeros, so the length becomes 0.
    // Text that fills its last block exactly has no padding, and the string's own terminator ends
    // the count. Text with a zero byte inside is cut there.
    plain.resize(std::strlen(plain.c_str()));
    return plain;
}

}  // namespace ostrel
